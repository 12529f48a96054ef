// A tokenizer and a recursive reader for KeyValues text.
#include "launchers/key_values.h"

#include <optional>

namespace arcsaga {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

struct TToken {
    enum class TKind { Word, Open, Close, End };
    TKind kind = TKind::End;
    std::string text;
};

class TTokenizer {
public:
    explicit TTokenizer(std::string_view text) : text_(text)
    {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF")
            pos_ = 3;
    }

    // Whether the text ended inside a quoted word.
    bool Cut() const { return cut_; }

    TToken Next()
    {
        for (;;) {
            SkipBlanksAndComments();
            if (pos_ >= text_.size())
                return {};
            const char c = text_[pos_];
            if (c == '[') {
                // A conditional ([$WIN32], [!$X360]) belongs to the word before it; the program
                // runs on no platform those name, so they are read over.
                const std::size_t close = text_.find(']', pos_);
                pos_ = close == std::string_view::npos ? text_.size() : close + 1;
                continue;
            }
            if (c == '{') {
                ++pos_;
                return {TToken::TKind::Open, {}};
            }
            if (c == '}') {
                ++pos_;
                return {TToken::TKind::Close, {}};
            }
            if (c == '"')
                return {TToken::TKind::Word, Quoted()};
            return {TToken::TKind::Word, Bare()};
        }
    }

private:
    static bool IsBlank(char c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    }

    void SkipBlanksAndComments()
    {
        while (pos_ < text_.size()) {
            if (IsBlank(text_[pos_])) {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                const std::size_t end = text_.find('\n', pos_);
                pos_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else {
                return;
            }
        }
    }

    std::string Quoted()
    {
        std::string word;
        for (++pos_; pos_ < text_.size() && text_[pos_] != '"'; ++pos_) {
            char c = text_[pos_];
            if (c == '\\' && pos_ + 1 < text_.size()) {
                const char next = text_[pos_ + 1];
                switch (next) {
                case 'n': c = '\n'; break;
                case 't': c = '\t'; break;
                case '\\': c = '\\'; break;
                case '"': c = '"'; break;
                default: word += c; continue;  // an unknown escape keeps its backslash
                }
                ++pos_;
            }
            word += c;
        }
        if (pos_ < text_.size())
            ++pos_;  // the closing quote
        else
            cut_ = true;
        return word;
    }

    std::string Bare()
    {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !IsBlank(text_[pos_]) && text_[pos_] != '{' && text_[pos_] != '}' &&
               text_[pos_] != '"')
            ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    bool cut_ = false;
};

// Reads keys until the block's closing brace (or the text's end); returns whether a closing
// brace ended it. cut is set when the text ends inside a block or between a key and its value.
bool ReadEntries(TTokenizer& tokens, std::vector<TKeyValue>& entries, int depth, bool& cut)
{
    // Steam's files are a few levels deep; a text nested deeper than this is no KeyValues file.
    constexpr int kMaxDepth = 64;
    for (;;) {
        TToken key = tokens.Next();
        if (key.kind == TToken::TKind::End) {
            cut = cut || depth > 0;
            return false;
        }
        if (key.kind == TToken::TKind::Close)
            return true;
        if (key.kind == TToken::TKind::Open) {
            // A block without a key: its keys are read over.
            std::vector<TKeyValue> ignored;
            if (depth >= kMaxDepth || !ReadEntries(tokens, ignored, depth + 1, cut)) {
                cut = true;
                return false;
            }
            continue;
        }
        TToken value = tokens.Next();
        TKeyValue entry;
        entry.key = std::move(key.text);
        if (value.kind == TToken::TKind::Word) {
            entry.value = std::move(value.text);
            entries.push_back(std::move(entry));
        } else if (value.kind == TToken::TKind::Open) {
            entry.isBlock = true;
            const bool closed = depth < kMaxDepth && ReadEntries(tokens, entry.entries, depth + 1, cut);
            entries.push_back(std::move(entry));
            if (!closed) {
                cut = true;
                return false;
            }
        } else {
            cut = cut || value.kind == TToken::TKind::End;
            return value.kind == TToken::TKind::Close;  // a key without value is dropped
        }
    }
}

}  // namespace

const TKeyValue* TKeyValue::Find(std::string_view name) const
{
    for (const TKeyValue& entry : entries) {
        if (SameIgnoringCase(entry.key, name))
            return &entry;
    }
    return nullptr;
}

std::vector<TKeyValue> ParseKeyValues(std::string_view text, bool* whole)
{
    TTokenizer tokens(text);
    std::vector<TKeyValue> entries;
    bool cut = false;
    // A closing brace too many at the top ends nothing: what follows is read on.
    while (ReadEntries(tokens, entries, 0, cut)) {
    }
    if (whole != nullptr)
        *whole = !cut && !tokens.Cut();
    return entries;
}

}  // namespace arcsaga

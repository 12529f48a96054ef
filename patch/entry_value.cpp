// The value of an edit field's text, and the word and text forms of a value.
#include "patch/entry_value.h"

#include <charconv>
#include <limits>

namespace arcsaga {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

[[noreturn]] void Reject(std::string_view trimmed)
{
    throw EConvertError("'" + std::string(trimmed) + "' is not a valid integer value");
}

}  // namespace

int EntryValue(std::string_view text)
{
    const std::string_view trimmed = Trimmed(text);
    std::string_view digits = trimmed;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // from_chars alone would take a bare "-" sign but not "+", and would stop at the first
    // non-digit; every character after the sign must be a digit.
    if (digits.empty())
        Reject(trimmed);
    for (char c : digits) {
        if (c < '0' || c > '9')
            Reject(trimmed);
    }
    // Accumulate the magnitude in a wider type so that INT_MIN converts and anything beyond
    // the range of int is refused like any other non-integer text.
    long long magnitude = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    const long long limit =
        negative ? -static_cast<long long>(std::numeric_limits<int>::min()) : std::numeric_limits<int>::max();
    if (error != std::errc() || end != digits.data() + digits.size() || magnitude > limit) {
        Reject(trimmed);
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

bool IsUnknownEntry(std::string_view text)
{
    const std::string_view trimmed = Trimmed(text);
    return trimmed == "?" || trimmed == "\uFF1F";
}

std::optional<int> SearchEntryValue(std::string_view text)
{
    if (IsUnknownEntry(text))
        return std::nullopt;
    return EntryValue(text);
}

std::uint16_t WordOfValue(int value)
{
    return static_cast<std::uint16_t>(static_cast<unsigned int>(value) & 0xFFFFu);
}

std::string TextOfWord(std::uint16_t word)
{
    return std::to_string(word);
}

}  // namespace arcsaga

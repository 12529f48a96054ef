// The search-and-patch run: guarded load, sliced backward scan, decisions, safe write, clean-up.
#include "patch/search_run.h"

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

#include "patch/backward_walk.h"
#include "patch/entry_value.h"
#include "patch/failure_advice.h"
#include "patch/record_match.h"
#include "patch/record_scan.h"
#include "patch/safe_write.h"
#include "patch/scan_progress.h"
#include "patch/validate.h"

namespace arcsaga {

// Everything one run owns; it lives only inside Run.
struct TSearchRun::TState {
    TState(const TRecordKind& k, const std::string& name) : kind(k), layout(k.layout), fileName(name) {}

    const TRecordKind& kind;
    const TRecordLayout& layout;
    std::string fileName;
    std::vector<std::uint16_t> words;  // the search values, one word per field
    bool failed = false;
    bool aborted = false;
    bool changed = false;
    std::unique_ptr<TFileStream> file;
    struct stat whenRead {};
    std::unique_ptr<std::uint8_t[]> image;
    std::int64_t size = 0;
    int shownPercent = 0;                      // the bar's position as the run last set it
    std::size_t matchCount = 0;                // every match in the file, once the first is found
    std::size_t matchesOffered = 0;
    std::size_t recordPos = 0;                 // the changed record, once changed is set
    std::vector<std::uint8_t> originalRecord;  // its bytes before the change
};

namespace {

// The kind and text of the exception being handled; `otherwise` for errors of no known kind.
TRunFailure CurrentFailure(TFailureKind otherwise) {
    try {
        throw;
    } catch (const ERunFailure& error) {
        return {error.kind(), error.what()};
    } catch (const std::bad_alloc& error) {
        return {TFailureKind::OutOfMemory, error.what()};
    } catch (const std::exception& error) {
        return {otherwise, error.what()};
    } catch (...) {
        return {otherwise, "unknown error"};
    }
}

// The words of the edit dialog's texts, each converted and checked against its field's range,
// so that no value the field could not hold reaches the file.
std::vector<std::uint16_t> CheckedWords(const TRecordLayout& layout,
                                        const std::vector<std::string>& texts) {
    if (texts.size() != layout.count()) {
        throw ERunFailure(TFailureKind::BadValue, "the edit dialog gave " + std::to_string(texts.size()) +
                                                      " texts for " + std::to_string(layout.count()) +
                                                      " fields");
    }
    std::vector<std::uint16_t> words;
    words.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        try {
            words.push_back(WordOfValue(CheckedValue(layout.fields[i], texts[i])));
        } catch (const std::exception& error) {
            throw ERunFailure(TFailureKind::BadValue, error.what());
        }
    }
    return words;
}

}  // namespace

TSearchRun::TSearchRun(TSearchUi& ui) : ui_(ui) {}

std::unique_ptr<TFileStream> TSearchRun::OpenStream(const std::string& path, TFileStream::Mode mode,
                                                    mode_t permissions) {
    return std::make_unique<TFileStream>(path, mode, permissions);
}

bool TSearchRun::FileIsThere(const std::string& fileName) {
    switch (KindOfPath(fileName)) {
        case TPathKind::Regular:
            return true;
        case TPathKind::Missing: {
            const char* reason = fileName.empty() ? kNoFileChosenLine : kFileGoneLine;
            ui_.ShowMessage(std::string(kMissingFileMessage) + "\n" + reason, kMissingFileCaption,
                            TMessageIcon::Error);
            return false;
        }
        case TPathKind::Other:
            ui_.ShowMessage(kNotASaveFileMessage, kMissingFileCaption, TMessageIcon::Error);
            return false;
    }
    return false;
}

std::optional<TSearchOutcome> TSearchRun::Run(const TRecordKind& kind, const std::string& fileName,
                                              const std::vector<int>& values) {
    if (values.size() != kind.layout.count()) {
        throw std::invalid_argument("a run needs one search value per field of its layout");
    }
    lastFailure_ = {};
    if (!FileIsThere(fileName)) return std::nullopt;

    TState state(kind, fileName);
    for (int value : values) state.words.push_back(WordOfValue(value));

    ui_.CreateProgress();
    try {
        Load(state);
        Scan(state);
    } catch (...) {
        Fail(state, TFailureKind::ReadFailed);
    }
    if (OutcomeOf(state.failed, state.aborted, state.changed) == TSearchOutcome::soChanged) {
        try {
            WriteBack(state);
        } catch (...) {
            Fail(state, TFailureKind::WriteNotRestored);
        }
    }
    try {
        if (state.file) state.file->Close();
        ui_.HideProgress();
    } catch (...) {
        Fail(state, TFailureKind::CloseFailed);
    }
    state.file.reset();
    state.image.reset();
    ui_.DestroyProgress();

    const TSearchOutcome outcome = OutcomeOf(state.failed, state.aborted, state.changed);
    ShowClosingMessage(state, outcome);
    return outcome;
}

void TSearchRun::ShowClosingMessage(const TState& state, TSearchOutcome outcome) {
    std::string text = OutcomeMessage(outcome);
    TMessageIcon icon = TMessageIcon::Information;
    if (outcome == TSearchOutcome::soFailed) {
        text += std::string("\n") + FailureAdvice(lastFailure_.kind);
        icon = TMessageIcon::Warning;
    } else if (outcome == TSearchOutcome::soNotFound && state.matchCount > 0) {
        text += "\n" + SkippedMatchesLine(state.matchCount);
    }
    ui_.ShowMessage(text, kOutcomeCaption, icon);
}

void TSearchRun::Fail(TState& state, TFailureKind otherwise) {
    if (!state.failed) lastFailure_ = CurrentFailure(otherwise);
    state.failed = true;
}

void TSearchRun::Load(TState& state) {
    try {
        state.file = OpenStream(state.fileName, TFileStream::Mode::OpenReadWrite, 0600);
    } catch (const EFileStreamError& error) {
        throw ERunFailure(KindOfOpenError(error.code()), error.what());
    }
    state.whenRead = state.file->Stat();
    state.size = static_cast<std::int64_t>(state.whenRead.st_size);
    ui_.SetProgress(0);
    state.shownPercent = 0;
    ui_.ShowProgress();
    const auto size = static_cast<std::size_t>(state.size);
    state.image.reset(new (std::nothrow) std::uint8_t[size]);
    if (!state.image) throw std::bad_alloc();
    state.file->Seek(0);
    if (state.file->Read(state.image.get(), size) != size) {
        throw ERunFailure(TFailureKind::ReadFailed,
                          "cannot read \"" + state.fileName + "\": it ended before its size");
    }
}

// Both polls are made on every pass, in this order.
bool TSearchRun::PollCancel(TState& state) {
    if (ui_.CancelPressed(TCancelKind::Mouse)) state.aborted = true;
    if (ui_.CancelPressed(TCancelKind::Enter)) state.aborted = true;
    return state.aborted;
}

void TSearchRun::Scan(TState& state) {
    TBackwardWalk walk(state.layout, state.image.get(), static_cast<std::size_t>(state.size), state.words);
    while (!walk.Done()) {
        const std::optional<std::size_t> q = walk.Step();
        if (q) Decide(state, *q);
        if (PollCancel(state)) return;
        if (state.changed) {
            ui_.SetProgress(100);
            state.shownPercent = 100;
            ui_.SetPercentText("100 %");
            ui_.RepaintPercent();
            return;
        }
        if (const std::optional<int> percent = walk.Percent()) {
            const int old = state.shownPercent;
            state.shownPercent = *percent;
            ui_.SetProgress(state.shownPercent);
            ui_.SetPercentText(std::to_string(state.shownPercent) + " %");
            if (state.shownPercent != old) ui_.RepaintPercent();
        }
    }
}

// The matches below the first one, counted in slices with the cancel polls between them, so
// that a large file answers "中止" while it is counted. Zero when the user cancelled.
std::size_t TSearchRun::CountMatchesBelow(TState& state, std::size_t q) {
    const auto size = static_cast<std::size_t>(state.size);
    std::size_t count = 0;
    std::size_t end = q;  // positions [0, end) are still to be counted
    while (end > 0) {
        const std::size_t lo = end > static_cast<std::size_t>(TScanProgress::kMaxSlice)
                                   ? end - static_cast<std::size_t>(TScanProgress::kMaxSlice)
                                   : 0;
        count += CountMatches(state.layout, state.image.get(), size, lo, end - 1, state.words);
        end = lo;
        if (end > 0 && PollCancel(state)) return 0;
    }
    return count;
}

void TSearchRun::Decide(TState& state, std::size_t q) {
    if (state.matchesOffered == 0) {
        state.matchCount = 1 + CountMatchesBelow(state, q);
        if (state.aborted) return;
    }
    std::uint8_t* image = state.image.get();
    TMatchPrompt match;
    match.words = RecordWords(state.layout, image, q);
    match.position = static_cast<std::int64_t>(q);
    match.number = ++state.matchesOffered;
    match.count = state.matchCount;
    const TPromptResult result = ui_.PromptMatch(match);
    switch (result.modalResult) {
        case mdChange: {
            // Every text is checked before any word is stored: a bad one leaves the image as read.
            const std::vector<std::uint16_t> words = CheckedWords(state.layout, result.texts);
            const auto length = static_cast<std::size_t>(state.layout.length);
            state.originalRecord.assign(image + q, image + q + length);
            state.recordPos = q;
            for (std::size_t i = 0; i < words.size(); ++i) {
                WriteWord(image, q + static_cast<std::size_t>(state.layout.fields[i].offset), words[i]);
            }
            state.changed = true;
            break;
        }
        case mdAbort:
            state.aborted = true;
            break;
        case mdSkip:
            ui_.RepaintProgress();
            break;
        default:  // no decision (e.g. another modal result): go on as after a skip, unrepainted
            break;
    }
}

void TSearchRun::WriteBack(TState& state) {
    const TPatchedImage patched{state.image.get(), static_cast<std::size_t>(state.size),
                                state.recordPos, state.originalRecord};
    WriteBackSafely(*state.file, state.whenRead, patched,
                    [this](const std::string& path, TFileStream::Mode mode, mode_t permissions) {
                        return OpenStream(path, mode, permissions);
                    });
}

}  // namespace arcsaga

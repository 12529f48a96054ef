// The search-and-patch run: guarded load, sliced backward scan, decisions, safe write, clean-up.
#include "patch/search_run.h"

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

#include "patch/entry_value.h"
#include "patch/record_match.h"
#include "patch/record_scan.h"
#include "patch/safe_write.h"
#include "patch/scan_progress.h"
#include "patch/validate.h"

namespace arcsaga {

// Everything one run owns; it lives only inside Run.
struct TSearchRun::TState {
    TState(const TRecordLayout& l, const std::string& name) : layout(l), fileName(name) {}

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
    std::size_t recordPos = 0;                // the changed record, once changed is set
    std::vector<std::uint8_t> originalRecord;  // its bytes before the change
};

namespace {

std::string CurrentErrorText() {
    try {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown error";
    }
}

// The words of the edit dialog's texts, each converted and checked against its field's range,
// so that no value the field could not hold reaches the file.
std::vector<std::uint16_t> CheckedWords(const TRecordLayout& layout,
                                        const std::vector<std::string>& texts) {
    if (texts.size() != layout.count()) {
        throw std::invalid_argument("the edit dialog gave " + std::to_string(texts.size()) +
                                    " texts for " + std::to_string(layout.count()) + " fields");
    }
    std::vector<std::uint16_t> words;
    words.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        words.push_back(WordOfValue(CheckedValue(layout.fields[i], texts[i])));
    }
    return words;
}

}  // namespace

TSearchRun::TSearchRun(TSearchUi& ui) : ui_(ui) {}

std::unique_ptr<TFileStream> TSearchRun::OpenStream(const std::string& path, TFileStream::Mode mode,
                                                    mode_t permissions) {
    return std::make_unique<TFileStream>(path, mode, permissions);
}

std::optional<TSearchOutcome> TSearchRun::Run(const TRecordLayout& layout,
                                              const std::string& fileName,
                                              const std::vector<int>& values) {
    if (values.size() != layout.count()) {
        throw std::invalid_argument("a run needs one search value per field of its layout");
    }
    lastError_.clear();
    if (!IsRegularFile(fileName)) {
        ui_.ShowMessage(kMissingFileMessage, kMissingFileCaption, TMessageIcon::Error);
        return std::nullopt;
    }

    TState state(layout, fileName);
    for (int value : values) state.words.push_back(WordOfValue(value));

    ui_.CreateProgress();
    try {
        Load(state);
        Scan(state);
    } catch (...) {
        Fail(state);
    }
    if (OutcomeOf(state.failed, state.aborted, state.changed) == TSearchOutcome::soChanged) {
        try {
            WriteBack(state);
        } catch (...) {
            Fail(state);
        }
    }
    try {
        if (state.file) state.file->Close();
        ui_.HideProgress();
    } catch (...) {
        Fail(state);
    }
    state.file.reset();
    state.image.reset();
    ui_.DestroyProgress();

    const TSearchOutcome outcome = OutcomeOf(state.failed, state.aborted, state.changed);
    ui_.ShowMessage(OutcomeMessage(outcome), kOutcomeCaption, TMessageIcon::Information);
    return outcome;
}

void TSearchRun::Fail(TState& state) {
    if (!state.failed) lastError_ = CurrentErrorText();
    state.failed = true;
}

void TSearchRun::Load(TState& state) {
    state.file = OpenStream(state.fileName, TFileStream::Mode::OpenReadWrite, 0600);
    state.whenRead = state.file->Stat();
    state.size = static_cast<std::int64_t>(state.whenRead.st_size);
    ui_.SetProgress(0);
    ui_.ShowProgress();
    const auto size = static_cast<std::size_t>(state.size);
    state.image.reset(new (std::nothrow) std::uint8_t[size]);
    if (!state.image) throw std::bad_alloc();
    state.file->Seek(0);
    if (state.file->Read(state.image.get(), size) != size) {
        throw EFileStreamError("cannot read \"" + state.fileName + "\": it ended before its size");
    }
}

void TSearchRun::Scan(TState& state) {
    const TScanProgress progress(state.size);
    const auto size = static_cast<std::size_t>(state.size);
    std::int64_t p = state.size - 3;
    while (p >= 0) {
        // One slice: every position in it shows the same percentage, so the user sees at a match
        // exactly what a scan of one position per step would show there.
        const std::int64_t low = progress.SliceLow(p);
        const std::optional<std::size_t> q =
            FindLastMatch(state.layout, state.image.get(), size, static_cast<std::size_t>(low),
                          static_cast<std::size_t>(p), state.words);
        if (q) Decide(state, *q);
        // Both polls are made on every pass, in this order.
        if (ui_.CancelPressed(TCancelKind::Mouse)) state.aborted = true;
        if (ui_.CancelPressed(TCancelKind::Enter)) state.aborted = true;
        if (state.aborted) return;
        if (state.changed) {
            ui_.SetProgress(100);
            ui_.SetPercentText("100 %");
            ui_.RepaintPercent();
            return;
        }
        p = q ? static_cast<std::int64_t>(*q) - 1 : low - 1;
        if (p >= 0 && progress.HasPercent()) {
            const int old = ui_.GetProgress();
            ui_.SetProgress(progress.PercentAt(p));
            ui_.SetPercentText(std::to_string(ui_.GetProgress()) + " %");
            if (ui_.GetProgress() != old) ui_.RepaintPercent();
        }
    }
}

void TSearchRun::Decide(TState& state, std::size_t q) {
    std::uint8_t* image = state.image.get();
    const TPromptResult result = ui_.PromptMatch(state.layout, RecordWords(state.layout, image, q));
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

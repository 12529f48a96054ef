// The search-and-patch run: guarded map, sliced backward scan, decisions, safe write, clean-up.
#include "patch/search_run.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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
#include "platform/file_map.h"

namespace arcsaga {

// Everything one run owns; it lives only inside Run.
struct TSearchRun::TState {
    TState(const TRecordKind& k, const std::string& name) : kind(k), layout(k.layout), fileName(name) {}

    const TRecordKind& kind;
    const TRecordLayout& layout;
    std::string fileName;                   // as chosen
    std::string realPath;                   // the file it names, links resolved
    std::optional<TRecordPattern> pattern;  // what the search looks for
    TRunFlags flags;
    std::unique_ptr<TFileStream> file;
    struct stat whenRead {};
    std::unique_ptr<TFileMap> map;  // the file's bytes, read where they lie
    std::int64_t size = 0;
    int shownPercent = 0;        // the bar's position as the run last set it
    std::size_t matchCount = 0;  // every match in the file, once the first is found
    std::size_t matchesOffered = 0;
    std::size_t recordPos = 0;                 // the changed record, once changed is set
    std::vector<std::uint8_t> originalRecord;  // its bytes as the edit dialog showed them
    std::vector<std::uint8_t> changedRecord;   // and as the user changed them
};

namespace {

// The kind and text of the exception being handled; `otherwise` for errors of no known kind.
TRunFailure CurrentFailure(TFailureKind otherwise)
{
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
std::vector<std::uint16_t> CheckedWords(const TRecordLayout& layout, const std::vector<std::string>& texts)
{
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

TSearchRun::TSearchRun(TSearchUi& ui, TChangeLog* changeLog) : ui_(ui), changeLog_(changeLog) {}

bool TSearchRun::FileIsThere(const std::string& fileName)
{
    switch (KindOfPath(fileName)) {
    case TPathKind::Regular: return true;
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
                                              const std::vector<int>& values)
{
    if (values.size() != kind.layout.count()) {
        throw std::invalid_argument("a run needs one search value per field of its layout");
    }
    lastFailure_ = {};
    lastChange_.reset();
    lastChangeRecorded_ = false;
    if (!FileIsThere(fileName))
        return std::nullopt;

    TState state(kind, fileName);
    std::vector<std::uint16_t> words;
    for (int value : values) words.push_back(WordOfValue(value));
    state.pattern = TRecordPattern::Exact(kind.layout, words);

    ui_.CreateProgress();
    try {
        Load(state);
        Scan(state);
    } catch (...) {
        Fail(state, TFailureKind::ReadFailed);
    }
    // From here on a cancel no longer applies: the user has said "変更".
    if (OutcomeOf(state.flags) == TSearchOutcome::soChanged) {
        try {
            WriteBack(state);
        } catch (...) {
            Fail(state, TFailureKind::WriteNotRestored);
        }
    }
    try {
        state.map.reset();
        if (state.file)
            state.file->Close();
        ui_.HideProgress();
    } catch (...) {
        Fail(state, TFailureKind::CloseFailed);
    }
    state.file.reset();
    ui_.DestroyProgress();

    const TSearchOutcome outcome = OutcomeOf(state.flags);
    ShowClosingMessage(state, outcome);
    return outcome;
}

void TSearchRun::ShowClosingMessage(const TState& state, TSearchOutcome outcome)
{
    std::string text = OutcomeMessage(outcome);
    TMessageIcon icon = TMessageIcon::Information;
    if (outcome == TSearchOutcome::soFailed) {
        text += std::string("\n") + FailureAdvice(lastFailure_.kind);
        icon = TMessageIcon::Warning;
    } else if (outcome == TSearchOutcome::soChanged) {
        text += "\n" + ChangedBackupLine(BackupPathOf(state.realPath));
    } else if (outcome == TSearchOutcome::soNotFound && state.matchCount > 0) {
        text += "\n" + SkippedMatchesLine(state.matchCount);
    }
    ui_.ShowMessage(text, kOutcomeCaption, icon);
}

void TSearchRun::Fail(TState& state, TFailureKind otherwise)
{
    if (!state.flags.failed)
        lastFailure_ = CurrentFailure(otherwise);
    state.flags.failed = true;
}

void TSearchRun::Load(TState& state)
{
    try {
        // The lock, the checks, the backup and the history all concern the real file.
        state.realPath = RealPathOf(state.fileName);
        state.file = OpenStream(state.realPath, TFileStream::Mode::OpenReadWrite, 0600);
    } catch (const EFileStreamError& error) {
        throw ERunFailure(KindOfOpenError(error.code()), error.what());
    }
    state.whenRead = state.file->Stat();
    state.size = static_cast<std::int64_t>(state.whenRead.st_size);
    ui_.SetProgress(0);
    state.shownPercent = 0;
    ui_.ShowProgress();
    // Mapping costs no time whatever the size: the scan reads the pages slice by slice.
    state.map = std::make_unique<TFileMap>(*state.file, static_cast<std::size_t>(state.size));
    RemoveLeftoverBackupTemps(state.realPath);
}

// Both polls are made on every pass, in this order.
bool TSearchRun::PollCancel(TState& state)
{
    if (ui_.CancelPressed(TCancelKind::Mouse))
        state.flags.aborted = true;
    if (ui_.CancelPressed(TCancelKind::Enter))
        state.flags.aborted = true;
    return state.flags.aborted;
}

void TSearchRun::Scan(TState& state)
{
    const TFileMap& map = *state.map;
    TBackwardWalk walk(*state.pattern, map.data(), map.size());
    // The file is read ahead of the walk, two slices at a time, so that the disk reads it in long
    // pieces while the walk scans what is already there.
    constexpr std::int64_t kAhead = 2 * TScanProgress::kMaxSlice;
    std::int64_t readAheadFrom = state.size;  // everything from here up has been asked for
    while (!walk.Done()) {
        if (walk.Position() - TScanProgress::kMaxSlice < readAheadFrom && readAheadFrom > 0) {
            const std::int64_t from = std::max<std::int64_t>(readAheadFrom - kAhead, 0);
            map.Prefetch(static_cast<std::size_t>(from), static_cast<std::size_t>(readAheadFrom));
            readAheadFrom = from;
        }
        std::optional<std::size_t> q;
        map.Read([&] { q = walk.Step(); });
        if (q)
            Decide(state, *q);
        if (PollCancel(state))
            return;
        if (state.flags.changed) {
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
            if (state.shownPercent != old)
                ui_.RepaintPercent();
        }
    }
}

// The matches below the first one, counted in slices with the cancel polls between them, so
// that a large file answers "中止" while it is counted. Zero when the user cancelled.
std::size_t TSearchRun::CountMatchesBelow(TState& state, std::size_t q)
{
    const auto size = static_cast<std::size_t>(state.size);
    std::size_t count = 0;
    std::size_t end = q;  // positions [0, end) are still to be counted
    while (end > 0) {
        const std::size_t lo = end > static_cast<std::size_t>(TScanProgress::kMaxSlice)
                                   ? end - static_cast<std::size_t>(TScanProgress::kMaxSlice)
                                   : 0;
        state.map->Read([&] { count += CountMatches(*state.pattern, state.map->data(), size, lo, end - 1); });
        end = lo;
        if (end > 0 && PollCancel(state))
            return 0;
    }
    return count;
}

void TSearchRun::Decide(TState& state, std::size_t q)
{
    if (state.matchesOffered == 0) {
        state.matchCount = 1 + CountMatchesBelow(state, q);
        if (state.flags.aborted)
            return;
    }
    // The record as the user is shown it: the write later checks that the file still holds it.
    const auto length = static_cast<std::size_t>(state.layout.length);
    std::vector<std::uint8_t> shown(length);
    state.map->Read([&] { std::memcpy(shown.data(), state.map->data() + q, length); });
    TMatchPrompt match;
    match.words = RecordWords(state.layout, shown.data(), 0);
    match.position = static_cast<std::int64_t>(q);
    match.number = ++state.matchesOffered;
    match.count = state.matchCount;
    const TPromptResult result = ui_.PromptMatch(match);
    switch (result.modalResult) {
    case mdChange: {
        // Every text is checked before the change is taken: a bad one changes nothing.
        const std::vector<std::uint16_t> words = CheckedWords(state.layout, result.texts);
        std::vector<std::uint8_t> changed = shown;
        for (std::size_t i = 0; i < words.size(); ++i) {
            WriteWord(changed.data(), static_cast<std::size_t>(state.layout.fields[i].offset), words[i]);
        }
        state.recordPos = q;
        state.flags.changed = true;
        state.flags.unchanged = changed == shown;
        state.originalRecord = std::move(shown);
        state.changedRecord = std::move(changed);
        break;
    }
    case mdAbort: state.flags.aborted = true; break;
    case mdSkip: ui_.RepaintProgress(); break;
    default:  // no decision (e.g. another modal result): go on as after a skip, unrepainted
        break;
    }
}

void TSearchRun::WriteBack(TState& state)
{
    const auto offset = static_cast<std::int64_t>(state.recordPos);
    WriteRecordSafely(*state.file, state.whenRead, offset, state.originalRecord, state.changedRecord, *this);
    TWrittenRecord entry;
    entry.path = state.realPath;
    entry.device = state.whenRead.st_dev;
    entry.inode = state.whenRead.st_ino;
    entry.size = state.size;
    entry.kind = std::string(state.kind.key);
    entry.offset = offset;
    entry.before = state.originalRecord;
    entry.after = state.changedRecord;
    lastChange_ = entry;
    RecordChange(*lastChange_);
}

// A history that cannot keep the entry never undoes or fails the change: the run goes on, and
// the screens tell the user from LastChangeRecorded.
void TSearchRun::RecordChange(const TWrittenRecord& entry)
{
    if (changeLog_ == nullptr)
        return;
    try {
        lastChangeRecorded_ = changeLog_->Record(entry);
    } catch (...) {
        lastChangeRecorded_ = false;
    }
}

}  // namespace arcsaga

// The search-and-patch run: one sliced backward scan, the matches offered in turn, safe write, clean-up.
#include "patch/search_run.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "savefile/change_transaction.h"
#include "patch/difference_scan.h"
#include "patch/entry_value.h"
#include "patch/narrowing.h"
#include "patch/record_match.h"
#include "patch/record_pattern.h"
#include "savefile/backup_names.h"
#include "patch/save_comparison.h"
#include "savefile/save_identity.h"
#include "patch/scan_candidates.h"
#include "patch/scan_session.h"
#include "patch/validate.h"
#include "savefile/slice_reader.h"
#include "savefile/file_paths.h"

namespace arcsaga {

// Everything one run owns; it lives only inside Run.
struct TSearchRun::TState {
    TState(const TRecordKind& k, const std::string& name, std::optional<TRecordPattern> p)
        : kind(k), layout(k.layout), fileName(name), pattern(std::move(p))
    {
    }

    const TRecordKind& kind;
    const TRecordLayout& layout;
    std::string fileName;                   // as chosen
    std::string realPath;                   // the file it names, links resolved
    TSaveIdentity save;                     // both, and the file's identity
    std::optional<TRecordPattern> pattern;  // what the search looks for; none: by the differences
    bool listFirst = false;                 // the first prompt opens the candidate list
    TRunFlags flags;
    std::unique_ptr<TChangeTransaction> transaction;  // the save, open and locked
    std::int64_t size = 0;
    std::unique_ptr<TSliceReader> reader;         // the file's bytes, read slice by slice
    std::unique_ptr<TScanSession> session;        // the one scan of the file
    std::unique_ptr<TScanCandidates> candidates;  // every match it found, nearest the end first
    std::unique_ptr<TNarrowing> narrowing;        // those the candidate list keeps and shows
    std::vector<std::uint8_t> originalRecord;     // the changed record as the edit dialog showed it
    std::vector<std::uint8_t> changedRecord;      // and as the user changed it
};

namespace {

// The kind and text of the exception being handled; `otherwise` for errors of no known kind.
TRunFailure CurrentFailure(TFailureKind otherwise)
{
    try {
        throw;
    } catch (const ERunFailure& error) {
        return FailureOf(error);
    } catch (const std::bad_alloc& error) {
        return {TFailureKind::OutOfMemory, error.what()};
    } catch (const std::exception& error) {
        return {otherwise, error.what(), HandledErrorCode()};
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

TSearchRun::TSearchRun(TSearchUi& ui, TChangeLog* changeLog, TFileOperations& files)
    : ui_(ui), changeLog_(changeLog), files_(files)
{
}

bool TSearchRun::FileIsThere(const std::string& fileName)
{
    report_.start = KindOfPath(fileName);
    if (report_.start == TPathKind::Regular)
        return true;
    report_.places.save = fileName;
    ui_.Closing(report_);
    return false;
}

TSearchRun::~TSearchRun() = default;

std::optional<TSearchOutcome> TSearchRun::Run(const TRecordKind& kind, const std::string& fileName,
                                              const std::vector<int>& values)
{
    return Run(kind, fileName, std::vector<std::optional<int>>(values.begin(), values.end()));
}

std::optional<TSearchOutcome> TSearchRun::Run(const TRecordKind& kind, const std::string& fileName,
                                              const std::vector<std::optional<int>>& values)
{
    report_ = {};
    std::vector<std::optional<std::uint16_t>> words;
    for (const std::optional<int>& value : values) {
        words.push_back(value ? std::optional<std::uint16_t>(WordOfValue(*value)) : std::nullopt);
    }
    TState state(kind, fileName, TRecordPattern(kind.layout, std::move(words)));
    if (!FileIsThere(fileName))
        return std::nullopt;

    try {
        Load(state);
        Scan(state);
        Offer(state);
    } catch (...) {
        Fail(state, TFailureKind::ReadFailed);
    }
    return Finish(state);
}

std::optional<TSearchOutcome> TSearchRun::Finish(TState& state)
{
    // From here on a cancel no longer applies: the user has said "変更".
    if (OutcomeOf(state.flags) == TSearchOutcome::soChanged) {
        try {
            WriteBack(state);
        } catch (...) {
            Fail(state, TFailureKind::WriteNotRestored);
            if (changeLog_ != nullptr)
                changeLog_->ChangeFailed();
        }
    }
    try {
        state.narrowing.reset();
        state.candidates.reset();
        state.session.reset();
        state.reader.reset();
        if (state.transaction)
            state.transaction->Close();
    } catch (...) {
        Fail(state, TFailureKind::CloseFailed);
    }
    state.transaction.reset();

    report_.outcome = OutcomeOf(state.flags);
    if (report_.outcome == TSearchOutcome::soChanged)
        report_.backupPath = BackupPathOf(state.realPath);
    report_.places = {state.fileName, state.realPath.empty() ? std::string() : BackupPathOf(state.realPath)};
    ui_.Closing(report_);
    return report_.outcome;
}

std::optional<TSearchOutcome> TSearchRun::RunByDifference(const TRecordKind& kind,
                                                          const std::string& fileName,
                                                          const std::string& otherPath)
{
    report_ = {};
    TState state(kind, fileName, std::nullopt);
    if (!FileIsThere(fileName))
        return std::nullopt;
    try {
        Load(state);
        ScanDifferences(state, otherPath);
        Offer(state);
    } catch (...) {
        Fail(state, TFailureKind::ReadFailed);
    }
    return Finish(state);
}

void TSearchRun::ShowPercent(int percent)
{
    ui_.Progress(percent, PercentText(percent));
}

void TSearchRun::Fail(TState& state, TFailureKind otherwise)
{
    if (!state.flags.failed)
        report_.failure = CurrentFailure(otherwise);
    state.flags.failed = true;
}

void TSearchRun::Load(TState& state)
{
    // The lock, the checks, the backup and the history all concern the real file.
    state.save = ResolveSaveIdentity(state.fileName);
    if (state.save.found)
        state.realPath = state.save.realPath;  // the backup's name, should the open fail
    state.transaction = TChangeTransaction::Open(state.save, files_);
    TFileStream& file = state.transaction->Save();
    state.realPath = file.path();
    const struct stat& whenRead = state.transaction->WhenRead();
    // Nothing of a save that another program writes is read: a game under Wine holds no lock.
    state.transaction->RefuseIfInUse();
    state.size = static_cast<std::int64_t>(whenRead.st_size);
    ShowPercent(0);
    state.reader = std::make_unique<TSliceReader>(file);
}

// Both polls (a click, Enter) are made on every pass.
bool TSearchRun::PollCancel(TState& state)
{
    if (ui_.Cancelled())
        state.flags.aborted = true;
    return state.flags.aborted;
}

// The one pass over the file: every match collected, the bar moving slice by slice with the
// percentages of a scan of one position per step, the cancel polled between slices.
void TSearchRun::Scan(TState& state)
{
    state.session = std::make_unique<TScanSession>(*state.reader, state.size, *state.pattern);
    std::vector<std::int64_t> positions;
    std::vector<std::uint8_t> records;
    const bool whole = state.session->CollectAll(
        positions,
        [&](std::optional<int> percent) {
            if (PollCancel(state))
                return false;
            if (percent)
                ShowPercent(*percent);
            return true;
        },
        &records);
    if (!whole)
        return;
    report_.matchCount = positions.size();
    state.candidates =
        std::make_unique<TScanCandidates>(state.layout, std::move(positions), std::move(records));
    state.narrowing = std::make_unique<TNarrowing>(*state.candidates, state.layout);
    // Values outside their ranges are hidden, unless every candidate holds some.
    if (state.narrowing->NextShown(0) == state.candidates->Count())
        state.narrowing->SetHideOutOfRange(false);
}

// The two saves read side by side once: the candidates are the places around their differing
// bytes, the other save's records the first comparison, the bar moving piece by piece with the
// cancel polled between pieces.
void TSearchRun::ScanDifferences(TState& state, const std::string& otherPath)
{
    if (KindOfPath(otherPath) != TPathKind::Regular)
        throw ERunFailure(TFailureKind::ReadFailed, "cannot read \"" + otherPath + "\": not a regular file");
    TReadOnlyFile other(otherPath);
    TDifferencePlaces places;
    const bool whole =
        FindDifferencePlaces(state.layout, *state.reader, state.size, other, places, [&](int percent) {
            if (PollCancel(state))
                return false;
            ShowPercent(percent);
            return true;
        });
    if (!whole)
        return;
    report_.matchCount = places.positions.size();
    state.candidates = std::make_unique<TScanCandidates>(state.layout, std::move(places.positions),
                                                         std::move(places.records));
    state.narrowing = std::make_unique<TNarrowing>(*state.candidates, state.layout);
    // The other save is the earlier moment when its time is older.
    bool earlier = true;
    try {
        earlier = StatPath(otherPath).st_mtim.tv_sec <= state.transaction->WhenRead().st_mtim.tv_sec;
    } catch (const EFileStreamError&) {
        earlier = true;  // its time cannot be read: taken as the earlier
    }
    state.narrowing->AddRound(std::make_unique<const TSaveComparison>(
                                  *state.candidates, static_cast<std::size_t>(state.layout.length), otherPath,
                                  std::move(places.otherRecords)),
                              earlier);
    state.listFirst = true;
}

// The matches in turn, nearest the end first, each with the bar where a scan of one position
// per step shows it, until the user changes one or cancels.
void TSearchRun::Offer(TState& state)
{
    if (!state.candidates)
        return;
    const std::size_t count = state.candidates->Count();
    // The candidates the list shows, in turn: those a narrowing kept, within their ranges.
    for (std::size_t i = state.narrowing->NextShown(0); i < count;) {
        if (state.session)
            ShowPercent(state.session->PercentAtMatch(state.candidates->PositionAt(i)));
        const std::size_t answered = Decide(state, i);
        if (PollCancel(state))
            return;
        if (state.flags.changed) {
            ShowPercent(100);
            return;
        }
        i = state.narrowing->NextShown(answered + 1);
    }
    if (count > 0)
        ShowPercent(100);  // where the scan of one position per step ends after the last skip
}

// Offers candidate index and returns the index of the one the answer is for: the offered one,
// or another the user chose in the candidate list.
std::size_t TSearchRun::Decide(TState& state, std::size_t index)
{
    const TScanCandidates& candidates = *state.candidates;
    // The record as the user is shown it, read again now (the game may have saved since the
    // scan): the write later checks that the file still holds it.
    std::vector<std::uint8_t> shown = ReadRecord(*state.reader, state.layout, candidates.PositionAt(index));
    TMatchPrompt match;
    match.words = RecordWords(state.layout, shown.data(), 0);
    match.position = candidates.PositionAt(index);
    match.save = state.save;
    match.index = index;
    match.count = candidates.Count();
    match.candidates = &candidates;
    match.narrowing = state.narrowing.get();
    match.listFirst = std::exchange(state.listFirst, false);
    const TPromptResult result = ui_.Prompt(match);
    const std::size_t answered = result.index.value_or(index);
    if (answered >= candidates.Count()) {
        throw ERunFailure(TFailureKind::BadValue, "the edit dialog answered for candidate index " +
                                                      std::to_string(answered) + " of " +
                                                      std::to_string(candidates.Count()) + " candidates");
    }
    switch (result.modalResult) {
    case mdChange: {
        if (answered != index)
            shown = ReadRecord(*state.reader, state.layout, candidates.PositionAt(answered));
        // Every text is checked before the change is taken: a bad one changes nothing.
        const std::vector<std::uint16_t> words = CheckedWords(state.layout, result.texts);
        std::vector<std::uint8_t> changed = shown;
        for (std::size_t i = 0; i < words.size(); ++i) {
            WriteWord(changed.data(), static_cast<std::size_t>(state.layout.fields[i].offset), words[i]);
        }
        report_.position = candidates.PositionAt(answered);
        state.flags.changed = true;
        state.flags.unchanged = changed == shown;
        state.originalRecord = std::move(shown);
        state.changedRecord = std::move(changed);
        break;
    }
    case mdAbort: state.flags.aborted = true; break;
    default:  // a skip, or no decision (e.g. another modal result): go on
        break;
    }
    return answered;
}

void TSearchRun::WriteBack(TState& state)
{
    const std::int64_t offset = *report_.position;
    // The backup copy of a large save takes a while: the bar shows it, and 中止 still stops the
    // run, with nothing changed, until the copy is made.
    bool copyShown = false;
    const TCopyProgress progress = [&](std::int64_t done, std::int64_t total) {
        copyShown = true;
        const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
        ui_.Progress(percent, std::string(kBackupProgressText) + " " + std::to_string(percent) + " %");
        return !PollCancel(state);
    };
    TChangeTransaction& transaction = *state.transaction;
    TWrittenRecord entry;
    entry.save = state.save;
    entry.save.device = static_cast<std::uint64_t>(transaction.WhenRead().st_dev);
    entry.save.inode = static_cast<std::uint64_t>(transaction.WhenRead().st_ino);
    entry.size = state.size;
    entry.kind = std::string(state.kind.key);
    entry.offset = offset;
    entry.before = state.originalRecord;
    entry.after = state.changedRecord;

    transaction.SetCopyProgress(progress);
    if (changeLog_ != nullptr)
        transaction.SetBeforeWrite([&](const std::string& copyOfSave, const struct stat& copy) {
            TWrittenRecord planned = entry;
            planned.backupDevice = static_cast<std::uint64_t>(copy.st_dev);
            planned.backupInode = static_cast<std::uint64_t>(copy.st_ino);
            changeLog_->BeginChange(planned, copyOfSave);
        });
    const std::optional<TChangeEnd> end =
        transaction.ChangeRecord(offset, state.originalRecord, state.changedRecord);
    if (!end)
        return;  // stopped during the backup copy: aborted, nothing written
    report_.problem = end->problem;
    if (copyShown)
        ShowPercent(100);
    // The change is written: the history knows less of a file that could not be looked at after it.
    if (end->save) {
        entry.modifiedNs =
            static_cast<std::int64_t>(end->save->st_mtim.tv_sec) * 1'000'000'000 + end->save->st_mtim.tv_nsec;
    }
    if (end->backup) {
        entry.backupDevice = static_cast<std::uint64_t>(end->backup->st_dev);
        entry.backupInode = static_cast<std::uint64_t>(end->backup->st_ino);
    }
    report_.written = entry;
    RecordChange(*report_.written);
}

// A history that cannot keep the entry never undoes or fails the change: the run goes on, and
// the screens tell the user the report's reason.
void TSearchRun::RecordChange(const TWrittenRecord& entry)
{
    if (changeLog_ == nullptr)
        return;
    try {
        report_.history = changeLog_->Record(entry);
    } catch (...) {
        report_.history = {false, CurrentFailure(TFailureKind::None).reason};
    }
}

}  // namespace arcsaga

// Tests of the order of a change's file operations, seen through a recording run, and of the
// entry a change leaves in the change log.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "patch/change_log.h"
#include "savefile/backup_names.h"
#include "run_fixture.h"

namespace arcsaga::test {
namespace {

using TLog = std::vector<std::string>;

// A real stream that notes each operation in the shared log, under the role of its file.
class RecordingStream : public TFileStream {
public:
    RecordingStream(const std::string& path, Mode mode, mode_t permissions, std::string role, TLog& log)
        : TFileStream(path, mode, permissions), role_(std::move(role)), log_(log)
    {
    }
    std::size_t Read(void* buffer, std::size_t count) override
    {
        Note("read");
        return TFileStream::Read(buffer, count);
    }
    std::size_t Write(const void* buffer, std::size_t count) override
    {
        Note("write");
        return TFileStream::Write(buffer, count);
    }
    void Flush() override
    {
        Note("flush");
        TFileStream::Flush();
    }
    void Close() override
    {
        if (IsOpen())
            Note("close");
        TFileStream::Close();
    }
    void SetPermissions(mode_t permissions) override
    {
        Note("permissions");
        TFileStream::SetPermissions(permissions);
    }
    void SetOwner(uid_t owner, gid_t group) override
    {
        Note("owner");
        TFileStream::SetOwner(owner, group);
    }
    bool CopyFrom(const TFileStream& source, std::int64_t size, const TCopyProgress& progress) override
    {
        Note("copy");
        return TFileStream::CopyFrom(source, size, progress);
    }

private:
    void Note(const char* what) { log_.push_back(role_ + " " + what); }
    std::string role_;
    TLog& log_;
};

// Real file-system operations, each noted in the log.
class RecordingFiles : public TFileOperations {
public:
    RecordingFiles(std::string save, TLog& log) : save_(std::move(save)), log_(log) {}

    std::unique_ptr<TFileStream> OpenStream(const std::string& path, TFileStream::Mode mode,
                                            mode_t permissions) override
    {
        const std::string role = path == save_ ? "save" : "temp";
        log_.push_back("open " + role);
        return std::make_unique<RecordingStream>(path, mode, permissions, role, log_);
    }
    void Rename(const std::string& from, const std::string& to) override
    {
        const bool temp = IsBackupTempName(NameOf(save_), NameOf(from));
        log_.push_back("rename " + (temp ? std::string("temp") : NameOf(from)) + " to " + NameOf(to));
        TFileOperations::Rename(from, to);
    }
    void SyncFolder(const std::string& path) override
    {
        log_.push_back("sync folder of " + NameOf(path));
        TFileOperations::SyncFolder(path);
    }

private:
    std::string save_;
    TLog& log_;
};

// A change log that notes each entry in the shared log and answers as told.
class RecordingChangeLog : public TChangeLog {
public:
    explicit RecordingChangeLog(TLog& log) : log_(log) {}
    TRecordResult Record(const TWrittenRecord& entry) override
    {
        log_.push_back("history");
        entries.push_back(entry);
        if (throws)
            throw std::runtime_error("the history is gone");
        return durable ? TRecordResult{true, ""} : TRecordResult{false, "the disk is full"};
    }
    std::vector<TWrittenRecord> entries;
    bool durable = true;
    bool throws = false;

private:
    TLog& log_;
};

// The UI notes its closing message in the shared log.
class RecordingUi : public ScriptedSearchUi {
public:
    explicit RecordingUi(TLog& log) : log_(log) {}
    void Closing(const TSearchReport& report) override
    {
        log_.push_back("closing message");
        ScriptedSearchUi::Closing(report);
    }

private:
    TLog& log_;
};

class WriteOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        original = Image(4096, {{StatusKind(), 1000, kStatusValues}});
        WriteBytes(save, original);
        ui.answers = {ScriptedSearchUi::Change(kNewStatusValues)};
    }
    std::optional<TSearchOutcome> Run()
    {
        RecordingFiles files(RealPathOf(save), log);
        TSearchRun run(ui, &history, files);
        const std::optional<TSearchOutcome> outcome = run.Run(StatusKind(), save, kStatusValues);
        failure = run.LastFailure();
        lastChange = run.LastChange();
        recording = run.Report().history;
        return outcome;
    }

    TempFolder folder;
    const std::string save = folder.File("save.dat");
    TLog log;
    RecordingUi ui{log};
    RecordingChangeLog history{log};
    Bytes original;
    TRunFailure failure;
    std::optional<TWrittenRecord> lastChange;
    TRecordResult recording;  // what the run's report says the history made of the change
};

// The copy of the save is complete and flushed before the save's first write; the file is
// checked right before the write; only once the record is written and flushed does the copy
// take the older backup's place, its folder synced; the history holds the change before the
// closing message. A fault in any of these loses the user's save or its backup to a crash or a
// failure at the wrong moment.
TEST_F(WriteOrderTest, CopyFlushedBeforeTheWriteWhichIsFlushedBeforeTheCopyBecomesTheBackup)
{
    ASSERT_EQ(Run(), TSearchOutcome::soChanged) << failure.reason;

    EXPECT_EQ(log,
              (TLog{"open save", "open temp", "temp permissions", "temp copy", "temp flush", "temp close",
                    "save read",  // the check right before the write
                    "save write", "save flush", "rename temp to save.dat.bak", "sync folder of save.dat.bak",
                    "history", "save close", "closing message"}));
}

// What the history is told: the real path, the file's identity, the record's kind, place and
// bytes before and after, the same as the run's LastChange (a fault would make undo write the
// wrong bytes, or in the wrong file).
TEST_F(WriteOrderTest, TheHistoryIsToldTheFileTheRecordAndItsBytes)
{
    ASSERT_EQ(Run(), TSearchOutcome::soChanged) << failure.reason;

    ASSERT_EQ(history.entries.size(), 1u);
    const TWrittenRecord& entry = history.entries[0];
    const struct stat st = StatPath(save);
    EXPECT_EQ(entry.save.realPath, RealPathOf(save));
    EXPECT_EQ(entry.save.device, st.st_dev);
    EXPECT_EQ(entry.save.inode, st.st_ino);
    EXPECT_EQ(entry.modifiedNs, st.st_mtim.tv_sec * 1'000'000'000 + st.st_mtim.tv_nsec);
    EXPECT_EQ(entry.backupInode, StatPath(save + ".bak").st_ino) << "the backup this change made";
    EXPECT_EQ(entry.size, 4096);
    EXPECT_EQ(entry.kind, "status");
    EXPECT_EQ(entry.offset, 1000);
    EXPECT_EQ(entry.before, Bytes(original.begin() + 1000, original.begin() + 1022));
    const Bytes after = ReadBytes(save);
    EXPECT_EQ(entry.after, Bytes(after.begin() + 1000, after.begin() + 1022));
    ASSERT_TRUE(lastChange.has_value());
    EXPECT_EQ(lastChange->after, entry.after);
    EXPECT_EQ(lastChange->before, entry.before);
    EXPECT_TRUE(recording.recorded);
    EXPECT_EQ(recording.reason, "");
}

// A history that cannot keep the entry, by saying so or by throwing, never fails or undoes the
// change: the closing message names the backup but offers no undo (a fault would send the user
// to 変更履歴 for a change it does not hold), and the report tells the screens why.
TEST_F(WriteOrderTest, AHistoryThatFailsNeverStopsTheChange)
{
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "throws" : "returns false");
        WriteBytes(save, original);
        ui.answers = {ScriptedSearchUi::Change(kNewStatusValues)};
        history.durable = false;
        history.throws = throws;

        EXPECT_EQ(Run(), TSearchOutcome::soChanged) << failure.reason;

        EXPECT_EQ(ui.calls.back(),
                  Closing(kChangedMessage + "\n" + ChangedBackupLine(RealPathOf(save) + ".bak", false)));
        EXPECT_EQ(ui.calls.back().find("元に戻せます"), std::string::npos);
        EXPECT_FALSE(recording.recorded);
        EXPECT_EQ(recording.reason, throws ? "the history is gone" : "the disk is full")
            << "the report carries the history's reason, for the screens to tell";
        EXPECT_TRUE(lastChange.has_value());
        EXPECT_EQ(ReadBytes(save), Planted(original, {{StatusKind(), 1000, kNewStatusValues}}));
    }
}

// Only a change that was written is recorded: none after a cancel, after values equal to the
// record's, or after a change seen on disk.
TEST_F(WriteOrderTest, NothingIsRecordedWhenNothingWasWritten)
{
    struct {
        const char* name;
        TPromptResult answer;
        bool rewriteOnDisk;
        TSearchOutcome outcome;
    } cases[] = {
        {"aborted", ScriptedSearchUi::Answer(mdAbort), false, TSearchOutcome::soAborted},
        {"same values", ScriptedSearchUi::Change(kStatusValues), false, TSearchOutcome::soUnchanged},
        {"changed on disk", ScriptedSearchUi::Change(kNewStatusValues), true, TSearchOutcome::soFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(save, original);
        log.clear();
        ui.answers = {c.answer};
        ui.onPrompt = [&](const std::vector<std::uint16_t>&) {
            if (c.rewriteOnDisk)
                WriteBytes(save, Filler(4097));
        };

        EXPECT_EQ(Run(), c.outcome) << failure.reason;

        EXPECT_TRUE(history.entries.empty());
        EXPECT_FALSE(lastChange.has_value());
        EXPECT_FALSE(recording.recorded);
        for (const std::string& op : log) EXPECT_NE(op, "save write");
    }
}

}  // namespace
}  // namespace arcsaga::test

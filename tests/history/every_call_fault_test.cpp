// Each file-system call of a change, an undo and a restore (by a hard link and by a copy) fails
// in turn (EIO), one per run: after each, the save is whole in its old or its new state, the
// other state is whole in the backup or in a file the program names, an older backup survives
// any failure, and the failure reaches the message with the system's reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "change_fixture.h"
#include "patch/failure_advice.h"
#include "patch/scripted_search_ui.h"
#include "patch/search_report.h"
#include "savefile/errno_text.h"

namespace arcsaga::test {
namespace {

// Counts the calls of the seam and of every stream it opens, and fails the one numbered failAt
// (counted from 1; 0 fails none).
struct TCallCounter {
    int failAt = 0;
    int calls = 0;
    std::string failed;  // which call failed, for the trace

    void Call(const std::string& what)
    {
        if (++calls != failAt)
            return;
        failed = what;
        throw EFileStreamError(what + ": " + std::strerror(EIO), EIO);
    }
};

class CountedStream : public TFileStream {
public:
    CountedStream(const std::string& path, Mode mode, mode_t permissions, TCallCounter& counter)
        : TFileStream(path, mode, permissions), counter_(counter)
    {
    }
    void Seek(std::int64_t position) override
    {
        counter_.Call("seek " + path());
        TFileStream::Seek(position);
    }
    std::size_t Read(void* buffer, std::size_t count) override
    {
        counter_.Call("read " + path());
        return TFileStream::Read(buffer, count);
    }
    std::size_t Write(const void* buffer, std::size_t count) override
    {
        counter_.Call("write " + path());
        return TFileStream::Write(buffer, count);
    }
    void Flush() override
    {
        counter_.Call("flush " + path());
        TFileStream::Flush();
    }
    void Truncate(std::int64_t size) override
    {
        counter_.Call("truncate " + path());
        TFileStream::Truncate(size);
    }
    void Close() override
    {
        if (!IsOpen())
            return;
        counter_.Call("close " + path());
        TFileStream::Close();
    }
    void SetPermissions(mode_t permissions) override
    {
        counter_.Call("fchmod " + path());
        TFileStream::SetPermissions(permissions);
    }
    void SetOwner(uid_t owner, gid_t group) override
    {
        counter_.Call("fchown " + path());
        TFileStream::SetOwner(owner, group);
    }
    bool CopyFrom(const TFileStream& source, std::int64_t size, const TCopyProgress& progress) override
    {
        counter_.Call("copy to " + path());
        return TFileStream::CopyFrom(source, size, progress);
    }

private:
    TCallCounter& counter_;
};

class CountedFiles : public TFileOperations {
public:
    CountedFiles(TCallCounter& counter, bool links) : counter_(counter), links_(links) {}

    std::unique_ptr<TFileStream> OpenStream(const std::string& path, TFileStream::Mode mode,
                                            mode_t permissions) override
    {
        counter_.Call("open " + path);
        return std::make_unique<CountedStream>(path, mode, permissions, counter_);
    }
    void Rename(const std::string& from, const std::string& to) override
    {
        counter_.Call("rename " + from + " to " + to);
        TFileOperations::Rename(from, to);
    }
    void Link(const std::string& from, const std::string& to) override
    {
        counter_.Call("link " + from);
        if (!links_)  // as on FAT or exFAT
            throw EFileStreamError("cannot link \"" + from + "\": " + std::strerror(EPERM), EPERM);
        TFileOperations::Link(from, to);
    }
    void Remove(const std::string& path) override
    {
        counter_.Call("remove " + path);
        TFileOperations::Remove(path);
    }
    void SyncFolder(const std::string& path) override
    {
        counter_.Call("sync folder of " + path);
        TFileOperations::SyncFolder(path);
    }

private:
    TCallCounter& counter_;
    bool links_;
};

enum class TOperation { Change, Undo, RestoreByLink, RestoreByCopy };

// How one operation ended, as the program tells it.
struct TEnd {
    bool done = false;
    TFailureKind kind = TFailureKind::None;
    std::string message;    // the lines the user reads of a failure or a problem
    std::string namedCopy;  // a file the program named as holding the other state
    bool toldEio = false;   // the system's reason for the injected failure reached the message
};

class EveryCallFaultTest : public ChangeFixture, public ::testing::WithParamInterface<TOperation> {
protected:
    const Bytes original = SaveWith(kStatusValues);
    const Bytes patched = SaveWith(kNewStatusValues);
    const Bytes olderBackup = Bytes(777, 0x42);

    // The files as the operation starts: for an undo and a restore a change is made first.
    void Prepare(TOperation operation)
    {
        for (const std::string& name : folder.Names()) RemoveFile(folder.File(name));
        history = TChangeHistory(folder.File("history.sqlite3"));
        WriteBytes(save, original);
        if (operation == TOperation::Change) {
            WriteBytes(backup, olderBackup);
        } else {
            ASSERT_EQ(Change(kStatusValues, kNewStatusValues).kind, TFailureKind::None);
        }
    }

    TEnd Run(TOperation operation, TFileOperations& files)
    {
        TEnd end;
        const std::string eio = ErrnoText(EIO);
        if (operation == TOperation::Change) {
            ScriptedSearchUi ui;
            ui.answers = {ScriptedSearchUi::Change(kNewStatusValues)};
            THistoryChangeLog log(history);
            TSearchRun run(ui, &log, files);
            run.Run(StatusKind(), save, kStatusValues);
            const TSearchReport& report = run.Report();
            end.done = report.failure.kind == TFailureKind::None;
            end.kind = report.failure.kind;
            end.message = ClosingMessageOf(report).text;
            end.namedCopy = report.failure.keptCopy;
            end.toldEio = end.message.find(eio) != std::string::npos;
            return end;
        }
        const TOperationResult result =
            operation == TOperation::Undo ? Undo(Newest(), files) : Restore(files);
        end.done = result.Done();
        end.kind = result.failure.kind;
        end.namedCopy = result.keptCopy;
        end.message = end.done ? result.problem
                               : FailureLine(result.failure, {save, backup}) + " / " + result.failure.reason;
        end.toldEio = end.done ? result.problemCode == EIO : end.message.find(eio) != std::string::npos;
        return end;
    }
};

TEST_P(EveryCallFaultTest, EachFailedCallLeavesBothStatesWholeAndIsTold)
{
    const TOperation operation = GetParam();
    const bool links = operation != TOperation::RestoreByCopy;
    // The state the operation starts from and the one it leads to.
    const bool change = operation == TOperation::Change;
    const Bytes from = change ? original : patched;
    const Bytes to = change ? patched : original;

    // A run without a fault counts the calls.
    TCallCounter counting;
    {
        Prepare(operation);
        CountedFiles files(counting, links);
        ASSERT_TRUE(Run(operation, files).done);
        ASSERT_EQ(ReadBytes(save), to);
    }
    ASSERT_GT(counting.calls, 3);

    for (int failAt = 1; failAt <= counting.calls; ++failAt) {
        Prepare(operation);
        const Bytes backupBefore = ReadBytes(backup);
        TCallCounter counter;
        counter.failAt = failAt;
        CountedFiles files(counter, links);
        const TEnd end = Run(operation, files);
        SCOPED_TRACE("failed call " + std::to_string(failAt) + ": " + counter.failed + " -> " + end.message);
        ASSERT_FALSE(counter.failed.empty()) << "the call was made";

        const Bytes now = ReadBytes(save);
        ASSERT_TRUE(now == from || now == to) << "the save is whole in its old or its new state";
        EXPECT_TRUE(!end.done || now == to) << "a done operation left the new state";
        // (A close that fails after a change was written cannot take it back: it says so.)
        EXPECT_TRUE(end.done || now == from || !end.namedCopy.empty() ||
                    end.kind == TFailureKind::CloseFailed)
            << "a failure leaves the save as it was, or names where that is";
        EXPECT_TRUE(end.toldEio) << "the failure reaches the message with its reason";

        // The other state, whole: in the backup or in the copy the program named.
        if (now == to && operation != TOperation::Undo) {
            const std::string& other = end.namedCopy.empty() ? backup : end.namedCopy;
            ASSERT_TRUE(IsRegularFile(other)) << other;
            EXPECT_EQ(ReadBytes(other), from);
        } else if (now == to) {
            EXPECT_EQ(Newest().action, TChangeAction::Undo)
                << "an undo done is recorded, so it can be undone";
        } else {
            EXPECT_EQ(ReadBytes(backup), backupBefore) << "a failure keeps the older backup";
        }
        // Only the program's own files are left, once the next run's clean-up has run.
        RemoveLeftoverBackupTemps(save);
        for (const std::string& name : folder.Names()) {
            const bool expected = name == "avsave01.dat" || name == "avsave01.dat.bak" ||
                                  name == "history.sqlite3" ||
                                  (!end.namedCopy.empty() && name == arcsaga::NameOf(end.namedCopy));
            EXPECT_TRUE(expected) << "left: " << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, EveryCallFaultTest,
                         ::testing::Values(TOperation::Change, TOperation::Undo, TOperation::RestoreByLink,
                                           TOperation::RestoreByCopy),
                         [](const auto& info) {
                             switch (info.param) {
                             case TOperation::Change: return std::string("Change");
                             case TOperation::Undo: return std::string("Undo");
                             case TOperation::RestoreByLink: return std::string("RestoreByLink");
                             case TOperation::RestoreByCopy: return std::string("RestoreByCopy");
                             }
                             return std::string();
                         });

}  // namespace
}  // namespace arcsaga::test

// The single-instance guard: one holder at a time, lock files without a live holder taken over
// whatever they hold, a live copy in another process refused, a lock that cannot be made
// reported as an error, and a later copy's request bringing the running copy to the front.
#include <gtest/gtest.h>

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <csignal>
#include <cstring>
#include <functional>
#include <optional>

#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/main_form.h"
#include "platform/front_request.h"
#include "platform/path_bytes.h"
#include "platform/single_instance.h"
#include "support/scoped_variable.h"

namespace arcsaga::test {
namespace {

const QString kName = QStringLiteral("AppMutex");

class Guard : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Folder() const { return dir_.path(); }
    QString Lock() const { return TSingleInstance::LockPath(kName, Folder()); }
    QByteArray LockText() const
    {
        QFile file(Lock());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void WriteLock(const QByteArray& text) const
    {
        QFile file(Lock());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    QTemporaryDir dir_;
};

QByteArray HolderText(qint64 pid)
{
    return QByteArray::number(pid) + "\n" + QCoreApplication::applicationName().toUtf8() + "\n";
}

TEST_F(Guard, OnlyOneHolderAtATimeAndTheLockIsFreedWithIt)
{
    {
        TSingleInstance first(kName, Folder());
        ASSERT_TRUE(first.Acquired());
        EXPECT_EQ(LockText(), HolderText(getpid())) << "the holder names itself";
        TSingleInstance second(kName, Folder());
        EXPECT_FALSE(second.Acquired());
        TSingleInstance otherName(QStringLiteral("OtherMutex"), Folder());
        EXPECT_TRUE(otherName.Acquired()) << "the lock is named";
    }
    EXPECT_FALSE(QFile::exists(Lock())) << "the holder removes its lock file";
    TSingleInstance after(kName, Folder());
    EXPECT_TRUE(after.Acquired());
}

// A process that ended at once: its id names no running process (until the system reuses it).
qint64 DeadPid()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// A lock file that no running copy holds must not stop a start: an empty or garbage file once
// refused every start until the user deleted it. Whatever it holds, it is taken over.
struct LeftLock {
    const char* name;
    std::function<QByteArray()> text;
};
void PrintTo(const LeftLock& c, std::ostream* os)
{
    *os << c.name;
}

const LeftLock kLeftLocks[] = {
    {"Empty", [] { return QByteArray(); }},
    {"Garbage", [] { return QByteArray("\x00\xff\x13garbage\n\n", 12); }},
    {"NamesADeadProcess", [] { return HolderText(DeadPid()); }},
    {"NamesALiveProcessOfAnotherProgram", [] { return QByteArray("1\ninit\n"); }},
    {"NamesThisVeryProcess", [] { return HolderText(getpid()); }},
    {"OlderCopysFormatWithAHost", [] { return HolderText(DeadPid()) + "somehost\n"; }},
};

class LeftLockTest : public Guard, public ::testing::WithParamInterface<LeftLock> {};

TEST_P(LeftLockTest, IsTakenOver)
{
    WriteLock(GetParam().text());
    TSingleInstance guard(kName, Folder());
    EXPECT_TRUE(guard.Acquired());
    EXPECT_EQ(LockText(), HolderText(getpid())) << "the new holder names itself";
}

INSTANTIATE_TEST_SUITE_P(Files, LeftLockTest, ::testing::ValuesIn(kLeftLocks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Guard, ALockLeftByACopyThatCrashedIsTakenOver)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The crashed copy: takes the lock and ends without releasing it.
        auto* held = new TSingleInstance(kName, Folder());
        _exit(held->Acquired() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child took the lock";
    ASSERT_TRUE(QFile::exists(Lock())) << "the crashed copy left its lock behind";
    TSingleInstance next(kName, Folder());
    EXPECT_TRUE(next.Acquired());
}

// A running copy in another process keeps the lock for as long as it lives, however it ends.
TEST_F(Guard, ALiveCopyInAnotherProcessRefusesTheNextUntilItEnds)
{
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TSingleInstance held(kName, Folder());
        const char ok = held.Acquired() ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        char wait = 0;
        (void)!read(release[0], &wait, 1);
        _exit(0);  // without the destructor: the kernel drops the lock with the process
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y') << "the child took the lock";
    {
        TSingleInstance second(kName, Folder());
        EXPECT_FALSE(second.Acquired());
        EXPECT_EQ(LockText(), HolderText(child)) << "the file still names the running copy";
    }
    ASSERT_EQ(write(release[1], "x", 1), 1);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    TSingleInstance after(kName, Folder());
    EXPECT_TRUE(after.Acquired());
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

// A lock file of another user (a copy started as root with this user's runtime folder) holds no
// lock of this user's copy: it is replaced. Needs root to make the other user's file.
TEST_F(Guard, ALockFileOfAnotherUserIsReplaced)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making another user's file needs root";
    WriteLock(HolderText(DeadPid()));
    ASSERT_EQ(chmod(QFile::encodeName(Lock()).constData(), 0600), 0);
    ASSERT_EQ(chmod(QFile::encodeName(Folder()).constData(), 0777), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        TSingleInstance guard(kName, Folder());
        struct stat st {};
        const bool ours = stat(QFile::encodeName(Lock()).constData(), &st) == 0 && st.st_uid == 65534;
        _exit(guard.Acquired() && ours ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not taken over, 2: no unprivileged identity";
}

// A link at the lock's path (left by anyone who can write the runtime folder) must neither stop
// every start nor lead the guard elsewhere: the lock is opened without following links, so a
// link to a file would otherwise have that file truncated and overwritten with the holder's
// text, and a dangling link would create its target. The link is replaced by the lock file and
// its target is left as it was.
TEST_F(Guard, ALinkAtTheLockPathIsReplacedAndItsTargetLeftAlone)
{
    struct LinkCase {
        const char* name;
        bool targetExists;
    };
    for (const LinkCase c : {LinkCase{"link to a file", true}, LinkCase{"dangling link", false}}) {
        SCOPED_TRACE(c.name);
        const QString target =
            dir_.filePath(QStringLiteral("elsewhere/%1").arg(c.targetExists ? "precious" : "none"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
        if (c.targetExists) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the user's own file\n");
        }
        ASSERT_TRUE(QFile::link(target, Lock()));
        {
            TSingleInstance guard(kName, Folder());
            EXPECT_TRUE(guard.Acquired());
            EXPECT_FALSE(QFileInfo(Lock()).isSymLink()) << "the lock is a file of its own";
            EXPECT_EQ(LockText(), HolderText(getpid()));
        }
        if (c.targetExists) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray("the user's own file\n")) << "the target is untouched";
        } else {
            EXPECT_FALSE(QFileInfo::exists(target)) << "no target was created";
        }
    }
}

TEST_F(Guard, ALockThatCannotBeMadeIsAnError)
{
    QFile plain(dir_.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_THROW(TSingleInstance(kName, plain.fileName()), ESingleInstanceError);
}

// A second copy used to end with its message only, leaving the user to hunt for the running
// copy's window behind others. The real program, started as a second copy, asks this process
// (the running copy) which brings its window to the front and activates it.
TEST_F(Guard, ASecondCopyBringsTheRunningCopysWindowToTheFront)
{
    ASSERT_TRUE(QFile::exists(QStringLiteral(ARCSAGA_EXE))) << "build the program first";
    TSingleInstance running(kName, Folder());
    ASSERT_TRUE(running.Acquired());
    running.ServeFrontRequests();

    QWidget mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("running"));
    QWidget other;
    other.setWindowTitle(QStringLiteral("other program"));
    SetMainForm(&mainWindow);
    mainWindow.show();
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(mainWindow.isActiveWindow());

    QTemporaryDir config;
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Folder());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    second.setProcessEnvironment(env);
    QSignalSpy served(running.FrontServer(), &TFrontRequestServer::Served);
    second.start(QStringLiteral(ARCSAGA_EXE), {});
    ASSERT_TRUE(second.waitForStarted());
    // Judged at the request itself: once it is served the window is in front (its activation
    // delivered with the events at hand), not at some moment later.
    const bool asked = served.wait(60000);
    QCoreApplication::processEvents();
    const bool raised = mainWindow.isActiveWindow();
    // The second copy now shows 「すでに起動しています」, which nobody answers on this platform.
    second.kill();
    second.waitForFinished();
    SetMainForm(nullptr);
    ASSERT_TRUE(asked) << "the second copy asked the running one";
    EXPECT_TRUE(raised) << "the running copy's window came to the front as it was asked";
}

// The running side on its own: a request is answered, so the asking copy knows it was heard;
// with nobody listening the asking copy gets no answer and goes on.
TEST_F(Guard, ARequestIsAnsweredOnlyByARunningCopy)
{
    const QString channel = TSingleInstance::ChannelPath(kName, Folder());
    EXPECT_FALSE(RequestFront(channel, 1000)) << "nobody listens yet";
    TSingleInstance running(kName, Folder());
    running.ServeFrontRequests();
    TSingleInstance later(kName, Folder());
    ASSERT_FALSE(later.Acquired());
    QSignalSpy served(running.FrontServer(), &TFrontRequestServer::Served);
    // The asking side blocks until the answer: it runs in a child, while this event loop serves.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(later.AskRunningCopyToFront(10000) ? 0 : 1);
    int status = -1;
    const bool ended = QTest::qWaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, 20000);
    ASSERT_TRUE(ended) << "the asking copy ended";
    EXPECT_EQ(served.count(), 1);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the running copy answered";
}

// "Open with" while the program runs: the later copy hands its file over, and the running copy
// gets the very path (spaces, Japanese, a percent sign, a line break and all, and bytes that are
// not UTF-8, which once arrived as U+FFFD and named no file) after coming to the front.
class HandOverTest : public Guard, public ::testing::WithParamInterface<QByteArray> {};

TEST_P(HandOverTest, AFileHandedOverArrivesWhole)
{
    TSingleInstance running(kName, Folder());
    running.ServeFrontRequests();
    TSingleInstance later(kName, Folder());
    ASSERT_FALSE(later.Acquired());
    QSignalSpy served(running.FrontServer(), &TFrontRequestServer::Served);
    QSignalSpy handed(running.FrontServer(), &TFrontRequestServer::FileHandedOver);
    const QString path = PathFromBytes(GetParam());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(later.AskRunningCopyToFront(10000, path) ? 0 : 1);
    int status = -1;
    const bool ended = QTest::qWaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, 20000);
    ASSERT_TRUE(ended) << "the later copy ended";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the running copy answered";
    EXPECT_EQ(served.count(), 1) << "it came to the front";
    ASSERT_EQ(handed.count(), 1);
    EXPECT_EQ(PathBytes(handed.first().first().toString()), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Paths, HandOverTest,
                         ::testing::Values(QByteArray("/home/\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4\xE3\x83\xA4"
                                                      "\xE3\x83\xBC/My Games/100%/two\nlines/avsave02.dat"),
                                           QByteArray("/home/player/\x83\x5A\x81\x5B\x83\x75/avsav\xE9.dat")),
                         [](const auto& info) {
                             return info.index == 0 ? std::string("Utf8") : std::string("NotUtf8");
                         });

// Another local user, as root makes one for a child process: nobody.
constexpr uid_t kOtherUser = 65534;

// Runs the body in a child process as the other user; its exit status is the body's result, 99
// when the identity could not be taken.
pid_t AsAnotherUser(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0)
            _exit(99);
        _exit(body());
    }
    return child;
}

int ExitStatusOf(pid_t child)
{
    int status = -1;
    const bool ended = QTest::qWaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }, 30000);
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A listening socket at the path that everyone may connect to; -1 when it cannot be made.
int ListenAt(const QByteArray& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || static_cast<size_t>(path.size()) >= sizeof address.sun_path)
        return -1;
    memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    unlink(path.constData());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0 ||
        chmod(path.constData(), 0777) != 0)
        return -1;
    return fd;
}

// A listener of another user's (left by their copy in a place both can reach): answers "ok" to
// whatever comes, as our own copy would, and reports on the pipe how many bytes it was sent in
// all, once `release` is readable.
int ForeignListener(const QByteArray& path, int ready, int release, int report)
{
    const int listener = ListenAt(path);
    const char ok = listener >= 0 ? 'y' : 'n';
    (void)!write(ready, &ok, 1);
    if (listener < 0)
        return 1;
    qint64 received = 0;
    for (;;) {
        pollfd fds[2] = {{listener, POLLIN, 0}, {release, POLLIN, 0}};
        if (poll(fds, 2, 30000) <= 0 || (fds[1].revents & POLLIN) != 0)
            break;
        const int peer = accept(listener, nullptr, nullptr);
        if (peer < 0)
            continue;
        char buffer[4096];
        pollfd in{peer, POLLIN, 0};
        // What the caller sends unasked, until it hangs up or waits for an answer.
        while (poll(&in, 1, 200) > 0) {
            const ssize_t n = read(peer, buffer, sizeof buffer);
            if (n <= 0)
                break;
            received += n;
            (void)!write(peer, "ok\n", 3);
        }
        close(peer);
    }
    (void)!write(report, &received, sizeof received);
    return 0;
}

class OtherUser : public Guard {
protected:
    void SetUp() override
    {
        Guard::SetUp();
        if (geteuid() != 0)
            GTEST_SKIP() << "another user's process needs root";
        // A folder both users reach, as the shared temporary folder is.
        ASSERT_EQ(chmod(QFile::encodeName(Folder()).constData(), 01777), 0);
        for (int* p : {ready_, release_, report_}) ASSERT_EQ(pipe(p), 0);
    }
    void TearDown() override
    {
        for (int* p : {ready_, release_, report_})
            for (int i : {0, 1})
                if (p[i] >= 0)
                    close(p[i]);
    }
    // Starts the other user's listener at the path; false when it could not listen.
    bool StartForeignListener(const QByteArray& path, const std::function<bool()>& before = {})
    {
        listener_ = AsAnotherUser([=, this] {
            if (before && !before()) {
                (void)!write(ready_[1], "n", 1);
                return 3;
            }
            return ForeignListener(path, ready_[1], release_[0], report_[1]);
        });
        char ok = 0;
        return listener_ > 0 && read(ready_[0], &ok, 1) == 1 && ok == 'y';
    }
    // Ends the listener; the bytes it was sent.
    qint64 StopForeignListener()
    {
        qint64 received = -1;
        (void)!write(release_[1], "x", 1);
        if (read(report_[0], &received, sizeof received) != sizeof received)
            received = -1;
        EXPECT_EQ(ExitStatusOf(listener_), 0);
        return received;
    }

    int ready_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    int report_[2] = {-1, -1};
    pid_t listener_ = -1;
};

// A request from a process of another user (through a socket it could reach) must not be taken:
// it would hand the running copy a file of its choosing. It is cut off unanswered, so the asking
// side cannot pass for handed over either.
TEST_F(OtherUser, ARequestOfAnotherUserIsNotHeard)
{
    TSingleInstance running(kName, Folder());
    ASSERT_TRUE(running.Acquired());
    running.ServeFrontRequests();
    const QByteArray channel = QFile::encodeName(TSingleInstance::ChannelPath(kName, Folder()));
    ASSERT_EQ(chmod(channel.constData(), 0777), 0) << "the socket file lets everyone connect";
    QSignalSpy served(running.FrontServer(), &TFrontRequestServer::Served);
    QSignalSpy handed(running.FrontServer(), &TFrontRequestServer::FileHandedOver);
    const pid_t asking = AsAnotherUser([&] {
        return RequestFront(QFile::decodeName(channel), 10000, QStringLiteral("/tmp/planted/avsave01.dat"))
                   ? 0
                   : 1;
    });
    EXPECT_EQ(ExitStatusOf(asking), 1) << "0: answered as if handed over, 99: no other identity";
    EXPECT_EQ(served.count(), 0) << "the other user's copy did not bring the window up";
    EXPECT_EQ(handed.count(), 0) << "and handed nothing over";
    // The same request from this user is still heard.
    const pid_t own = fork();
    if (own == 0)
        _exit(RequestFront(QFile::decodeName(channel), 10000) ? 0 : 1);
    EXPECT_EQ(ExitStatusOf(own), 0);
    EXPECT_EQ(served.count(), 1);
}

// A listener of another user at the socket's path learns nothing: no path of a save is sent to
// it, and its answer does not count as a hand-over.
TEST_F(OtherUser, AListenerOfAnotherUserIsToldNothing)
{
    const QByteArray channel = QFile::encodeName(TSingleInstance::ChannelPath(kName, Folder()));
    ASSERT_TRUE(StartForeignListener(channel));
    EXPECT_FALSE(RequestFront(QFile::decodeName(channel), 5000, QStringLiteral("/home/victim/avsave01.dat")));
    EXPECT_EQ(StopForeignListener(), 0) << "bytes sent to the other user's listener";
}

// After `su` (or in some ssh sessions) $XDG_RUNTIME_DIR names another user's folder. The guard
// used to fall back to the shared temporary folder under names without the user, where another
// user who made them first blocked every start and received every save handed over. Now that
// user's lock and socket there are never looked at: this copy starts, and a later copy of this
// user hands its file to this one.
TEST_F(OtherUser, AnotherUsersLockAndSocketInTheSharedFolderAreNotUsed)
{
    const QByteArray shared = QFile::encodeName(Folder());
    const QByteArray foreignRuntime = shared + "/other-users-runtime";
    ASSERT_EQ(mkdir(foreignRuntime.constData(), 0700), 0);
    ASSERT_EQ(chown(foreignRuntime.constData(), kOtherUser, kOtherUser), 0);
    const QByteArray lock = shared + "/arcsaga-patch-AppMutex.lock";
    // Qt's own fallback folder for this user, taken first by the other user too.
    const QByteArray qtFallback = shared + "/runtime-" + getpwuid(geteuid())->pw_name;
    // The other user holds a lock under the old shared name for as long as the listener runs.
    ASSERT_TRUE(StartForeignListener(shared + "/arcsaga-patch-AppMutex.socket", [lock, qtFallback] {
        const int fd = open(lock.constData(), O_RDWR | O_CREAT, 0644);
        return mkdir(qtFallback.constData(), 0700) == 0 && fd >= 0 &&
               flock(fd, LOCK_EX) == 0;  // held until the listener ends
    }));
    ASSERT_TRUE(QFileInfo::exists(QFile::decodeName(lock)));

    const ScopedVariable runtime("XDG_RUNTIME_DIR", foreignRuntime.constData());
    const ScopedVariable temp("TMPDIR", shared.constData());
    std::optional<TSingleInstance> running;
    running.emplace(kName);
    EXPECT_TRUE(running->Acquired()) << "the other user's lock does not stop this user's start";
    running->ServeFrontRequests();
    QSignalSpy handed(running->FrontServer(), &TFrontRequestServer::FileHandedOver);
    const QString file = QStringLiteral("/home/victim/saves/avsave03.dat");
    const pid_t later = fork();
    if (later == 0) {
        TSingleInstance second(kName);
        _exit(!second.Acquired() && second.AskRunningCopyToFront(10000, file) ? 0 : 1);
    }
    EXPECT_EQ(ExitStatusOf(later), 0) << "the later copy reached this copy";
    ASSERT_EQ(handed.count(), 1);
    EXPECT_EQ(handed.first().first().toString(), file);
    running.reset();
    EXPECT_EQ(StopForeignListener(), 0) << "bytes the other user's socket received";
}

}  // namespace
}  // namespace arcsaga::test

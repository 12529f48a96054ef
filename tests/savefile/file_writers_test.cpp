// Tests of the look through the process table for other programs that hold a file open for
// writing: which opens count, under which name and process id, and whose processes are seen.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "held_open.h"
#include "savefile/file_paths.h"
#include "savefile/file_writers.h"
#include "patch/save_files.h"

namespace arcsaga {

bool operator==(const TFileWriter& a, const TFileWriter& b)
{
    return a.program == b.program && a.pid == b.pid;
}
void PrintTo(const TFileWriter& writer, std::ostream* os)
{
    *os << writer.program << " (PID " << writer.pid << ")";
}

}  // namespace arcsaga

namespace arcsaga::test {
namespace {

std::vector<TFileWriter> WritersOf(const std::string& path)
{
    const struct stat file = StatPath(path);
    return OtherWritersOf(file.st_dev, file.st_ino);
}

struct OpenCase {
    const char* name;
    int flags;          // of the other program's open
    const char* which;  // the name it opens: "save", "link" (a hard link of it) or "other" (another file)
    bool listed;        // whether it holds the save for writing
};
void PrintTo(const OpenCase& c, std::ostream* os)
{
    *os << c.name;
}

class OpenKindTest : public ::testing::TestWithParam<OpenCase> {
protected:
    TempFolder folder;
};

// Catches a look that takes a reader for a writer (a file indexer would stop every change), that
// misses a writer by its open mode or a hard link's other name, or that matches another file.
TEST_P(OpenKindTest, OnlyAnOpenForWritingOfTheSameFileCounts)
{
    const OpenCase& c = GetParam();
    const std::string save = folder.File("avsave01.dat");
    WriteBytes(save, Bytes(64, 0x11));
    ASSERT_EQ(::link(save.c_str(), folder.File("link.dat").c_str()), 0);
    WriteBytes(folder.File("other.dat"), Bytes(64, 0x22));

    THeldOpen game(
        folder.File(std::string(c.which) == "save" ? "avsave01.dat" : std::string(c.which) + ".dat"),
        c.flags);

    const std::vector<TFileWriter> expected =
        c.listed ? std::vector<TFileWriter>{{"wineserver", game.pid()}} : std::vector<TFileWriter>{};
    EXPECT_EQ(WritersOf(save), expected);
}

INSTANTIATE_TEST_SUITE_P(Opens, OpenKindTest,
                         ::testing::Values(OpenCase{"ReadOnly", O_RDONLY, "save", false},
                                           OpenCase{"PathOnly", O_PATH, "save", false},
                                           OpenCase{"WriteOnly", O_WRONLY, "save", true},
                                           OpenCase{"ReadWrite", O_RDWR, "save", true},
                                           OpenCase{"Appending", O_WRONLY | O_APPEND, "save", true},
                                           OpenCase{"ReadWriteThroughAHardLink", O_RDWR, "link", true},
                                           OpenCase{"ReadOnlyThroughAHardLink", O_RDONLY, "link", false},
                                           OpenCase{"ReadWriteOfAnotherFile", O_RDWR, "other", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Catches a look that counts the program's own descriptors (its own locked stream would make
// every change fail) and one that stops at the first writer or lists one twice.
TEST(FileWriters, OwnDescriptorsAreLeftOutAndEveryOtherWriterIsNamedOnce)
{
    TempFolder folder;
    const std::string save = folder.File("avsave01.dat");
    WriteBytes(save, Bytes(64, 0x11));
    const int own = ::open(save.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(own, 0);
    EXPECT_EQ(WritersOf(save), std::vector<TFileWriter>{});

    THeldOpen server(save, O_RDWR, "wineserver");
    THeldOpen game(save, O_WRONLY, "game.exe");
    std::vector<TFileWriter> expected = {{"wineserver", server.pid()}, {"game.exe", game.pid()}};
    if (game.pid() < server.pid())
        std::swap(expected[0], expected[1]);
    EXPECT_EQ(WritersOf(save), expected) << "both, in process-id order";
    ::close(own);

    game.Release();
    EXPECT_EQ(WritersOf(save), (std::vector<TFileWriter>{{"wineserver", server.pid()}}))
        << "a program that closed the file no longer counts";
}

// A program started as `started` (its argv[0]) from an executable file named `file`, holding the
// save open for reading and writing; its name in the look.
struct NameCase {
    const char* name;
    const char* file;
    const char* started;
    const char* shown;
};
void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProgramNameTest : public ::testing::TestWithParam<NameCase> {};

// The kernel keeps 15 bytes of a process's name: catches a line that names a Windows game
// 「ArcvaleSagaMile」 instead of its whole .exe name, and one that takes an unrelated argv[0].
TEST_P(ProgramNameTest, AProgramIsNamedWholeWhereTheKernelCutItsName)
{
    const NameCase& c = GetParam();
    TempFolder folder;
    const std::string save = folder.File("avsave01.dat");
    WriteBytes(save, Bytes(64, 0x11));
    const std::string program = folder.File(c.file);
    const std::string sleep = IsRegularFile("/bin/sleep") ? "/bin/sleep" : "/usr/bin/sleep";
    std::filesystem::copy_file(sleep, program);
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Open without close-on-exec: the program started next holds the save.
        if (::open(save.c_str(), O_RDWR) < 0)
            ::_exit(3);
        char* const arguments[] = {const_cast<char*>(c.started), const_cast<char*>("600"), nullptr};
        ::execv(program.c_str(), arguments);
        ::_exit(4);
    }
    // Until the child runs the program: its name is then the program file's, cut to 15 bytes.
    const std::string comm = std::string(c.file).substr(0, 15);
    std::vector<TFileWriter> seen;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         std::chrono::steady_clock::now() < until;) {
        std::ifstream in("/proc/" + std::to_string(child) + "/comm");
        std::string now;
        std::getline(in, now);
        if (now == comm) {
            seen = WritersOf(save);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    EXPECT_EQ(seen, (std::vector<TFileWriter>{{c.shown, child}}));
}

INSTANTIATE_TEST_SUITE_P(
    Names, ProgramNameTest,
    ::testing::Values(NameCase{"ShortNameAsItIs", "wineserver", "/usr/bin/wineserver", "wineserver"},
                      NameCase{"LongNameFromAUnixPath", "ArcvaleSagaMilena.exe",
                               "/opt/games/ArcvaleSagaMilena.exe", "ArcvaleSagaMilena.exe"},
                      NameCase{"LongNameFromAWindowsPath", "ArcvaleSagaMilena.exe",
                               "C:\\Games\\ArcvaleSaga\\ArcvaleSagaMilena.exe", "ArcvaleSagaMilena.exe"},
                      NameCase{"CutNameKeptBesideAnUnrelatedStart", "ArcvaleSagaMilena.exe", "launcher",
                               "ArcvaleSagaMile"}),
    [](const auto& info) { return std::string(info.param.name); });

// A process of another user cannot be inspected: the look passes it over without failing, and
// still sees the user's own. (Run as root, which can be both users; skipped otherwise.)
TEST(FileWriters, AnotherUsersProcessIsPassedOverAndTheUsersOwnIsSeen)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to hold the file as one user and look as another";
    TempFolder shared("/tmp");
    ASSERT_EQ(::chmod(shared.path().c_str(), 0755), 0);
    const std::string save = shared.File("avsave01.dat");
    WriteBytes(save, Bytes(64, 0x11));
    ASSERT_EQ(::chmod(save.c_str(), 0666), 0);
    const struct stat file = StatPath(save);

    THeldOpen rootsGame(save, O_RDWR, "rootgame");
    // The user's own game: a process of the unprivileged user that may be inspected (a process
    // that changed its user is closed to inspection until it says otherwise).
    THeldByChild usersGame(
        [&] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                return false;
            ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
            ::prctl(PR_SET_NAME, "usersgame", 0, 0, 0);
            return ::open(save.c_str(), O_RDWR | O_CLOEXEC) >= 0;
        },
        "open " + save + " as another user");
    const pid_t own = usersGame.pid();

    const pid_t looker = ::fork();
    ASSERT_GE(looker, 0);
    if (looker == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(90);
        const std::vector<TFileWriter> seen = OtherWritersOf(file.st_dev, file.st_ino);
        if (seen.size() != 1)
            ::_exit(10 + static_cast<int>(std::min<std::size_t>(seen.size(), 9)));
        ::_exit(seen[0].pid == own && seen[0].program == "usersgame" ? 0 : 20);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(looker, &status, 0), looker);
    usersGame.Release();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 + n: n writers seen instead of the user's own one; 20: another "
                                         "one seen; 90: no unprivileged identity";
    EXPECT_EQ(WritersOf(save), (std::vector<TFileWriter>{{"rootgame", rootsGame.pid()}}))
        << "root sees the other user's game (the user's own has ended)";
}

}  // namespace
}  // namespace arcsaga::test

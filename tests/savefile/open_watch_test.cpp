// Tests of the watch for opens of a save: which acts of another program it tells, under which
// names, and that it tells each open once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "held_open.h"
#include "patch/save_files.h"
#include "savefile/file_paths.h"
#include "savefile/file_stream.h"
#include "savefile/open_watch.h"

namespace arcsaga::test {
namespace {

struct WatchCase {
    const char* name;
    const char* which;  // the name another program opens: "save", "link" (a hard link of it),
                        // "symlink" (a symbolic link to it), "other" (another file), or "" for none
    int flags;          // of its open
    bool told;          // whether the watch tells an open
};
void PrintTo(const WatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class OpenWatchTest : public ::testing::TestWithParam<WatchCase> {
protected:
    TempFolder folder;
};

// Catches a watch on the save's name instead of its file (an open through another name goes
// untold, and the look for writers is skipped before a write), one that misses opens for
// reading and writing, and one that takes another file's open in the folder for the save's.
TEST_P(OpenWatchTest, TellsAnOpenOfTheSaveUnderAnyName)
{
    const WatchCase& c = GetParam();
    const std::string save = folder.File("avsave01.dat");
    WriteBytes(save, Bytes(64, 0x11));
    ASSERT_EQ(::link(save.c_str(), folder.File("link.dat").c_str()), 0);
    ASSERT_EQ(::symlink(save.c_str(), folder.File("symlink.dat").c_str()), 0);
    WriteBytes(folder.File("other.dat"), Bytes(64, 0x22));
    TFileStream file(save, TFileStream::Mode::OpenReadWrite);
    TOpenWatch watch(file);
    // Looks that open nothing are not opens.
    StatPath(save);
    NamesInFolder(folder.path());

    std::unique_ptr<THeldOpen> game;
    const std::string which = c.which;
    if (!which.empty())
        game = std::make_unique<THeldOpen>(which == "save" ? save : folder.File(which + ".dat"), c.flags);

    EXPECT_EQ(watch.OpenedSinceAsked(), c.told);
    EXPECT_FALSE(watch.OpenedSinceAsked()) << "each open is told once";
}

INSTANTIATE_TEST_SUITE_P(Opens, OpenWatchTest,
                         ::testing::Values(WatchCase{"NoOpen", "", 0, false},
                                           WatchCase{"ForReading", "save", O_RDONLY, true},
                                           WatchCase{"ForWriting", "save", O_WRONLY, true},
                                           WatchCase{"ThroughAHardLink", "link", O_RDWR, true},
                                           WatchCase{"ThroughASymbolicLink", "symlink", O_RDWR, true},
                                           WatchCase{"AnotherFile", "other", O_RDWR, false}),
                         [](const ::testing::TestParamInfo<WatchCase>& info) {
                             return std::string(info.param.name);
                         });

// A watch on a file that is not open cannot tell anything: it says that the file was opened,
// so that the look it would spare is made.
TEST(OpenWatchOfAClosedFileTest, AlwaysSaysOpened)
{
    TempFolder folder;
    const std::string save = folder.File("avsave01.dat");
    WriteBytes(save, Bytes(64, 0x11));
    TFileStream file(save, TFileStream::Mode::OpenReadWrite);
    file.Close();
    TOpenWatch watch(file);

    EXPECT_TRUE(watch.OpenedSinceAsked());
    EXPECT_TRUE(watch.OpenedSinceAsked());
}

}  // namespace
}  // namespace arcsaga::test

// The search on its thread: what it found is there to read at once, a folder whose reads never
// return (a dead network mount) holds back no window and no end of the program, and the lines of
// `--saves`.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>

#include <condition_variable>
#include <fstream>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <sstream>
#include <thread>

#include "fake_home.h"
#include "hanging_folder_reader.h"
#include "launchers/save_listing.h"
#include "launchers/save_search.h"

namespace arcsaga::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SaveSearchTest : public FakeHome {};

// Waits up to ten seconds for the condition.
template <class Condition>
bool WaitFor(Condition condition)
{
    for (int i = 0; i < 1000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

// The search stuck in a folder: the saves of the places before it are there, newest first, the
// view says it is not finished, and the end of the search object returns (the stuck thread is left
// to the end of the program). Let go, the thread finishes its work on what it shares.
TEST_F(SaveSearchTest, AFolderThatNeverAnswersHoldsBackNothingFoundBefore)
{
    const fs::path steam = Home(".local/share/Steam");
    const fs::path older = Save(ProtonPrefix(steam / "steamapps/compatdata/2280/pfx") /
                                    "drive_c/users/steamuser/Documents/ARCVALE/avsave01.dat",
                                60);
    const fs::path newer = Save(steam / "steamapps/common/ARCVALE SAGA/avsave02.dat", 10);
    const fs::path hanging = Home(".wine/drive_c");
    Prefix(Home(".wine"));
    Save(hanging / "ARCVALE/avsave03.dat");
    auto reader = std::make_shared<HangingFolderReader>(hanging);

    auto search = std::make_unique<TSaveSearch>(places_, reader);
    ASSERT_TRUE(reader->WaitUntilReached());
    const TFoundSavesView view = search->View();
    EXPECT_FALSE(view.finished);
    ASSERT_EQ(view.saves.size(), 2u);
    EXPECT_EQ(view.saves[0].file, newer) << "newest first";
    EXPECT_EQ(view.saves[1].file, older);
    EXPECT_EQ(view.places.size(), 3u) << "every place is known before the walk";

    const auto before = std::chrono::steady_clock::now();
    search.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s) << "the end never waits for the stuck read";
    reader->Release();  // the thread ends on the state it shares, after its owner is gone
}

// Asked to stop, the search ends at its next folder with what it found.
TEST_F(SaveSearchTest, StopsWhenAsked)
{
    const fs::path hanging = Home(".wine/drive_c/Program Files");
    Prefix(Home(".wine"));
    Save(Home(".wine/drive_c/ARCVALE/avsave01.dat"));
    Save(Home(".wine/drive_c/ProgramData/ARCVALE/avsave02.dat"));
    auto reader = std::make_shared<HangingFolderReader>(hanging);
    TSaveSearch search(places_, reader);
    ASSERT_TRUE(reader->WaitUntilReached());
    search.Stop();
    reader->Release();
    for (int i = 0; i < 500 && !search.View().finished; ++i) std::this_thread::sleep_for(10ms);
    const TFoundSavesView view = search.View();
    EXPECT_TRUE(view.finished);
    ASSERT_EQ(view.saves.size(), 1u) << "nothing read after the stop";
    EXPECT_EQ(view.saves[0].file.filename(), "avsave01.dat");
}

#ifdef ARCSAGA_UNANSWERING_MOUNT
// A real mount that never answers a listing (tests/launchers/unanswering_mount.cpp), mounted in the
// home folder, which Wine links the user's Documents to: the search is held there for good.
class UnansweringMount {
public:
    explicit UnansweringMount(const fs::path& at) : at_(at)
    {
        fs::create_directories(at);
        char* arguments[] = {const_cast<char*>(ARCSAGA_UNANSWERING_MOUNT), const_cast<char*>(at.c_str()),
                             nullptr};
        if (::posix_spawn(&pid_, ARCSAGA_UNANSWERING_MOUNT, nullptr, nullptr, arguments, environ) != 0)
            pid_ = -1;
        for (int i = 0; i < 500 && pid_ > 0 && !Mounted(); ++i) std::this_thread::sleep_for(10ms);
    }
    // Ends the file system: its unanswered reads fail at once, and the mount goes.
    ~UnansweringMount()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool Mounted() const
    {
        std::ifstream mounts("/proc/self/mounts");
        std::string device, point;
        std::string rest;
        while (mounts >> device >> point && std::getline(mounts, rest)) {
            if (point == at_.native())
                return true;
        }
        return false;
    }

private:
    fs::path at_;
    pid_t pid_ = -1;
};

// On a real dead mount: what was found before it is there at once, the search's end does not wait
// for it, and once the mount is gone the search finishes on its own.
TEST_F(SaveSearchTest, ARealMountThatNeverAnswersHoldsBackNothingFoundBefore)
{
    const fs::path proton = Save(ProtonPrefix(Home(".local/share/Steam/steamapps/compatdata/2280/pfx")) /
                                     "drive_c/users/steamuser/Documents/ARCVALE/avsave01.dat",
                                 10);
    const fs::path wine = Save(Prefix(Home(".wine")) / "drive_c/ARCVALE/avsave02.dat", 20);
    std::optional<UnansweringMount> mount(std::in_place, Home("Network"));
    if (!mount->Mounted())
        GTEST_SKIP() << "FUSE cannot be mounted here (no /dev/fuse, or no right to mount)";
    auto search = std::make_unique<TSaveSearch>(places_, std::make_shared<TDiskFolderReader>());
    TFoundSavesView view;
    for (int i = 0; i < 1000 && (view = search->View()).saves.size() < 2; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(view.saves.size(), 2u);
    EXPECT_EQ(view.saves[0].file, proton);
    EXPECT_EQ(view.saves[1].file, wine);
    std::this_thread::sleep_for(200ms);  // the walk goes on into the home folder and the mount
    EXPECT_FALSE(search->View().finished) << "held in the mount's listing";
    mount.reset();
    EXPECT_TRUE(WaitFor([&] { return search->View().finished; }))
        << "the held listing failed when the mount ended";
    const auto before = std::chrono::steady_clock::now();
    search.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
}
#endif

TEST(SaveListing, WritesOneTabSeparatedLinePerSaveNewestFirst)
{
    ASSERT_EQ(::setenv("TZ", "Asia/Tokyo", 1), 0);
    ::tzset();
    using std::chrono::sys_days;
    using namespace std::chrono;
    const auto at = [](int hour) {
        return system_clock::time_point(sys_days(2026y / 12 / 21) + hours(hour));
    };
    TFoundSavesView view;
    view.saves = {
        {"/home/me/.wine/drive_c/ARCVALE/avsave01.dat", at(5), "Wine", "~/.wine"},
        {"/home/me/odd\tname\\x/avsave02.dat", at(3), "Lutris", "arc"},
        {fs::path(std::string("/mnt/\xE3\x81\x82\xFF/avsave03.dat")), at(1), "Steam", "Proton 2280"},
    };
    std::ostringstream out;
    EXPECT_EQ(PrintSaves(out, view), 0);
    EXPECT_EQ(out.str(),
              "2026-12-21T14:00:00+09:00\tWine\t~/.wine\t/home/me/.wine/drive_c/ARCVALE/avsave01.dat\n"
              "2026-12-21T12:00:00+09:00\tLutris\tarc\t/home/me/odd\\tname\\\\x/avsave02.dat\n"
              "2026-12-21T10:00:00+09:00\tSteam\tProton 2280\t/mnt/\xE3\x81\x82\xFF/avsave03.dat\n")
        << "bytes of a name that is no UTF-8 stay as they are";
    EXPECT_EQ(IsoLocalTime(at(0)), "2026-12-21T09:00:00+09:00");
    ASSERT_EQ(::setenv("TZ", "America/St_Johns", 1), 0);  // a half-hour offset west of Greenwich
    ::tzset();
    EXPECT_EQ(IsoLocalTime(at(0)), "2026-12-20T20:30:00-03:30");
    ::unsetenv("TZ");
    ::tzset();

    std::ostringstream none;
    EXPECT_EQ(PrintSaves(none, TFoundSavesView{}), 1);
    EXPECT_EQ(none.str(), "");
}

TEST(FoundSaves, KeepsNewestFirstAndNamesTheNewestFolders)
{
    using namespace std::chrono;
    const system_clock::time_point t0 = system_clock::now();
    TFoundSaves found;
    found.Add({"/a/avsave01.dat", t0 - 3min, "Wine", "a"});
    found.Add({"/b/avsave01.dat", t0 - 1min, "Wine", "b"});
    found.Add({"/a/avsave02.dat", t0, "Wine", "a"});
    found.Add({"/c/avsave01.dat", t0 - 2min, "Wine", "c"});
    found.Add({"/b/avsave00.dat", t0 - 1min, "Wine", "b"});  // same moment: by path
    const TFoundSavesView view = found.View();
    std::vector<fs::path> files;
    for (const TFoundSave& save : view.saves) files.push_back(save.file);
    EXPECT_EQ(files, (std::vector<fs::path>{"/a/avsave02.dat", "/b/avsave00.dat", "/b/avsave01.dat",
                                            "/c/avsave01.dat", "/a/avsave01.dat"}));
    EXPECT_EQ(NewestSaveFolders(view.saves, 20), (std::vector<fs::path>{"/a", "/b", "/c"}));
    EXPECT_EQ(NewestSaveFolders(view.saves, 2), (std::vector<fs::path>{"/a", "/b"}));
    EXPECT_GT(found.Version(), 0u);
}

}  // namespace
}  // namespace arcsaga::test

// A temporary folder standing for a user's home, with the launchers' files written into it as
// those programs write them, and a place outside it for other disks.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "launchers/save_places.h"

namespace arcsaga::test {

// The folders and the files' writers; the folder is removed with the object.
class FakeHomeFiles {
public:
    FakeHomeFiles()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "arcsaga-home-XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = std::filesystem::canonical(pattern);
        places_.home = root_ / "home";
        places_.dataHome = places_.home / ".local/share";
        places_.configHome = places_.home / ".config";
        std::filesystem::create_directories(places_.home);
    }
    ~FakeHomeFiles()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    FakeHomeFiles(const FakeHomeFiles&) = delete;
    FakeHomeFiles& operator=(const FakeHomeFiles&) = delete;

    std::filesystem::path Home(const std::filesystem::path& relative = {}) const
    {
        return relative.empty() ? places_.home : places_.home / relative;
    }
    std::filesystem::path Disk(const std::filesystem::path& relative) const
    {
        return root_ / "disk" / relative;
    }

    const TSavePlaces& SavePlaces() const { return places_; }

    // A file with the given bytes, its folders made.
    static std::filesystem::path File(const std::filesystem::path& path, const std::string& bytes = "save")
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A save written minutesAgo minutes ago.
    static std::filesystem::path Save(const std::filesystem::path& path, int minutesAgo = 0)
    {
        File(path);
        std::filesystem::last_write_time(
            path, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
        return path;
    }
    static std::filesystem::path Link(const std::filesystem::path& target, const std::filesystem::path& at)
    {
        std::filesystem::create_directories(at.parent_path());
        std::filesystem::create_directory_symlink(target, at);
        return at;
    }
    // A prefix laid out as Wine's `wineboot -i` makes it (tests/fixtures/launchers/wineboot_prefix.txt),
    // for the user player, the user's folders linked to the home folder as Wine links them.
    std::filesystem::path Prefix(const std::filesystem::path& prefix) const
    {
        return MadePrefix(prefix, "player", true);
    }
    // A prefix as Proton keeps it: the same layout for its user steamuser, whose folders are
    // folders of the prefix.
    std::filesystem::path ProtonPrefix(const std::filesystem::path& prefix) const
    {
        return MadePrefix(prefix, "steamuser", false);
    }

private:
    std::filesystem::path MadePrefix(const std::filesystem::path& prefix, const std::string& user,
                                     bool linked) const
    {
        std::ifstream layout(std::string(ARCSAGA_SOURCE_DIR) +
                             "/tests/fixtures/launchers/wineboot_prefix.txt");
        EXPECT_TRUE(layout) << "the prefix's layout";
        std::string line;
        while (std::getline(layout, line)) {
            if (line.size() < 3 || line[0] == '#')
                continue;
            std::string entry = line.substr(2);
            if (const std::size_t at = entry.find("users/player"); at != std::string::npos)
                entry.replace(at + 6, 6, user);
            if (line[0] == 'l' && !linked && entry.rfind("drive_c/users/", 0) == 0) {
                std::filesystem::create_directories(prefix / entry.substr(0, entry.find(" -> ")));
            } else if (line[0] == 'd') {
                std::filesystem::create_directories(prefix / entry);
            } else if (line[0] == 'f') {
                File(prefix / entry, "wine");
            } else if (line[0] == 'l') {
                const std::size_t arrow = entry.find(" -> ");
                std::string target = entry.substr(arrow + 4);
                if (target == "$HOME")
                    target = places_.home.string();
                const std::filesystem::path at = prefix / entry.substr(0, arrow);
                std::filesystem::create_directories(at.parent_path());
                std::filesystem::create_symlink(target, at);
            }
        }
        return prefix;
    }

protected:
    std::filesystem::path root_;
    TSavePlaces places_;
};

class FakeHome : public ::testing::Test, public FakeHomeFiles {};

}  // namespace arcsaga::test

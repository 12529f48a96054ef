// A folder reader for tests: the disk, except one folder whose listing never returns until the
// test lets it go.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <vector>

#include "launchers/folder_reader.h"

namespace arcsaga::test {

// The disk, except one folder whose listing never returns until the test lets it go (a FUSE
// mount that stopped answering, which a test cannot make on every machine).
class HangingFolderReader : public TFolderReader {
public:
    explicit HangingFolderReader(std::filesystem::path hanging) : hanging_(std::move(hanging)) {}
    std::vector<TFolderEntry> Entries(const std::filesystem::path& folder) override
    {
        if (folder == hanging_) {
            std::unique_lock lock(mutex_);
            reached_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
        }
        return disk_.Entries(folder);
    }
    bool WaitUntilReached()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return reached_; });
    }
    void Release()
    {
        const std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    TDiskFolderReader disk_;
    std::filesystem::path hanging_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool reached_ = false;
    bool released_ = false;
};

}  // namespace arcsaga::test

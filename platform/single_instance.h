// The single-instance guard "AppMutex": a lock file of this program's own in the user's runtime folder.
#pragma once

#include <QString>
#include <memory>
#include <stdexcept>

namespace arcsaga {

class TFrontRequestServer;

// The guard could not be set up at all (not: another copy holds it).
class ESingleInstanceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TSingleInstance {
public:
    // Takes the lock named after `name` for the life of this object, in `folder` (when empty, a
    // folder of this user's alone, see ChooseRuntimeFolder). The lock is a kernel lock (flock) on the lock
    // file, which the kernel releases when its process ends however it ends: only a running copy holds it. A
    // file without a live holder (left by a crashed copy, empty, unreadable, naming a process that is gone or
    // not ours) is taken over, and so is a file of another user. The holder writes its process id and program
    // name into the file. Throws ESingleInstanceError when the lock file cannot be made, or no private folder
    // can be had for it.
    explicit TSingleInstance(const QString& name = QStringLiteral("AppMutex"),
                             const QString& folder = QString());
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // False when another running copy of the program holds the lock.
    bool Acquired() const { return fd_ >= 0; }

    // In the copy that holds the lock: from now on a later copy's request brings this copy's
    // window to the front.
    void ServeFrontRequests();
    // In a copy that does not: asks the running copy to bring its window to the front, and to
    // take the file when one is given, waiting at most waitMs for its answer. True when it
    // answered.
    bool AskRunningCopyToFront(int waitMs = 2000, const QString& file = {}) const;
    // The listener ServeFrontRequests started, or null.
    TFrontRequestServer* FrontServer() const { return server_.get(); }

    // The lock file for a name: "<folder>/arcsaga-patch-<name>.lock".
    static QString LockPath(const QString& name, const QString& folder = QString());
    // The local socket the holder listens on: "<folder>/arcsaga-patch-<name>.socket".
    static QString ChannelPath(const QString& name, const QString& folder = QString());

private:
    QString path_;
    QString channel_;
    int fd_ = -1;
    std::unique_ptr<TFrontRequestServer> server_;
};

}  // namespace arcsaga

// The single-instance guard "AppMutex": a lock file of this program's own in the user's runtime folder.
#pragma once

#include <QString>
#include <memory>
#include <stdexcept>

class QLockFile;

namespace arcsaga {

// The guard could not be set up at all (not: another copy holds it).
class ESingleInstanceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TSingleInstance {
public:
    // Takes the lock named after `name` for the life of this object, in `folder` (the user's
    // runtime folder when empty). A lock left by a copy that crashed is taken over. Throws
    // ESingleInstanceError when the lock file cannot be made.
    explicit TSingleInstance(const QString& name = QStringLiteral("AppMutex"),
                             const QString& folder = QString());
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // False when another running copy of the program holds the lock.
    bool Acquired() const { return acquired_; }

    // The lock file for a name: "<folder>/arcsaga-patch-<name>.lock".
    static QString LockPath(const QString& name, const QString& folder = QString());

private:
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = false;
};

}  // namespace arcsaga

// The single-instance guard on a lock file with a kernel lock (flock), held for the process's life.
#include "platform/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/front_request.h"
#include "platform/os_error_text.h"
#include "platform/runtime_folder.h"

namespace arcsaga {

namespace {

// Two starts at the same moment may each replace a lock file the other is looking at; a few
// rounds settle it.
constexpr int kAttempts = 5;

// The folder given, else a private one of this user's: never a shared folder, where another
// user could hold the lock first or listen in place of the running copy.
QString Folder(const QString& folder)
{
    if (!folder.isEmpty())
        return folder;
    const TRuntimeFolder chosen = ChooseRuntimeFolder(RuntimePlacesOfThisProcess());
    if (chosen.path.isEmpty())
        throw ESingleInstanceError(QStringLiteral("多重起動防止のロックを置くフォルダがありません: %1")
                                       .arg(chosen.problem)
                                       .toStdString());
    return chosen.path;
}

[[noreturn]] void Fail(const QString& path, int error)
{
    throw ESingleInstanceError(QStringLiteral("多重起動防止のロック %1 を作成できません: %2")
                                   .arg(QDir::toNativeSeparators(path), OsErrorText(error))
                                   .toStdString());
}

// Whether the file at the path is still the one open as fd (a copy that took over a foreign
// file may have replaced it between our open and our lock).
bool StillAtPath(int fd, const QByteArray& path)
{
    struct stat open {};
    struct stat named {};
    return fstat(fd, &open) == 0 && lstat(path.constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// A lock file this user cannot open or that is not this user's (a copy run by another user with
// this user's runtime folder, or a link) holds no lock of a copy of ours: it is removed.
bool RemoveForeign(const QByteArray& path)
{
    struct stat st {};
    if (lstat(path.constData(), &st) != 0)
        return errno == ENOENT;  // gone already: try again
    if (S_ISREG(st.st_mode) && st.st_uid == geteuid())
        return false;  // our own file that still cannot be opened: a real error
    return unlink(path.constData()) == 0;
}

// What the holder writes into the file: its process id and program name, one per line.
QByteArray HolderText()
{
    const QString program = QCoreApplication::instance() != nullptr ? QCoreApplication::applicationName()
                                                                    : QStringLiteral("arcsaga-patch");
    return QByteArray::number(static_cast<qint64>(getpid())) + '\n' + program.toUtf8() + '\n';
}

}  // namespace

QString TSingleInstance::LockPath(const QString& name, const QString& folder)
{
    return Folder(folder) + QStringLiteral("/arcsaga-patch-%1.lock").arg(name);
}

QString TSingleInstance::ChannelPath(const QString& name, const QString& folder)
{
    return Folder(folder) + QStringLiteral("/arcsaga-patch-%1.socket").arg(name);
}

TSingleInstance::TSingleInstance(const QString& name, const QString& folder)
{
    const QString where = Folder(folder);  // chosen once, for the lock and the socket alike
    path_ = LockPath(name, where);
    channel_ = ChannelPath(name, where);
    const QByteArray path = QFile::encodeName(path_);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            const int error = errno;
            if ((error == EACCES || error == EPERM || error == ELOOP) && RemoveForeign(path))
                continue;
            Fail(path_, error);
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            close(fd);
            if (error == EWOULDBLOCK)
                return;  // a running copy holds it
            Fail(path_, error);
        }
        if (!StillAtPath(fd, path)) {
            close(fd);
            continue;
        }
        // Ours now, whatever the file held before.
        const QByteArray text = HolderText();
        const auto size = static_cast<size_t>(text.size());
        if (ftruncate(fd, 0) != 0 || pwrite(fd, text.constData(), size, 0) != static_cast<ssize_t>(size)) {
            const int error = errno;
            close(fd);
            Fail(path_, error);
        }
        fd_ = fd;
        return;
    }
    Fail(path_, EAGAIN);
}

TSingleInstance::~TSingleInstance()
{
    server_.reset();
    if (fd_ >= 0) {
        // Removed while still locked, so no later copy can lock the file being left.
        unlink(QFile::encodeName(path_).constData());
        close(fd_);
    }
}

void TSingleInstance::ServeFrontRequests()
{
    if (Acquired() && !server_)
        server_ = std::make_unique<TFrontRequestServer>(channel_);
}

bool TSingleInstance::AskRunningCopyToFront(int waitMs, const QString& file) const
{
    return RequestFront(channel_, waitMs, file);
}

}  // namespace arcsaga

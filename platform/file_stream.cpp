// The POSIX file stream: open with an exclusive advisory lock, size, seek, read, write, fsync.
#include "platform/file_stream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace arcsaga {

namespace {

[[noreturn]] void Fail(const char* action, const std::string& path, int code) {
    const std::string reason = (code == EWOULDBLOCK) ? "locked by another program" : std::strerror(code);
    throw EFileStreamError(std::string("cannot ") + action + " \"" + path + "\": " + reason, code);
}

[[noreturn]] void FailWith(const char* action, const std::string& path, const char* reason) {
    throw EFileStreamError(std::string("cannot ") + action + " \"" + path + "\": " + reason);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

TFileStream::TFileStream(const std::string& path, Mode mode, mode_t permissions) : path_(path) {
    const bool create = mode == Mode::CreateNew;
    const int flags = create ? (O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC) : (O_RDWR | O_CLOEXEC);
    int fd;
    do {
        fd = ::open(path.c_str(), flags, permissions);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) Fail("open", path, errno);

    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    // The umask narrows the mode given to open; a new file must carry exactly the permissions asked.
    if (result == 0 && create) result = ::fchmod(fd, permissions);
    if (result != 0) {
        const int code = errno;
        ::close(fd);
        if (create) ::unlink(path.c_str());  // do not leave behind a file this open created
        Fail("open", path, code);
    }
    fd_ = fd;
}

TFileStream::~TFileStream() {
    // A destructor cannot report: a caller that cares about the result calls Close first.
    if (fd_ >= 0) ::close(fd_);
}

int TFileStream::Descriptor(const char* action) const {
    if (fd_ < 0) FailWith(action, path_, "the file is not open");
    return fd_;
}

struct stat TFileStream::Stat() const {
    struct stat st {};
    if (::fstat(Descriptor("examine"), &st) != 0) Fail("examine", path_, errno);
    return st;
}

std::int64_t TFileStream::Size() const { return static_cast<std::int64_t>(Stat().st_size); }

void TFileStream::Seek(std::int64_t position) {
    if (::lseek(Descriptor("seek in"), static_cast<off_t>(position), SEEK_SET) < 0) {
        Fail("seek in", path_, errno);
    }
}

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
    const int fd = Descriptor("read");
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("read", path_, errno);
        }
        if (n == 0) break;  // end of file
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::size_t TFileStream::Write(const void* buffer, std::size_t count) {
    const int fd = Descriptor("write");
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("write", path_, errno);
        }
        if (n == 0) FailWith("write", path_, "the system wrote nothing");
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void TFileStream::Flush() {
    if (::fsync(Descriptor("flush")) != 0) Fail("flush", path_, errno);
}

void TFileStream::Close() {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;  // the descriptor is gone after close even when close reports an error
    if (::close(fd) != 0) Fail("close", path_, errno);
}

TPathKind KindOfPath(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return TPathKind::Missing;
    return S_ISREG(st.st_mode) ? TPathKind::Regular : TPathKind::Other;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

struct stat StatPath(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) Fail("examine", path, errno);
    return st;
}

void RenameFile(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) Fail("rename", from + "\" to \"" + to, errno);
}

void RemoveFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0) Fail("remove", path, errno);
}

void SyncFolderOf(const std::string& path) {
    const std::string folder = FolderOf(path);
    int fd;
    do {
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) Fail("open folder", folder, errno);
    const int result = ::fsync(fd);
    const int code = errno;
    ::close(fd);
    if (result != 0) Fail("flush folder", folder, code);
}

}  // namespace arcsaga

// The temporary folder, the plain read-back-up-flush sequence the whole run is compared with, and
// the sparse file of the first-paint probe.
#include "bench/bench_files.h"

#include <algorithm>
#include <cstring>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "bench/bench_buffers.h"

namespace arcsaga::bench {

namespace {

// Wraps the POSIX calls with which the benchmarks make, read and compare files and control what
// the page cache holds. Functions that open files hold the descriptors in TFd, so these are closed
// on every way out, exceptions included. Calls that report failure through errno end in
// ThrowErrno, which turns it into a std::system_error naming the operation. The read and write
// loops work with explicit offsets, carry on after short transfers and repeat a call that a signal
// interrupted.
[[noreturn]] void ThrowErrno(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// Closes a descriptor when it goes out of scope.
struct TFd {
    explicit TFd(int value) : fd(value) {}
    ~TFd()
    {
        // A failed open leaves -1 here, and the callers throw after constructing the object, so
        // there may be nothing to close.
        if (fd >= 0)
            ::close(fd);
    }
    // A copy would close the same descriptor twice, and by then the number might belong to another
    // file.
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int fd;
};

void WriteAll(int fd, const std::uint8_t* data, std::size_t size, off_t at, const std::string& path)
{
    // pwrite may write less than asked: if 6 of 10 bytes go out, the next round writes the
    // remaining 4 at at + 6.
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, at + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno("write " + path);
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

TTempFolder::TTempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "arcsaga-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs a writable, null-terminated copy of the
    // pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr)
        ThrowErrno("mkdtemp " + pattern);
    path_ = name.data();
}

TTempFolder::~TTempFolder()
{
    std::error_code ignored;  // a folder that cannot be removed is left behind, nothing more
    // The overload taking an error code reports failure without throwing, which matters in a
    // destructor.
    std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    TFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    if (file.fd < 0)
        ThrowErrno("create " + path);
    WriteAll(file.fd, data, size, 0, path);
    // Waits until the data is on the disk, so that its writing does not run on into a later
    // measurement.
    if (::fsync(file.fd) != 0)
        ThrowErrno("fsync " + path);
}

void ReadOnceBackUpOnce(const std::string& path, const std::string& backupPath)
{
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    TFd file(::open(path.c_str(), O_RDWR));
    if (file.fd < 0)
        ThrowErrno("open " + path);
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        ThrowErrno("fstat " + path);
    TFd backup(::open(backupPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    if (backup.fd < 0)
        ThrowErrno("create " + backupPath);
    // The size is taken once, so bytes appended during the copy are not read.
    const auto size = static_cast<std::size_t>(info.st_size);
    const auto piece = std::make_unique_for_overwrite<std::uint8_t[]>(kPiece);
    for (std::size_t done = 0; done < size;) {
        // The last piece is cut to what remains: 2.5 MiB is requested as 1, 1 and 0.5 MiB.
        const ssize_t n =
            ::pread(file.fd, piece.get(), std::min(kPiece, size - done), static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ThrowErrno("read " + path);
        // The file has shrunk since fstat; without this check done would stop growing and the loop
        // would never end.
        if (n == 0)
            throw std::runtime_error("read " + path + ": the file ended before its size");
        WriteAll(backup.fd, piece.get(), static_cast<std::size_t>(n), static_cast<off_t>(done), backupPath);
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(backup.fd) != 0)
        ThrowErrno("fsync " + backupPath);
    if (::fsync(file.fd) != 0)
        ThrowErrno("fsync " + path);
}

void MakeSparseFile(const std::string& path, std::int64_t size)
{
    TFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    if (file.fd < 0)
        ThrowErrno("create " + path);
    // Extending a file this way writes no data, and reading the hole gives zeros.
    if (::ftruncate(file.fd, static_cast<off_t>(size)) != 0)
        ThrowErrno("ftruncate " + path);
}

void WriteCopies(const std::string& path, const std::uint8_t* data, std::size_t size, int copies)
{
    TFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    if (file.fd < 0)
        ThrowErrno("create " + path);
    // Copy i starts at i * size, so the copies lie end to end; a count of 0 leaves an empty file.
    for (int i = 0; i < copies; ++i)
        WriteAll(file.fd, data, size, static_cast<off_t>(i) * static_cast<off_t>(size), path);
    if (::fsync(file.fd) != 0)
        ThrowErrno("fsync " + path);
}

void DropFromCache(const std::string& path)
{
    TFd file(::open(path.c_str(), O_RDONLY));
    if (file.fd < 0)
        ThrowErrno("open " + path);
    // DONTNEED does not discard dirty pages, so they are written out first.
    if (::fdatasync(file.fd) != 0)
        ThrowErrno("fdatasync " + path);
    // A length of 0 means up to the end of the file. The error comes back as the return value and
    // not in errno, so ThrowErrno does not fit here.
    const int code = ::posix_fadvise(file.fd, 0, 0, POSIX_FADV_DONTNEED);
    if (code != 0)
        throw std::system_error(code, std::generic_category(), "posix_fadvise " + path);
}

std::int64_t ReadForward(const std::string& path, bool memchr)
{
    constexpr std::size_t kPiece = std::size_t{4} << 20;
    TFd file(::open(path.c_str(), O_RDONLY));
    if (file.fd < 0)
        ThrowErrno("open " + path);
    const auto piece = std::make_unique_for_overwrite<std::uint8_t[]>(kPiece);
    std::int64_t done = 0;
    for (;;) {
        const ssize_t n = ::pread(file.fd, piece.get(), kPiece, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ThrowErrno("read " + path);
        if (n == 0)
            return done;
        // Only the n bytes just read are searched; the rest of the buffer is uninitialised or left
        // from an earlier piece.
        if (memchr && std::memchr(piece.get(), kAbsentByte, static_cast<std::size_t>(n)) != nullptr)
            throw std::runtime_error("memchr found the absent byte in " + path);
        done += n;
    }
}

std::int64_t CompareForward(const std::string& path, const std::string& otherPath)
{
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    TFd file(::open(path.c_str(), O_RDONLY));
    TFd other(::open(otherPath.c_str(), O_RDONLY));
    if (file.fd < 0)
        ThrowErrno("open " + path);
    if (other.fd < 0)
        ThrowErrno("open " + otherPath);
    const auto piece = std::make_unique_for_overwrite<std::uint8_t[]>(kPiece);
    const auto otherPiece = std::make_unique_for_overwrite<std::uint8_t[]>(kPiece);
    std::int64_t differing = 0;
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(file.fd, piece.get(), kPiece, at);
        const ssize_t m = ::pread(other.fd, otherPiece.get(), kPiece, at);
        // If either read was interrupted, both are repeated at the same offset, so the pieces stay
        // aligned.
        if (n < 0 || m < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno("read " + (n < 0 ? path : otherPath));
        }
        // Only the part both reads delivered is compared: with 1 MiB from one and 4096 bytes from
        // the other, at advances by 4096 and the rest is read again. It is 0 once the shorter file
        // ends, so the extra bytes of a longer file are not counted.
        const auto both = static_cast<std::size_t>(std::min(n, m));
        if (both == 0)
            return differing;
        for (std::size_t i = 0; i < both; ++i) differing += piece[i] != otherPiece[i] ? 1 : 0;
        at += static_cast<off_t>(both);
    }
}

}  // namespace arcsaga::bench

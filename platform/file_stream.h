// A file opened for exclusive use, with size, seek, read, write, flush and a sparse copy; no Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace arcsaga {

// Every failure of a file stream; its text names the file and the system's reason.
class EFileStreamError : public std::runtime_error {
public:
    explicit EFileStreamError(const std::string& what, int code = 0) : std::runtime_error(what), code_(code)
    {
    }
    int code() const { return code_; }  // the errno value, 0 when the system reported none

private:
    int code_;
};

class TFileStream {
public:
    enum class Mode {
        OpenReadWrite,  // an existing file, read and write, exclusive locks
        CreateNew,      // a new file (fails if it exists), write, exclusive locks
        OpenReadOnly,   // an existing file, read only, no lock: for a look that changes nothing
    };

    // Opens the file and locks it whole for this stream alone, twice: with flock and with an
    // open-file-description lock (fcntl F_OFD_SETLK), so that programs using either kind are
    // kept out. A file another opener holds locked either way fails to open, with EWOULDBLOCK.
    // A new file is created with the given permissions as narrowed by the umask; SetPermissions
    // sets them exactly.
    TFileStream(const std::string& path, Mode mode, mode_t permissions = 0600);
    virtual ~TFileStream();
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    const std::string& path() const { return path_; }
    std::int64_t Size() const;
    struct stat Stat() const;                                          // fstat of the open file
    virtual void Seek(std::int64_t position);                          // from the start
    virtual std::size_t Read(void* buffer, std::size_t count);         // fewer only at end of file
    virtual std::size_t Write(const void* buffer, std::size_t count);  // throws unless all written
    virtual void Flush();                                              // data and metadata to disk (fsync)
    virtual void Truncate(std::int64_t size);                          // the file's length becomes size
    virtual void Close();                                              // idempotent; throws if close fails
    virtual void SetPermissions(mode_t permissions);                   // fchmod
    virtual void SetOwner(uid_t owner, gid_t group);                   // fchown
    // Makes this file a copy of the first `size` bytes of source as they are on disk now: only
    // source's data extents are copied, by the kernel (which clones them where the file system
    // can) or by reads and writes where it cannot, so holes stay holes; the length becomes
    // `size`. A source that ends before `size` is an error. Neither file position moves.
    virtual void CopyFrom(const TFileStream& source, std::int64_t size);
    bool IsOpen() const { return fd_ >= 0; }

private:
    friend class TSliceReader;
    int Descriptor(const char* action) const;  // the open descriptor, or throws

    std::string path_;
    int fd_ = -1;
};

// What a path names, links followed.
enum class TPathKind { Missing, Regular, Other };  // Other: a folder, a FIFO, a device, ...
TPathKind KindOfPath(const std::string& path);

// The parts of a path: the folder holding it ("." for a bare name) and its last name.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// File-system operations beside the stream, each throwing EFileStreamError with the reason.
bool IsRegularFile(const std::string& path);                      // exists and is no directory etc.
struct stat StatPath(const std::string& path);                    // stat, following links
std::string RealPathOf(const std::string& path);                  // absolute, every link resolved
void RenameFile(const std::string& from, const std::string& to);  // replaces `to` atomically
void RemoveFile(const std::string& path);
void SyncFolderOf(const std::string& path);                         // fsync of the folder holding path
std::vector<std::string> NamesInFolder(const std::string& folder);  // without "." and ".."
// Removes the regular file at path unless another opener holds it locked (flock), taking the
// lock itself first so that no one can lock it in between. False when it was locked and left.
bool RemoveUnlessLocked(const std::string& path);

}  // namespace arcsaga

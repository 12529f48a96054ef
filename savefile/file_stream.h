// A file opened for exclusive use, with size, seek, read, write, flush and a sparse copy; no Qt.
// The path operations beside it are in platform/file_paths.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>

#include "savefile/file_error.h"
#include "savefile/sparse_copy.h"

namespace arcsaga {

class TFileStream {
public:
    enum class Mode {
        OpenReadWrite,  // an existing file, read and write, exclusive locks
        CreateNew,      // a new file (fails if it exists), read and write, exclusive locks
        OpenReadOnly,   // an existing file, read only, no lock: for a look that changes nothing
        // A file beside the save that the program made (its backup, a kept copy): as
        // OpenReadWrite, but a link at the path is refused (ELOOP), never followed.
        OpenBeside,
        ReadBeside,  // the same, read only and without a lock
    };

    // Opens the file and locks it whole for this stream alone, twice: with flock and with an
    // open-file-description lock (fcntl F_OFD_SETLK), so that programs using either kind are
    // kept out. A file another opener holds locked either way fails to open, with EWOULDBLOCK.
    // A new file is created with the given permissions as narrowed by the umask; SetPermissions
    // sets them exactly. A new file is never created through a link (O_EXCL, O_NOFOLLOW).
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
    // The bytes written, and what reading them back needs, to disk (fdatasync): no wait for the
    // times of the file, which an overwrite in place alone changes.
    virtual void FlushData();
    virtual void Truncate(std::int64_t size);         // the file's length becomes size
    virtual void Close();                             // idempotent; throws if close fails
    virtual void SetPermissions(mode_t permissions);  // fchmod
    virtual void SetOwner(uid_t owner, gid_t group);  // fchown
    // Makes this file a copy of the first `size` bytes of source as they are on disk now, holes
    // kept (CopySparse). False when progress stopped it part way.
    virtual bool CopyFrom(const TFileStream& source, std::int64_t size, const TCopyProgress& progress = {});
    bool IsOpen() const { return fd_ >= 0; }

private:
    friend class TSliceReader;
    friend class TOpenWatch;
    int Descriptor(const char* action) const;  // the open descriptor, or throws

    std::string path_;
    int fd_ = -1;
};

}  // namespace arcsaga

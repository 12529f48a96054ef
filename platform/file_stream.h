// A file opened for exclusive use, with size, seek, read, write and flush; no Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

namespace arcsaga {

// Every failure of a file stream; its text names the file and the system's reason.
class EFileStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TFileStream {
public:
    enum class Mode {
        OpenReadWrite,   // an existing file, read and write, exclusive lock
        CreateNew,       // a new file (fails if it exists), write, exclusive lock
    };

    // Opens the file; a file already locked by another opener fails to open (flock LOCK_EX|LOCK_NB).
    TFileStream(const std::string& path, Mode mode, mode_t permissions = 0600);
    virtual ~TFileStream();
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    const std::string& path() const { return path_; }
    std::int64_t Size() const;
    struct stat Stat() const;                               // fstat of the open file
    virtual void Seek(std::int64_t position);               // from the start
    virtual std::size_t Read(void* buffer, std::size_t count);        // fewer only at end of file
    virtual std::size_t Write(const void* buffer, std::size_t count); // throws unless all written
    virtual void Flush();                                   // data and metadata to disk (fsync)
    virtual void Close();                                   // idempotent; throws if close fails
    bool IsOpen() const { return fd_ >= 0; }

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace arcsaga

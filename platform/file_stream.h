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
    explicit EFileStreamError(const std::string& what, int code = 0)
        : std::runtime_error(what), code_(code) {}
    int code() const { return code_; }  // the errno value, 0 when the system reported none

private:
    int code_;
};

class TFileStream {
public:
    enum class Mode {
        OpenReadWrite,   // an existing file, read and write, exclusive lock
        CreateNew,       // a new file (fails if it exists), write, exclusive lock
    };

    // Opens the file; a file already locked by another opener fails to open (flock LOCK_EX|LOCK_NB).
    // A new file gets exactly the given permissions, whatever the umask.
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
    int Descriptor(const char* action) const;  // the open descriptor, or throws

    std::string path_;
    int fd_ = -1;
};

// What a path names, links followed.
enum class TPathKind { Missing, Regular, Other };  // Other: a folder, a FIFO, a device, ...
TPathKind KindOfPath(const std::string& path);

// File-system operations beside the stream, each throwing EFileStreamError with the reason.
bool IsRegularFile(const std::string& path);                 // exists and is no directory etc.
struct stat StatPath(const std::string& path);               // stat, following links
void RenameFile(const std::string& from, const std::string& to);  // replaces `to` atomically
void RemoveFile(const std::string& path);
void SyncFolderOf(const std::string& path);                  // fsync of the folder holding path

}  // namespace arcsaga

// Regular files read with the checks that keep special files out.
#include "launchers/regular_file.h"

#include <cerrno>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace arcsaga {

// Classifies what lies at a name with stat and reads regular files up to a byte limit.
// ReadRegularFileOrWhy takes its first verdict from RegularFileProblem, opens the file, checks the
// descriptor with fstat and only then reads; ReadRegularFile keeps just the text of that. The two
// yes-or-no checks answer false when stat fails, whatever the cause.
bool IsRegularFile(const std::filesystem::path& file)
{
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsFolder(const std::filesystem::path& folder)
{
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

TFileRead::TProblem RegularFileProblem(const std::filesystem::path& file, int& error)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        error = errno;
        // ENOTDIR comes when a file stands where the path needs a folder, as in a.txt/b, so
        // nothing can lie at that name.
        return error == ENOENT || error == ENOTDIR ? TFileRead::TProblem::Missing
                                                   : TFileRead::TProblem::Unreadable;
    }
    return S_ISREG(info.st_mode) ? TFileRead::TProblem::None : TFileRead::TProblem::NotRegular;
}

TFileRead ReadRegularFileOrWhy(const std::filesystem::path& file, std::size_t maxBytes)
{
    TFileRead read;
    read.problem = RegularFileProblem(file, read.error);
    if (read.problem != TFileRead::TProblem::None)
        return read;
    // text is still nullopt whenever this is called, so a failed read never hands out part of a
    // file.
    const auto failed = [&read](TFileRead::TProblem problem, int error) {
        read.problem = problem;
        read.error = error;
        return read;
    };
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return failed(errno == ENOENT ? TFileRead::TProblem::Missing : TFileRead::TProblem::Unreadable,
                      errno);
    // Closes the descriptor on every return below; the pointer owns no memory, it only points at
    // the local fd.
    const std::unique_ptr<const int, void (*)(const int*)> closed(&fd,
                                                                  [](const int* open) { ::close(*open); });
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return failed(TFileRead::TProblem::Unreadable, errno);
    if (!S_ISREG(info.st_mode))
        return failed(TFileRead::TProblem::NotRegular, 0);
    std::string text(maxBytes, '\0');
    std::size_t have = 0;
    // One read may give fewer bytes than asked for, so it repeats until the limit or the end (0).
    // If a first read gives 10 bytes and the next 0, the buffer is cut to 10; a file longer than
    // maxBytes ends at the limit with problem None.
    while (have < maxBytes) {
        const ssize_t got = ::read(fd, text.data() + have, maxBytes - have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(TFileRead::TProblem::Unreadable, errno);
        if (got == 0)
            break;
        have += static_cast<std::size_t>(got);
    }
    text.resize(have);
    read.text = std::move(text);
    return read;
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes)
{
    return ReadRegularFileOrWhy(file, maxBytes).text;
}

}  // namespace arcsaga

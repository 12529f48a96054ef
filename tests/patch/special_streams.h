// The files a run opens in one mode get a test's own stream, for the faults a real disk cannot be
// made to show (a write that fails part way, permission bits that cannot be set); every other
// file the run opens gets a real stream.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <utility>

#include "savefile/file_operations.h"
#include "savefile/file_stream.h"

namespace arcsaga::test {

// Opens a file as the run asked, in a stream of the test's choosing.
using TOpenStream = std::function<std::unique_ptr<TFileStream>(const std::string& path,
                                                               TFileStream::Mode mode, mode_t permissions)>;

// Streams of type Stream, made from what the run asked for and then the arguments given here.
template <class Stream, class... Args>
TOpenStream Streams(Args... args)
{
    return [args...](const std::string& path, TFileStream::Mode mode, mode_t permissions) {
        return std::make_unique<Stream>(path, mode, permissions, args...);
    };
}

// File-system operations whose files opened in one mode get a test's own stream; e.g.
//   SpecialStreams files(TFileStream::Mode::OpenReadWrite, Streams<FailingWriteStream>(1));
//   TSearchRun run(ui, nullptr, files);
class SpecialStreams : public TFileOperations {
public:
    SpecialStreams(TFileStream::Mode mode, TOpenStream open) : mode_(mode), open_(std::move(open)) {}

    std::unique_ptr<TFileStream> OpenStream(const std::string& path, TFileStream::Mode mode,
                                            mode_t permissions) override
    {
        if (mode != mode_)
            return TFileOperations::OpenStream(path, mode, permissions);
        return open_(path, mode, permissions);
    }

private:
    TFileStream::Mode mode_;
    TOpenStream open_;
};

}  // namespace arcsaga::test

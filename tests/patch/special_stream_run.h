// A run whose files opened in one mode get a test's own stream, for the faults a real disk cannot
// be made to show (a write that fails part way, permission bits that cannot be set); every other
// file the run opens gets a real stream.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <utility>

#include "patch/search_run.h"
#include "patch/search_ui.h"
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

class SpecialStreamRun : public TSearchRun {
public:
    // Files opened in mode go through open; e.g.
    //   SpecialStreamRun run(ui, TFileStream::Mode::OpenReadWrite, Streams<FailingWriteStream>(1));
    SpecialStreamRun(TSearchUi& ui, TFileStream::Mode mode, TOpenStream open)
        : TSearchRun(ui), mode_(mode), open_(std::move(open))
    {
    }

protected:
    std::unique_ptr<TFileStream> OpenStream(const std::string& path, TFileStream::Mode mode,
                                            mode_t permissions) override
    {
        if (mode != mode_)
            return TSearchRun::OpenStream(path, mode, permissions);
        return open_(path, mode, permissions);
    }

private:
    TFileStream::Mode mode_;
    TOpenStream open_;
};

}  // namespace arcsaga::test

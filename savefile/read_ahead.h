// Reading a file from its end down to its start on a thread of its own, in chunks each read
// forwards, into a ring of a few reused buffers, while the caller works on the chunk before.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace arcsaga {

class TBackwardReadAhead {
public:
    using TClock = std::chrono::steady_clock;
    // Reads the count bytes at offset into buffer; throws (EFileStreamError) when a read fails
    // or the file ends before them.
    using TReadPiece = std::function<void(std::int64_t offset, void* buffer, std::size_t count)>;
    // Asks the system to read [from, to) in the background; only advice.
    using TAdvise = std::function<void(std::int64_t from, std::int64_t to)>;

    struct TOptions {
        // The bytes of one chunk. Chunks start at multiples of it, so that every read is aligned
        // as the file's pages are, and copies at full speed; the one holding the end is shorter.
        // A ring that stays in the processor's cache matters more than long reads: the disk
        // is kept busy by the advice below (adviseAhead), and bytes copied into a ring larger
        // than the cache are fetched from memory again by the scan.
        std::size_t chunk = std::size_t{4} << 20;
        std::size_t buffers = 2;  // the ring: one with the caller, the rest ahead
        // Each chunk is followed by the first `overlap` bytes of the one above it (copied, not
        // read again), so that a record that starts in a chunk lies wholly inside it.
        std::size_t overlap = 0;
        // The system is asked to read this far below the chunk being read (0: never asked).
        std::int64_t adviseAhead = std::int64_t{256} << 20;
        // A chunk is read in pieces, one read each, from its start up. A piece starts as large
        // as the chunk (one long read suits a disk best); when a read takes longer than slowRead
        // (a slow or busy disk, a network share) the pieces halve, down to smallestPiece, and
        // grow again while reads take less than quickRead, so that a stop is taken soon.
        std::size_t smallestPiece = std::size_t{256} << 10;
        TClock::duration slowRead = std::chrono::milliseconds(20);
        TClock::duration quickRead = std::chrono::milliseconds(5);
        std::function<TClock::time_point()> now = TClock::now;  // the clock the reads are timed by
    };

    // The bytes [offset, offset + count) of the file, valid until the next call of Next.
    struct TChunk {
        std::int64_t offset = 0;
        const std::uint8_t* bytes = nullptr;
        std::size_t count = 0;
    };

    // Starts reading the first `size` bytes of a file through read (advise, when given, is told
    // of the reads to come). options.chunk must exceed options.overlap.
    TBackwardReadAhead(TReadPiece read, std::int64_t size, TOptions options, TAdvise advise = {});
    // Stops the thread at its next piece and waits for it.
    ~TBackwardReadAhead();
    TBackwardReadAhead(const TBackwardReadAhead&) = delete;
    TBackwardReadAhead& operator=(const TBackwardReadAhead&) = delete;

    // The next chunk down (the first one ends at the file's end, the last one starts at 0; each
    // holds its own bytes and the overlap),
    // waiting at most `wait` for it; nullopt when it has not come by then, or when the last one
    // was given already. The chunk given before goes back to the ring. Rethrows the failure of
    // the read of this chunk.
    std::optional<TChunk> Next(TClock::duration wait);
    // True once the chunk starting at 0 has been given.
    bool Finished() const { return finished_; }

private:
    void Run();
    void Advise();
    bool ReadChunk(std::size_t index, std::int64_t from, std::int64_t to);

    TReadPiece read_;
    TAdvise advise_;
    std::int64_t size_;
    TOptions options_;
    struct TFreeAligned {
        void operator()(std::uint8_t* bytes) const;
    };
    std::vector<std::unique_ptr<std::uint8_t[], TFreeAligned>> buffers_;

    std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_: the chunks read and given so far, what each holds, and the failure.
    std::size_t read_count_ = 0;
    std::size_t given_ = 0;
    std::vector<TChunk> chunks_;  // by chunk index modulo the ring
    std::exception_ptr failure_;
    std::atomic<bool> stop_ = false;
    bool finished_ = false;     // the caller's side only
    std::size_t piece_;         // the reading thread's own
    std::int64_t readingFrom_;  // guarded by mutex_: where the chunk being read starts
    std::thread thread_;
    std::thread adviser_;
};

}  // namespace arcsaga

// Reading a file from its end down to its start in chunks, each read forwards: from the system's
// cache on the caller's thread, or, where the disk must be waited for, on a thread of its own
// while the caller polls.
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
    // Reads from offset up as many of the count bytes as the system holds in its cache, without
    // waiting for the disk, and returns how many it read (0: none, or the system cannot tell);
    // throws as TReadPiece does when a read fails.
    using TReadCached = std::function<std::size_t(std::int64_t offset, void* buffer, std::size_t count)>;
    // Asks the system to read [from, to) in the background; only advice.
    using TAdvise = std::function<void(std::int64_t from, std::int64_t to)>;

    struct TOptions {
        // The bytes of one chunk. Chunks start at multiples of it, so that every read is aligned
        // as the file's pages are, and copies at full speed; the one holding the end is shorter.
        // A buffer that stays in the processor's cache matters more than long reads: the disk
        // is kept busy by the advice below (adviseAhead), and bytes copied into buffers larger
        // than the cache are fetched from memory again by the scan.
        std::size_t chunk = std::size_t{4} << 20;
        // Each chunk is followed by the first `overlap` bytes of the one above it (copied, not
        // read again), so that a record that starts in a chunk lies wholly inside it.
        std::size_t overlap = 0;
        // Once a chunk was not wholly in the system's cache, the system is asked to read this far
        // below the chunk being read (0: never asked).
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

    // Reads the first `size` bytes of a file. Each chunk is first taken from the system's cache
    // on the caller's own thread (cached, when given): a save just written or read before costs
    // no hand-over between threads. What the cache does not hold is read through `read` on a
    // thread of the reader's own, while the caller waits and polls; from the first such chunk
    // on, advise (when given) is told of the reads to come. options.chunk must exceed
    // options.overlap.
    TBackwardReadAhead(TReadPiece read, std::int64_t size, TOptions options, TAdvise advise = {},
                       TReadCached cached = {});
    // Stops the thread at its next piece and waits for it.
    ~TBackwardReadAhead();
    TBackwardReadAhead(const TBackwardReadAhead&) = delete;
    TBackwardReadAhead& operator=(const TBackwardReadAhead&) = delete;

    // The next chunk down (the first one ends at the file's end, the last one starts at 0; each
    // holds its own bytes and the overlap), waiting at most `wait` for the bytes the cache did
    // not hold; nullopt when they have not come by then (the next call waits on), or when the
    // last chunk was given already. The chunk given before goes back to the reader. Rethrows
    // the failure of the read of this chunk.
    std::optional<TChunk> Next(TClock::duration wait);
    // True once the chunk starting at 0 has been given.
    bool Finished() const { return finished_; }

private:
    void Run();
    void Advise();
    // Reads [from + done, to) into buffer in timed pieces; false when stopped.
    bool ReadRest(std::uint8_t* buffer, std::int64_t from, std::int64_t to, std::size_t done);
    // The chunk of the given bounds in buffer, followed by the overlap from the chunk above.
    TChunk Complete(std::uint8_t* buffer, std::int64_t from, std::int64_t to);
    // The caller's side, under mutex_: chunk is the caller's now, and the next one is due.
    void Give(const TChunk& chunk);
    // Under mutex_: the thread reads the next chunk's bytes from `done` on, into buffers_[buffer].
    void HandOver(std::size_t done, std::size_t buffer);

    TReadPiece read_;
    TAdvise advise_;
    TReadCached cached_;
    std::int64_t size_;
    TOptions options_;
    struct TFreeAligned {
        void operator()(std::uint8_t* bytes) const;
    };
    // Two buffers: the chunk given last, and the one below it being filled by the thread. A
    // chunk read from the cache on the caller's thread goes into the buffer of the one before.
    std::unique_ptr<std::uint8_t[], TFreeAligned> buffers_[2];

    std::mutex mutex_;
    std::condition_variable changed_;
    // Changed by the caller under mutex_ (so that the thread sees them as it takes a chunk to
    // read): the bounds of the chunk to give next, and the chunk given last.
    std::int64_t nextFrom_ = 0;
    std::int64_t nextTo_ = 0;
    std::size_t current_ = 0;          // the buffer of the chunk given last
    std::vector<std::uint8_t> above_;  // the overlap of the chunk given last: its first bytes
    bool finished_ = false;            // the caller's own
    // Guarded by mutex_: whether the thread reads each next chunk as soon as its buffer is free
    // (once a chunk had to wait for the disk, or with no read from the cache at all); the chunk
    // handed to the thread (its bounds, buffer and the bytes the cache gave already), whether
    // the thread has it ready, and the failure of its read.
    bool readOn_ = false;
    bool handed_ = false;
    bool ready_ = false;
    std::uint8_t* handedBuffer_ = nullptr;
    std::size_t handedIndex_ = 0;
    std::int64_t handedFrom_ = 0;
    std::int64_t handedTo_ = 0;
    std::size_t handedDone_ = 0;
    TChunk readyChunk_;
    std::exception_ptr failure_;
    // Guarded by mutex_: where the chunk being read starts, and whether the adviser runs yet.
    std::int64_t readingFrom_;
    bool advising_ = false;
    std::int64_t adviseFrom_ = 0;
    std::atomic<bool> stop_ = false;
    std::size_t piece_;  // the reading thread's own
    std::thread thread_;
    std::thread adviser_;
};

}  // namespace arcsaga

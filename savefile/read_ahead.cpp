// The reading thread of the backward read-ahead and its hand-over of chunks.
#include "savefile/read_ahead.h"

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>

namespace arcsaga {

namespace {

// What the system is asked to read ahead at once. It reads each request forwards, and the scan
// wants the top of it first: short requests, many queued (adviseAhead), from the top down, so
// that the bytes come in nearly the order they are wanted.
constexpr std::int64_t kAdvicePiece = std::int64_t{4} << 20;
// The buffers start on a page, as the file's bytes do in the system's cache.
constexpr std::align_val_t kBufferAlignment{4096};

}  // namespace

TBackwardReadAhead::TBackwardReadAhead(TReadPiece read, std::int64_t size, TOptions options, TAdvise advise)
    : read_(std::move(read)),
      advise_(std::move(advise)),
      size_(std::max<std::int64_t>(size, 0)),
      options_(std::move(options)),
      piece_(options_.chunk),
      readingFrom_(size_)
{
    if (options_.chunk <= options_.overlap || options_.buffers < 2 || options_.smallestPiece == 0)
        throw std::invalid_argument(
            "read-ahead: a chunk must be longer than its overlap, in a ring of two or more");
    // A small file needs no buffer longer than itself. Left unfilled: the reads fill them, and
    // a first write of each page is all they cost.
    const std::size_t longest =
        static_cast<std::size_t>(std::min<std::int64_t>(size_, static_cast<std::int64_t>(options_.chunk))) +
        options_.overlap;
    buffers_.resize(options_.buffers);
    for (auto& buffer : buffers_)
        buffer.reset(static_cast<std::uint8_t*>(::operator new[](longest, kBufferAlignment)));
    chunks_.resize(options_.buffers);
    if (size_ == 0)
        finished_ = true;
    else
        thread_ = std::thread([this] { Run(); });
    if (size_ > 0 && advise_ && options_.adviseAhead > 0)
        adviser_ = std::thread([this] { Advise(); });
}

TBackwardReadAhead::~TBackwardReadAhead()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
    if (adviser_.joinable())
        adviser_.join();
}

// The bytes below the chunk being read are asked for on a thread of their own: each request
// takes the system milliseconds to make, and the reads never wait for one. The disk so always
// has long requests queued, never more than adviseAhead below the reads.
void TBackwardReadAhead::Advise()
{
    std::int64_t advisedFrom = size_;
    std::unique_lock<std::mutex> lock(mutex_);
    while (advisedFrom > 0) {
        changed_.wait(lock, [&] { return stop_ || advisedFrom > readingFrom_ - options_.adviseAhead; });
        if (stop_)
            return;
        lock.unlock();
        const std::int64_t low = std::max<std::int64_t>(advisedFrom - kAdvicePiece, 0);
        advise_(low, advisedFrom);
        advisedFrom = low;
        lock.lock();
    }
}

void TBackwardReadAhead::TFreeAligned::operator()(std::uint8_t* bytes) const
{
    ::operator delete[](bytes, kBufferAlignment);
}

void TBackwardReadAhead::Run()
{
    const auto chunk = static_cast<std::int64_t>(options_.chunk);
    std::int64_t to = size_;
    for (std::size_t index = 0;; ++index) {
        const std::int64_t from = (to - 1) / chunk * chunk;
        {
            // A buffer is free when it holds no chunk still to be given, nor the one given last.
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock,
                          [&] { return stop_ || index + (given_ > 0 ? 1 : 0) < given_ + buffers_.size(); });
            if (stop_)
                return;
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            readingFrom_ = from;
        }
        changed_.notify_all();
        try {
            if (!ReadChunk(index, from, to))
                return;
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex_);
            failure_ = std::current_exception();
            read_count_ = index + 1;
            changed_.notify_all();
            return;
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            read_count_ = index + 1;
        }
        changed_.notify_all();
        if (from == 0)
            return;
        to = from;
    }
}

bool TBackwardReadAhead::ReadChunk(std::size_t index, std::int64_t from, std::int64_t to)
{
    std::uint8_t* buffer = buffers_[index % buffers_.size()].get();
    auto count = static_cast<std::size_t>(to - from);
    for (std::size_t done = 0; done < count;) {
        if (stop_)
            return false;
        const std::size_t piece = std::min(piece_, count - done);
        const TClock::time_point start = options_.now();
        read_(from + static_cast<std::int64_t>(done), buffer + done, piece);
        const TClock::duration took = options_.now() - start;
        if (took > options_.slowRead)
            piece_ = std::max(piece_ / 2, options_.smallestPiece);
        else if (took < options_.quickRead)
            piece_ = std::min(piece_ * 2, options_.chunk);
        done += piece;
    }
    if (index > 0) {
        // The start of the chunk above, still in its buffer: only this thread writes the ring,
        // and it reuses that buffer only after this one.
        const TChunk& above = chunks_[(index - 1) % buffers_.size()];
        const std::size_t overlap = std::min(options_.overlap, above.count);
        std::copy(above.bytes, above.bytes + overlap, buffer + count);
        count += overlap;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    chunks_[index % buffers_.size()] = TChunk{from, buffer, count};
    return true;
}

std::optional<TBackwardReadAhead::TChunk> TBackwardReadAhead::Next(TClock::duration wait)
{
    if (finished_)
        return std::nullopt;
    std::unique_lock<std::mutex> lock(mutex_);
    if (!changed_.wait_for(lock, wait, [&] { return read_count_ > given_; }))
        return std::nullopt;
    if (failure_ && read_count_ == given_ + 1)
        std::rethrow_exception(failure_);
    const TChunk chunk = chunks_[given_ % buffers_.size()];
    ++given_;
    lock.unlock();
    changed_.notify_all();
    if (chunk.offset == 0)
        finished_ = true;
    return chunk;
}

}  // namespace arcsaga

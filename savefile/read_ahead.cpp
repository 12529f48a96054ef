// The backward reading: chunks from the cache on the caller's thread, the rest on the reading
// thread, and the advice below.
#include "savefile/read_ahead.h"

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>

namespace arcsaga {

namespace {

// What the system is asked to read ahead at once. It reads each request forwards, and the scan
// wants the top of it first: short requests, many queued (adviseAhead), from the top down, so
// that the bytes come in nearly the order they are wanted. Each request also holds a processor
// while the system sets up its reads: a short one lets the scan poll sooner where the two share
// one.
constexpr std::int64_t kAdvicePiece = std::int64_t{1} << 20;
// The buffers start on a page, as the file's bytes do in the system's cache.
constexpr std::align_val_t kBufferAlignment{4096};

}  // namespace

TBackwardReadAhead::TBackwardReadAhead(TReadPiece read, std::int64_t size, TOptions options, TAdvise advise,
                                       TReadCached cached)
    : read_(std::move(read)),
      advise_(std::move(advise)),
      cached_(std::move(cached)),
      size_(std::max<std::int64_t>(size, 0)),
      options_(std::move(options)),
      readingFrom_(size_),
      piece_(options_.chunk)
{
    if (options_.chunk <= options_.overlap || options_.smallestPiece == 0)
        throw std::invalid_argument("read-ahead: a chunk must be longer than its overlap");
    // A small file needs no buffer longer than itself. Left unfilled: the reads fill them, and
    // a first write of each page is all they cost.
    const std::size_t longest =
        static_cast<std::size_t>(std::min<std::int64_t>(size_, static_cast<std::int64_t>(options_.chunk))) +
        options_.overlap;
    for (auto& buffer : buffers_)
        buffer.reset(static_cast<std::uint8_t*>(::operator new[](longest, kBufferAlignment)));
    const auto chunk = static_cast<std::int64_t>(options_.chunk);
    nextTo_ = size_;
    nextFrom_ = size_ > 0 ? (size_ - 1) / chunk * chunk : 0;
    if (size_ == 0) {
        finished_ = true;
        return;
    }
    // Without a read from the cache, every chunk waits for the disk: the reading starts at once.
    if (!cached_) {
        readOn_ = true;
        HandOver(0, 0);
    }
    thread_ = std::thread([this] { Run(); });
    if (advise_ && options_.adviseAhead > 0)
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
// takes the system milliseconds to make, and the reads never wait for one. From the first chunk
// the cache did not hold on, the disk so always has long requests queued, never more than
// adviseAhead below the reads. A file wholly in the cache is never advised.
void TBackwardReadAhead::Advise()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return stop_ || advising_; });
    std::int64_t advisedFrom = adviseFrom_;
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

// The thread reads what the caller hands it, one chunk at a time, and hands it back ready.
void TBackwardReadAhead::Run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stop_ || (handed_ && !ready_); });
        if (stop_)
            return;
        std::uint8_t* buffer = handedBuffer_;
        const std::int64_t from = handedFrom_;
        const std::int64_t to = handedTo_;
        const std::size_t done = handedDone_;
        lock.unlock();
        TChunk chunk;
        std::exception_ptr failure;
        try {
            if (!ReadRest(buffer, from, to, done))
                return;
            chunk = Complete(buffer, from, to);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        readyChunk_ = chunk;
        failure_ = failure;
        ready_ = true;
        changed_.notify_all();
        if (failure)
            return;
    }
}

bool TBackwardReadAhead::ReadRest(std::uint8_t* buffer, std::int64_t from, std::int64_t to, std::size_t done)
{
    const auto count = static_cast<std::size_t>(to - from);
    while (done < count) {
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
    return true;
}

TBackwardReadAhead::TChunk TBackwardReadAhead::Complete(std::uint8_t* buffer, std::int64_t from,
                                                        std::int64_t to)
{
    auto count = static_cast<std::size_t>(to - from);
    // The start of the chunk above, kept as it was given: its buffer may be this one.
    std::copy(above_.begin(), above_.end(), buffer + count);
    count += above_.size();
    return TChunk{from, buffer, count};
}

void TBackwardReadAhead::Give(const TChunk& chunk)
{
    above_.assign(chunk.bytes, chunk.bytes + std::min(options_.overlap, chunk.count));
    if (chunk.offset == 0) {
        finished_ = true;
    } else {
        const auto size = static_cast<std::int64_t>(options_.chunk);
        nextTo_ = chunk.offset;
        nextFrom_ = (nextTo_ - 1) / size * size;
    }
}

void TBackwardReadAhead::HandOver(std::size_t done, std::size_t buffer)
{
    handed_ = true;
    ready_ = false;
    handedIndex_ = buffer;
    handedBuffer_ = buffers_[buffer].get();
    handedFrom_ = nextFrom_;
    handedTo_ = nextTo_;
    handedDone_ = done;
    readingFrom_ = nextFrom_;
    if (!advising_) {
        advising_ = true;
        adviseFrom_ = nextTo_;
    }
    changed_.notify_all();
}

std::optional<TBackwardReadAhead::TChunk> TBackwardReadAhead::Next(TClock::duration wait)
{
    if (finished_)
        return std::nullopt;
    std::unique_lock<std::mutex> lock(mutex_);
    if (!handed_) {
        // What the cache holds is copied here at once, as a plain read would: no thread is woken,
        // none waited for. The chunk given last comes back by this call: its buffer, still in
        // the processor's cache, takes this one.
        std::uint8_t* buffer = buffers_[current_].get();
        readingFrom_ = nextFrom_;
        const bool advising = advising_;
        lock.unlock();
        if (advising)
            changed_.notify_all();
        const auto count = static_cast<std::size_t>(nextTo_ - nextFrom_);
        const std::size_t done = cached_ ? std::min(cached_(nextFrom_, buffer, count), count) : 0;
        if (done == count) {
            const TChunk chunk = Complete(buffer, nextFrom_, nextTo_);
            lock.lock();
            Give(chunk);
            return chunk;
        }
        lock.lock();
        // The disk must be waited for: the thread reads the rest, and from now on each chunk
        // below as soon as its buffer is free, as the disk brings one after the other.
        readOn_ = true;
        HandOver(done, current_);
    }
    if (!changed_.wait_for(lock, wait, [&] { return ready_; }))
        return std::nullopt;
    if (failure_)
        std::rethrow_exception(failure_);  // again at every later call
    const TChunk chunk = readyChunk_;
    current_ = handedIndex_;
    handed_ = false;
    ready_ = false;
    Give(chunk);
    // The buffer of the chunk before is free now: the next one is read into it while the caller
    // works on this one.
    if (readOn_ && !finished_)
        HandOver(0, 1 - current_);
    return chunk;
}

}  // namespace arcsaga

// Making the benchmark's buffers once, and planting each layout's record at their start.
#include "bench/bench_buffers.h"

#include <cstring>
#include <memory>
#include <random>

#include "patch/entry_value.h"
#include "patch/record_match.h"
#include "tools/sample_save.h"

namespace arcsaga::bench {

namespace {

// Bytes 0..254 from a seeded generator: random, but never the absent byte.
std::unique_ptr<std::uint8_t[]> MakeRandom()
{
    // The buffer is left uninitialised because the loop below writes every byte of it.
    auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kLargestBuffer);
    // The fixed seed gives the same bytes in every run, which keeps timings comparable.
    std::mt19937_64 random(0xA5C5A6A);
    // kLargestBuffer is a multiple of 8, so i + k stays inside the buffer.
    for (std::size_t i = 0; i < kLargestBuffer; i += 8) {
        std::uint64_t bits = random();
        for (std::size_t k = 0; k < 8; ++k, bits >>= 8) {
            // Scaling by 255/256 avoids 0xFF: 255 * 255 = 65025, and shifted right by 8 that is
            // 254.
            buffer[i + k] = static_cast<std::uint8_t>(((bits & 0xFF) * 255) >> 8);
        }
    }
    return buffer;
}

}  // namespace

std::vector<int> SearchValues(const TRecordLayout& layout)
{
    return SampleValues(layout);
}

std::vector<std::uint16_t> SearchWords(const TRecordLayout& layout)
{
    std::vector<std::uint16_t> words;
    for (int value : SearchValues(layout)) words.push_back(WordOfValue(value));
    return words;
}

std::vector<std::uint16_t> ZeroButLastWords(const TRecordLayout& layout)
{
    std::vector<std::uint16_t> words(layout.count(), 0);
    // The layout needs at least one field, since back() on an empty vector is undefined.
    words.back() = 1;
    return words;
}

const std::uint8_t* RandomBuffer(const TRecordLayout& layout)
{
    static const std::unique_ptr<std::uint8_t[]> buffer = MakeRandom();
    // Copied before the first plant. Only these 64 bytes are put back, so each layout's fields
    // must lie within them.
    static std::vector<std::uint8_t> original(buffer.get(), buffer.get() + 64);
    // Put back what an earlier plant overwrote, then plant this layout's record.
    std::memcpy(buffer.get(), original.data(), original.size());
    const auto words = SearchWords(layout);
    for (std::size_t i = 0; i < words.size(); ++i) {
        WriteWord(buffer.get(), static_cast<std::size_t>(layout.fields[i].offset), words[i]);
    }
    // Each call returns the same pointer, so asking for another layout also changes the record
    // seen through pointers handed out earlier.
    return buffer.get();
}

const std::uint8_t* ZeroBuffer()
{
    static const std::unique_ptr<std::uint8_t[]> buffer = [] {
        auto zeros = std::make_unique_for_overwrite<std::uint8_t[]>(kLargestBuffer);
        std::memset(zeros.get(), 0, kLargestBuffer);
        return zeros;
    }();
    return buffer.get();
}

}  // namespace arcsaga::bench

// The benchmark's shared buffers: random bytes with one planted record, and zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "patch/record_layout.h"

namespace arcsaga::bench {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kLargestBuffer = 512 * kMiB;

// A byte the random buffer never holds, so that memchr for it reads the whole buffer.
constexpr std::uint8_t kAbsentByte = 0xFF;

// The search values of each layout: in range, and without the absent byte in their words.
std::vector<int> SearchValues(const TRecordLayout& layout);
std::vector<std::uint16_t> SearchWords(const TRecordLayout& layout);
// Every value 0 but the last, which is 1: the first words match all over a buffer of zeros.
std::vector<std::uint16_t> ZeroButLastWords(const TRecordLayout& layout);

// kLargestBuffer random bytes (never kAbsentByte), made once; smaller sizes use its start.
// The record of the layout last asked for is planted at offset 0.
const std::uint8_t* RandomBuffer(const TRecordLayout& layout);
// kLargestBuffer zero bytes, made once, every page written so that reads touch real memory.
const std::uint8_t* ZeroBuffer();

}  // namespace arcsaga::bench

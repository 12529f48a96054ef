// Test support: the plantings of a test save, as data. A planting is written in the sample tool's
// language or given by kind, position and values; Planted puts them into an image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "patch/record_kind.h"
#include "tools/sample_save.h"

namespace arcsaga::test {

// One planting of a test save: in the sample tool's language ("status@40=50,60,70,80,90,500,95",
// "words@3009=0xBEEF,12"), or the same by kind, position and values.
struct Planting {
    Planting(const char* text) : plant(ParsePlant(text)) {}
    Planting(const TRecordKind& kind, std::size_t pos, std::vector<int> values)
        : plant{&kind, pos, std::move(values)}
    {
    }
    TSamplePlant plant;
};

// The image with the plantings put in, in their order; throws as the sample tool's planting does
// when one does not lie wholly inside or misses fields.
inline std::vector<std::uint8_t> Planted(std::vector<std::uint8_t> image,
                                         std::initializer_list<Planting> plantings)
{
    for (const Planting& planting : plantings) Plant(image, planting.plant);
    return image;
}

}  // namespace arcsaga::test

// Records in a widget test's save image: the sample saves' planting, on a QByteArray.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "patch/record_kind.h"
#include "support/planting.h"
#include "tools/sample_save.h"

namespace arcsaga::test {

// A widget test's save image with the plantings put in, in their order.
inline QByteArray Planted(QByteArray image, std::initializer_list<Planting> plantings)
{
    const std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(image.data()),
                                        static_cast<std::size_t>(image.size()));
    for (const Planting& planting : plantings) Plant(bytes, planting.plant);
    return image;
}

// Puts one little-endian word at pos (a word of the game's own, between the fields).
inline void PutWord(QByteArray& image, int pos, std::uint16_t word)
{
    const std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(image.data()),
                                        static_cast<std::size_t>(image.size()));
    const std::uint16_t words[] = {word};
    PlantWords(bytes, static_cast<std::size_t>(pos), words);
}

}  // namespace arcsaga::test

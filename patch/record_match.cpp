// Little-endian words of the save image and the field-by-field comparison of a record.
#include "patch/record_match.h"

namespace arcsaga {

// Handles 16-bit words byte by byte, so neither alignment nor the host's byte order matters, and
// builds record reading and matching on that. Nothing here checks bounds: bytes pos and pos + 1
// must both exist.
std::uint16_t ReadWord(const std::uint8_t* image, std::size_t pos)
{
    return static_cast<std::uint16_t>(image[pos] | (image[pos + 1] << 8));
}

void WriteWord(std::uint8_t* image, std::size_t pos, std::uint16_t word)
{
    // 0x1234 is stored as 0x34, then 0x12.
    image[pos] = static_cast<std::uint8_t>(word & 0xFF);
    image[pos + 1] = static_cast<std::uint8_t>(word >> 8);
}

std::vector<std::uint16_t> RecordWords(const TRecordLayout& layout, const std::uint8_t* image, std::size_t p)
{
    std::vector<std::uint16_t> words;
    words.reserve(layout.count());
    for (const TFieldRule& field : layout.fields) {
        words.push_back(ReadWord(image, p + static_cast<std::size_t>(field.offset)));
    }
    return words;
}

bool Matches(const TRecordPattern& pattern, const std::uint8_t* image, std::size_t p)
{
    for (std::size_t i = 0; i < pattern.count(); ++i) {
        // Known is asked first because an unknown field has no word to compare; it matches any
        // value.
        if (pattern.Known(i) && ReadWord(image, p + pattern.Offset(i)) != pattern.Word(i)) {
            return false;
        }
    }
    return true;
}

}  // namespace arcsaga

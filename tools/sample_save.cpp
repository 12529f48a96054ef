// Sample save images and the plantings the sample-save tool reads off its command line.
#include "tools/sample_save.h"

#include <charconv>
#include <stdexcept>
#include <string>

#include "patch/record_match.h"

namespace arcsaga {

namespace {

// A decimal or 0x-hex number of the whole text, at most maximum.
std::uint64_t Number(std::string_view text, std::uint64_t maximum, std::string_view what)
{
    int base = 10;
    std::string_view digits = text;
    // from_chars takes no 0x prefix, even in base 16, so only the digits after it are passed on.
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        base = 16;
        digits.remove_prefix(2);
    }
    std::uint64_t value = 0;
    // The unsigned value makes from_chars refuse a minus sign. It stops without an error at the
    // first character that is not a digit, so the test of end below is what turns away "12 " with
    // its trailing blank.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value > maximum)
        throw std::invalid_argument(std::string(what) + " '" + std::string(text) +
                                    "' is not a number from 0 to " + std::to_string(maximum));
    return value;
}

void CheckInside(std::span<std::uint8_t> image, std::size_t pos, std::size_t length)
{
    // Subtracting after the first test cannot wrap, while pos + length could for a huge pos. With
    // 6 bytes, pos 3 and length 4, 4 > 3 throws.
    if (pos > image.size() || length > image.size() - pos)
        throw std::out_of_range("bytes " + std::to_string(pos) + " to " + std::to_string(pos + length) +
                                " do not lie inside an image of " + std::to_string(image.size()) + " bytes");
}

}  // namespace

std::vector<int> SampleValues(const TRecordLayout& layout)
{
    std::vector<int> values;
    const int parts = static_cast<int>(layout.count()) + 1;
    // Multiplying before dividing keeps the spread in integers: with four fields and a maximum of
    // 65535, the first gets 65535 * 1 / 5 = 13107.
    for (int i = 0; i + 1 < parts; ++i) values.push_back(layout.fields[i].maximum * (i + 1) / parts);
    return values;
}

std::vector<int> OtherSampleValues(const TRecordLayout& layout)
{
    std::vector<int> values;
    for (std::size_t i = 0; i < layout.count(); ++i)
        values.push_back(i % 2 == 0 ? layout.fields[i].maximum : 0);
    return values;
}

std::vector<std::uint8_t> SampleFiller(std::size_t size)
{
    std::vector<std::uint8_t> image(size);
    // 7 is odd, so the low byte of i * 7 takes 256 different values in a block of 256. The XOR
    // sets neighbouring blocks apart: byte 0 is 0x35, byte 256 is 0x34.
    for (std::size_t i = 0; i < size; ++i)
        image[i] = static_cast<std::uint8_t>(((i * 7 + 0x35) ^ (i >> 8)) & 0xFF);
    return image;
}

void PlantRecord(std::span<std::uint8_t> image, std::size_t pos, const TRecordLayout& layout,
                 std::span<const int> values)
{
    // Both checks come before the first write, so a refused record leaves the image untouched.
    if (values.size() != layout.count())
        throw std::invalid_argument(std::to_string(values.size()) + " values for a record of " +
                                    std::to_string(layout.count()) + " fields");
    CheckInside(image, pos, static_cast<std::size_t>(layout.length));
    for (std::size_t i = 0; i < layout.count(); ++i)
        WriteWord(image.data(), pos + static_cast<std::size_t>(layout.fields[i].offset),
                  static_cast<std::uint16_t>(values[i] & 0xFFFF));
}

void PlantWords(std::span<std::uint8_t> image, std::size_t pos, std::span<const std::uint16_t> words)
{
    CheckInside(image, pos, 2 * words.size());
    for (std::size_t i = 0; i < words.size(); ++i) WriteWord(image.data(), pos + 2 * i, words[i]);
}

TSamplePlant ParsePlant(std::string_view text)
{
    const std::size_t at = text.find('@');
    // The search starts at the '@', so an '=' before it does not count and "status=1@2" is
    // refused.
    const std::size_t equals = text.find('=', at == std::string_view::npos ? 0 : at);
    if (at == std::string_view::npos || equals == std::string_view::npos)
        throw std::invalid_argument("'" + std::string(text) + "' is not KIND@POSITION=VALUE,...");
    TSamplePlant plant;
    const std::string_view name = text.substr(0, at);
    if (name != "words") {
        plant.kind = FindRecordKind(name);
        if (plant.kind == nullptr)
            throw std::invalid_argument("no record kind '" + std::string(name) + "'");
    }
    plant.pos = Number(text.substr(at + 1, equals - at - 1), UINT64_MAX, "the position");
    std::string_view rest = text.substr(equals + 1);
    while (true) {
        const std::size_t comma = rest.find(',');
        // Without a comma, substr takes the whole rest. An empty piece, as in "1,,2" or after a
        // final comma, still goes to Number, which throws.
        plant.values.push_back(static_cast<int>(Number(rest.substr(0, comma), 0xFFFF, "the value")));
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return plant;
}

void Plant(std::span<std::uint8_t> image, const TSamplePlant& plant)
{
    if (plant.kind != nullptr) {
        PlantRecord(image, plant.pos, plant.kind->layout, plant.values);
        return;
    }
    // Narrowing to 16 bits loses nothing for a planting from ParsePlant, which lets no value past
    // 0xFFFF.
    const std::vector<std::uint16_t> words(plant.values.begin(), plant.values.end());
    PlantWords(image, plant.pos, words);
}

}  // namespace arcsaga

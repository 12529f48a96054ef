// sample_save: writes a sample save file with records planted where the command line says.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "patch/record_kind.h"
#include "tools/sample_save.h"

namespace {

void PrintUsage(std::FILE* to)
{
    std::fputs(
        "usage: sample_save FILE SIZE PLANT...\n"
        "Writes FILE: SIZE bytes varied like a game's save, with each PLANT put into them in turn.\n"
        "  KIND@POSITION=V1,V2,...  a record of that kind at byte POSITION, its fields' values in order\n"
        "  words@POSITION=W1,W2,... 16-bit words one after another from POSITION\n"
        "Numbers are decimal or 0x-hex. The kinds and their fields (byte offsets in the record):\n",
        to);
    // The list is read from the kind table, so a kind added there shows up in the usage without a
    // change here.
    for (const arcsaga::TRecordKind& kind : arcsaga::RecordKinds()) {
        std::fprintf(to, "  %-9s", std::string(kind.key).c_str());
        for (const arcsaga::TFieldRule& field : kind.layout.fields)
            std::fprintf(to, " %s@%d", field.label.c_str(), field.offset);
        std::fprintf(to, " (%d bytes)\n", kind.layout.length);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        PrintUsage(stdout);
        return 0;
    }
    // FILE and SIZE are required, but plantings are not: without them the plain filler is written.
    if (arguments.size() < 2) {
        PrintUsage(stderr);
        return 2;
    }
    std::size_t size = 0;
    const std::string& sizeText = arguments[1];
    const auto [end, error] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    // A number too large for size_t sets error, while text after the digits, as in "4096k", shows
    // only in end.
    if (sizeText.empty() || error != std::errc() || end != sizeText.data() + sizeText.size()) {
        std::fprintf(stderr, "sample_save: the size '%s' is not a number of bytes\n", sizeText.c_str());
        return 2;
    }
    std::vector<std::uint8_t> image = arcsaga::SampleFiller(size);
    // Plantings are applied in the order given, so a later one overwrites an earlier one where
    // they overlap, as words@1003 does inside a record at 1001. The first bad one ends the run.
    try {
        for (std::size_t i = 2; i < arguments.size(); ++i)
            arcsaga::Plant(image, arcsaga::ParsePlant(arguments[i]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sample_save: %s\n", e.what());
        return 2;
    }
    // The file is opened only after every planting has succeeded. Opening truncates, so doing it
    // earlier would destroy an existing file on a bad command line.
    std::ofstream out(arguments[0], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // A failed open or write leaves the stream in a failed state, and flushing brings out errors
    // on bytes still buffered, so this one test covers all three.
    if (!out.flush()) {
        std::fprintf(stderr, "sample_save: cannot write %s\n", arguments[0].c_str());
        return 1;
    }
    return 0;
}

// Conversions between an edit field's text, the integer it holds and the 16-bit word in the file.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace arcsaga {

// The conversion error of a text that is not an integer; its text reads
// "'abc' is not a valid integer value".
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The field's text with leading and trailing blanks removed, as a signed decimal integer.
// Throws EConvertError when it is not one (an empty field included).
int EntryValue(std::string_view text);

// Whether a search field's text means "any value": "?" (or the full-width "？" an input method
// gives) with nothing but blanks around it.
bool IsUnknownEntry(std::string_view text);

// The value a search field asks for: nullopt for an unknown entry, else EntryValue (which throws
// EConvertError for a text that is not an integer).
std::optional<int> SearchEntryValue(std::string_view text);

// The low 16 bits of a value.
std::uint16_t WordOfValue(int value);

// The unsigned decimal digits of a word, without leading zeros or blanks.
std::string TextOfWord(std::uint16_t word);

}  // namespace arcsaga

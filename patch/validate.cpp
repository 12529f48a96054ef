// The range check of an edit field's entry against its field rule.
#include "patch/validate.h"

#include "patch/entry_value.h"

namespace arcsaga {

namespace {

// Both ends pass: with a maximum of 99, 0 and 99 are accepted, -1 and 100 refused.
bool InRange(const TFieldRule& rule, int value)
{
    return value >= 0 && value <= rule.maximum;
}

}  // namespace

TValidation Validate(const TFieldRule& rule, std::string_view entry)
{
    if (!InRange(rule, EntryValue(entry)))
        return {false, rule.message};
    return {true, {}};
}

TValidation ValidateSearchEntry(const TFieldRule& rule, std::string_view entry)
{
    // Tested before the conversion, so an unknown entry never reaches EntryValue.
    if (IsUnknownEntry(entry))
        return {true, {}};
    return Validate(rule, entry);
}

int CheckedValue(const TFieldRule& rule, std::string_view entry)
{
    // Converted once, so the number checked is the very one returned.
    const int value = EntryValue(entry);
    if (!InRange(rule, value))
        throw ERangeError(rule.message);
    return value;
}

}  // namespace arcsaga

// Names and value texts of a recorded change, from the table of record kinds.
#include "history/change_summary.h"

#include <cstdio>

#include "patch/entry_value.h"
#include "patch/record_kind.h"
#include "patch/record_match.h"

namespace arcsaga {

std::string KindName(const TChangeEntry& entry)
{
    const TRecordKind* kind = FindRecordKind(entry.kind);
    return kind ? std::string(kind->shortName) : entry.kind;
}

std::string ValuesSummary(const TChangeEntry& entry)
{
    return FieldChangesText(entry.kind, entry.before, entry.after);
}

std::string FieldChangesText(const std::string& kindKey, const std::vector<std::uint8_t>& from,
                             const std::vector<std::uint8_t>& to)
{
    const TRecordKind* kind = FindRecordKind(kindKey);
    // An unknown kind gets length 0, which two empty records would match, so the test below still
    // has to check kind itself.
    const auto length = static_cast<std::size_t>(kind ? kind->layout.length : 0);
    // Both records must be exactly as long as the layout, because the loop reads each at the
    // layout's offsets without checking bounds again.
    if (!kind || from.size() != length || to.size() != length)
        return "";
    std::string text;
    for (const TFieldRule& field : kind->layout.fields) {
        const auto at = static_cast<std::size_t>(field.offset);
        const std::uint16_t was = ReadWord(from.data(), at);
        const std::uint16_t now = ReadWord(to.data(), at);
        if (was == now)
            continue;
        // Unchanged fields are skipped, so the text built so far, not the field's position, tells
        // whether a separator is due.
        if (!text.empty())
            text += "、";
        text += field.label + " " + TextOfWord(was) + "→" + TextOfWord(now);
    }
    return text;
}

std::string PositionText(std::int64_t offset)
{
    char text[32];
    // Pads to at least eight digits, so 107252 gives 0x0001A2F4; a larger offset widens to at most
    // 16 digits, which still fits text.
    std::snprintf(text, sizeof text, "0x%08llX", static_cast<unsigned long long>(offset));
    return text;
}

}  // namespace arcsaga

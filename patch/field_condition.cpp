// The narrowing's conditions on a record's words between two saves.
#include "patch/field_condition.h"

#include <algorithm>
#include <cstring>

#include "patch/record_match.h"

namespace arcsaga {

// Tests how a record's words changed between two saves, and names the conditions for the list.
// MeetsConditions hands each field's pair of words to Holds, then looks at the words that are no
// field; KeepAll answers for it when one of the records is missing. The earlier save always comes
// first, since Increased, Decreased, Plus and Minus depend on the direction. No function here
// keeps state.
bool TFieldCondition::Holds(std::uint16_t earlier, std::uint16_t later) const
{
    // As int, the difference of two words cannot wrap: 65535 followed by 2 gives -65533, so it
    // does not pass as Plus 3.
    const int before = earlier;
    const int after = later;
    switch (kind) {
    case TConditionKind::Any: return true;
    case TConditionKind::Same: return after == before;
    case TConditionKind::Differs: return after != before;
    case TConditionKind::Increased: return after > before;
    case TConditionKind::Decreased: return after < before;
    case TConditionKind::Plus: return after - before == n;
    case TConditionKind::Minus: return before - after == n;
    case TConditionKind::Equals: return after == n;
    }
    return false;
}

bool TRoundConditions::KeepAll() const
{
    // An empty fields list passes all_of, which fits the rule that fields without a condition
    // count as Any.
    return !anyDiffers && otherWords == TConditionKind::Any &&
           std::all_of(fields.begin(), fields.end(),
                       [](const TFieldCondition& c) { return c.kind == TConditionKind::Any; });
}

std::vector<int> OtherWordOffsets(const TRecordLayout& layout)
{
    std::vector<int> offsets;
    // Only whole words count: a length of 7 visits offsets 0, 2 and 4 and leaves the last byte
    // out.
    for (int offset = 0; offset + 2 <= layout.length; offset += 2) {
        if (std::none_of(layout.fields.begin(), layout.fields.end(),
                         [offset](const TFieldRule& rule) { return rule.offset == offset; }))
            offsets.push_back(offset);
    }
    return offsets;
}

bool MeetsConditions(const TRecordLayout& layout, const TRoundConditions& conditions,
                     const std::uint8_t* earlier, const std::uint8_t* later)
{
    // Must come before anything reads through the pointers. A missing record counts as differing,
    // so anyDiffers is cleared in a copy; whatever condition is left besides Any cannot be judged
    // and fails.
    if (earlier == nullptr || later == nullptr) {
        TRoundConditions rest = conditions;
        rest.anyDiffers = false;
        return rest.KeepAll();
    }
    const auto length = static_cast<std::size_t>(layout.length);
    // Compares the whole record, fields and other words alike.
    if (conditions.anyDiffers && std::memcmp(earlier, later, length) == 0)
        return false;
    // Stops at the shorter of the two lists: missing conditions mean Any, and those beyond the
    // layout's fields are ignored.
    for (std::size_t i = 0; i < conditions.fields.size() && i < layout.count(); ++i) {
        const auto offset = static_cast<std::size_t>(layout.fields[i].offset);
        if (!conditions.fields[i].Holds(ReadWord(earlier, offset), ReadWord(later, offset)))
            return false;
    }
    if (conditions.otherWords == TConditionKind::Any)
        return true;
    bool same = true;
    // Ends at the first other word that changed, since one is enough to settle both Same and
    // Differs.
    for (int offset = 0; offset + 2 <= layout.length && same; offset += 2) {
        const bool field = std::any_of(layout.fields.begin(), layout.fields.end(),
                                       [offset](const TFieldRule& rule) { return rule.offset == offset; });
        const auto at = static_cast<std::size_t>(offset);
        same = field || ReadWord(earlier, at) == ReadWord(later, at);
    }
    // In a record made up of fields alone, same stays true, so Same holds and Differs fails.
    return conditions.otherWords == TConditionKind::Same ? same : !same;
}

bool FieldsInRange(const TRecordLayout& layout, const std::uint8_t* record)
{
    return std::all_of(layout.fields.begin(), layout.fields.end(), [&](const TFieldRule& rule) {
        // Words are unsigned and every range starts at 0, so the upper bound is the only check:
        // with a maximum of 999, 999 passes and 1000 does not.
        return ReadWord(record, static_cast<std::size_t>(rule.offset)) <= rule.maximum;
    });
}

std::string ConditionText(const TFieldCondition& condition)
{
    switch (condition.kind) {
    case TConditionKind::Any: return "問わない";
    case TConditionKind::Same: return "同じ";
    case TConditionKind::Differs: return "違う";
    case TConditionKind::Increased: return "増えた";
    case TConditionKind::Decreased: return "減った";
    // Only this kind and the two after it use n; for example, Plus with 5 reads 「＋5」.
    case TConditionKind::Plus: return "＋" + std::to_string(condition.n);
    case TConditionKind::Minus: return "－" + std::to_string(condition.n);
    case TConditionKind::Equals: return "＝" + std::to_string(condition.n);
    }
    return {};
}

}  // namespace arcsaga

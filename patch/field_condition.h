// What a field must have done between two saves for a candidate to be kept: the conditions of
// the candidate list's narrowing, and the test of one record against them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "patch/record_layout.h"

namespace arcsaga {

enum class TConditionKind { Any, Same, Differs, Increased, Decreased, Plus, Minus, Equals };

struct TFieldCondition {
    TConditionKind kind = TConditionKind::Any;
    int n = 0;  // the amount of Plus and Minus, the value of Equals

    // Whether a field that held earlier at the earlier moment and later at the later one meets
    // the condition. Words compare as the unsigned values the screens show.
    bool Holds(std::uint16_t earlier, std::uint16_t later) const;
    bool operator==(const TFieldCondition&) const = default;
};

// The conditions of one comparison of two saves.
struct TRoundConditions {
    std::vector<TFieldCondition> fields;              // one a field of the layout; fewer: the rest Any
    TConditionKind otherWords = TConditionKind::Any;  // Any, Same or Differs: the record's other words
    bool anyDiffers = false;                          // some word of the record differs

    // Whether every condition is Any and anyDiffers is off: every candidate meets them.
    bool KeepAll() const;
    bool operator==(const TRoundConditions&) const = default;
};

// The byte offsets of the record's words that are no field (the game's own words), in order.
std::vector<int> OtherWordOffsets(const TRecordLayout& layout);

// Whether the record at earlier (the earlier moment) and at later meets the conditions; either
// may be null, where that save does not hold the record whole: it then meets anyDiffers and
// conditions of Any alone.
bool MeetsConditions(const TRecordLayout& layout, const TRoundConditions& conditions,
                     const std::uint8_t* earlier, const std::uint8_t* later);

// Whether every field of the record holds a value inside its range.
bool FieldsInRange(const TRecordLayout& layout, const std::uint8_t* record);

// How the list names a condition: 「問わない」, 「同じ」, 「＋5」...
std::string ConditionText(const TFieldCondition& condition);

}  // namespace arcsaga

// The two record kinds the program edits, as ordered lists of field rules.
#pragma once

#include <cstddef>
#include <vector>

#include "patch/field_rule.h"

namespace arcsaga {

struct TRecordLayout {
    std::vector<TFieldRule> fields;  // screen order = comparison order = write order
    int length;                      // offset of the last field + 2

    std::size_t count() const { return fields.size(); }
};

// A realm's national power: gold, gems, livestock, lesser demons (8 bytes).
const TRecordLayout& NationalPowerLayout();
// A general's status: force, intelligence, charm, diplomacy, loyalty, troops, morale (22 bytes).
const TRecordLayout& StatusLayout();

}  // namespace arcsaga

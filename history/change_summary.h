// How the history window names a change: its kind and its values before and after, by label.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "history/change_entry.h"

namespace arcsaga {

// "国力" / "ステータス"; the stored key itself for a kind this program does not know.
std::string KindName(const TChangeEntry& entry);

// "金 1234→9999、宝玉 500→0": every field whose value differs, in layout order; empty for a
// restore or an unknown kind.
std::string ValuesSummary(const TChangeEntry& entry);

// The same for any two records of that kind: the fields whose values differ, from → to; empty
// when none differ or the bytes are no record of a kind this program knows.
std::string FieldChangesText(const std::string& kindKey, const std::vector<std::uint8_t>& from,
                             const std::vector<std::uint8_t>& to);

// "0x0001A2F4".
std::string PositionText(std::int64_t offset);

}  // namespace arcsaga

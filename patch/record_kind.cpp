// The table of record kinds.
#include "patch/record_kind.h"

namespace arcsaga {

// Builds the table once, on first use, and hands out references into it that stay valid
// afterwards. The two named getters pick rows 0 and 1 by position, so the row order must match
// them.
const std::vector<TRecordKind>& RecordKinds()
{
    static const std::vector<TRecordKind> kinds{
        {"national", "国力変更", "国力", NationalPowerLayout(), "UNIT3", "UNIT4"},
        {"status", "ステータス変更", "ステータス", StatusLayout(), "UNIT8", "UNIT9"},
    };
    return kinds;
}

const TRecordKind& NationalPowerKind()
{
    return RecordKinds()[0];
}

const TRecordKind& StatusKind()
{
    return RecordKinds()[1];
}

const TRecordKind* FindRecordKind(std::string_view key)
{
    for (const TRecordKind& kind : RecordKinds()) {
        if (kind.key == key)
            return &kind;
    }
    return nullptr;
}

}  // namespace arcsaga

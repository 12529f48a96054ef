// The two record layouts: every known field with its label, offset, range, entry mask and message.
#include "patch/record_layout.h"

namespace arcsaga {

namespace {

constexpr const char* kMask3 = "099;1; ";
constexpr const char* kMask4 = "0999;1; ";
constexpr const char* kMessage100 = "値が無効です。有効値は（0～100）です。";
constexpr const char* kMessage999 = "値が無効です。有効値は（0～999）です。";
constexpr const char* kMessage1000 = "値が無効です。有効値は（0～1000）です。";
constexpr const char* kMessage9999 = "値が無効です。有効値は（0～9999）です。";

}  // namespace

const TRecordLayout& NationalPowerLayout()
{
    // Gold takes four digits: its range reaches 9999, and a three-digit field could not even
    // search for a realm holding 1000 gold or more.
    static const TRecordLayout layout{
        {
            {"金", 0, 9999, kMask4, 4, kMessage9999},
            {"宝玉", 2, 999, kMask3, 3, kMessage999},
            {"家畜", 4, 999, kMask3, 3, kMessage999},
            {"劣鬼", 6, 999, kMask3, 3, kMessage999},
        },
        8,
    };
    return layout;
}

const TRecordLayout& StatusLayout()
{
    // The words at offsets 8, 12, 14 and 18 belong to the game and are carried through untouched.
    static const TRecordLayout layout{
        {
            {"武力", 0, 100, kMask3, 3, kMessage100},
            {"知力", 2, 100, kMask3, 3, kMessage100},
            {"魅力", 4, 100, kMask3, 3, kMessage100},
            {"外交", 6, 100, kMask3, 3, kMessage100},
            {"忠誠", 10, 100, kMask3, 3, kMessage100},
            {"兵数", 16, 1000, kMask4, 4, kMessage1000},
            {"士気", 20, 100, kMask3, 3, kMessage100},
        },
        22,
    };
    return layout;
}

}  // namespace arcsaga

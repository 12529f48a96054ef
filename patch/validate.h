// The range check an edit field runs when it loses the focus.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "patch/field_rule.h"

namespace arcsaga {

inline constexpr const char* kValidateCaption = "入力確認";
// Shown under kValidateCaption when every field of a search is unknown: such a search would
// match every position of the file.
inline constexpr const char* kNoKnownValueMessage = "値を一つ以上入力してください。";
// A search with every field "?": asked whether to compare two saves instead.
inline constexpr const char* kNoKnownValueCompareMessage =
    "値が一つも入力されていません。\n値が分からないときは、二つのセーブを比べて、値の変わった記録を探します。"
    "比べるセーブを選びますか？";

struct TValidation {
    bool ok;              // the value lies within 0..maximum
    std::string message;  // when not ok: the rule's message, shown under kValidateCaption
};

// Pure: converts the entry (EntryValue, which may throw EConvertError) and checks its range.
// On a failed check the caller shows the message and gives the field back its earlier value.
TValidation Validate(const TFieldRule& rule, std::string_view entry);

// Validate of a search field, where an unknown entry ("?") is always valid.
TValidation ValidateSearchEntry(const TFieldRule& rule, std::string_view entry);

// A value outside its field's range; the text is the rule's message.
class ERangeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The entry's value when it converts and lies within 0..maximum; throws EConvertError or
// ERangeError otherwise. The run uses it so that no unchecked value reaches the file.
int CheckedValue(const TFieldRule& rule, std::string_view entry);

}  // namespace arcsaga

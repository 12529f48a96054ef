// The shared body of the two match edit dialogs: fields filled with a record, three answers.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "screens/field_form.h"

namespace arcsaga {

class TEditScreen : public TFieldForm {
    Q_OBJECT
public:
    // Field i gets the decimal text of word i, through its mask.
    void Fill(const std::vector<std::uint16_t>& words);
    // Every field's text with its blanks, in layout order.
    std::vector<std::string> Texts() const;

protected:
    TEditScreen(QWidget* owner, const TRecordLayout& layout, const QString& keyName);

    // Called by the derived constructor after its Designer form is set up: fonts, masks, and
    // the buttons "変更" (checked, then 1, default), "スキップ" (5, cancel), "書き換え中止" (2).
    void BindWidgets();

    // "変更": every field is checked against its rule first; the first one out of range or
    // without a number shows its message and keeps the dialog open with the focus there.
    void ChangeRecord();
};

}  // namespace arcsaga

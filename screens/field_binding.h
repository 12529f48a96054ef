// What both kinds of screen do with their Designer widgets: masked fields and Validate on exit.
#pragma once

#include <QList>

#include "patch/field_rule.h"
#include "patch/record_layout.h"

class QLabel;

namespace arcsaga {

class TMaskEdit;

// One field of a screen as its Designer form holds it: LabelN and MaskEditN.
struct TFieldWidgets {
    QLabel* label;
    TMaskEdit* edit;
};

// The fields of the layout, in layout order, each labelled with its rule's label and given its
// mask, an initial text ("0" on a search screen, blank on an edit dialog), its label as
// accessible name and its range as tooltip. Throws std::logic_error when the screen has another
// number of fields than the layout.
enum class TInitialText { Zero, Blank };
QList<TMaskEdit*> BindFields(const QList<TFieldWidgets>& fields, const TRecordLayout& layout,
                             TInitialText initial);

// Validate of a field that lost the focus: on a value out of range the rule's message under
// "入力確認", then the field gets back the text of its latest focus-in, selected, with the focus
// kept in it. False then. A text that is not a number throws.
bool ValidateField(const TFieldRule& rule, TMaskEdit& edit);

}  // namespace arcsaga

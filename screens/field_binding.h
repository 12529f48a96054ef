// What both kinds of screen do with their Designer widgets: masked fields and Validate on exit.
#pragma once

#include <QList>

#include "patch/field_rule.h"
#include "patch/record_layout.h"

class QWidget;

namespace arcsaga {

class TMaskEdit;

// The edits MaskEdit1 ... MaskEditN of the layout, each given its field's mask, an initial text
// ("0" on a search screen, blank on an edit dialog), its label as accessible name and its range
// as tooltip.
enum class TInitialText { Zero, Blank };
QList<TMaskEdit*> BindFields(QWidget* root, const TRecordLayout& layout, TInitialText initial);

// Validate of a field that lost the focus: on a value out of range the rule's message under
// "入力確認", then the field gets back the text of its latest focus-in, selected, with the focus
// kept in it. False then. A text that is not a number throws.
bool ValidateField(const TFieldRule& rule, TMaskEdit& edit);

}  // namespace arcsaga

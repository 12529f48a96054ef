// What both kinds of screen do with their Designer widgets: masked fields and Validate on exit.
#pragma once

#include <QList>
#include <QString>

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

// What the fields are for: a search, whose fields start at "0" and also take "?" for a value the
// user could not read, or an edit dialog, whose fields start blank and take numbers only.
enum class TFieldRole { Search, Edit };

// The fields of the layout, in layout order, each labelled with its rule's label and given its
// mask, its initial text, its label as accessible name and its range as tooltip (on a search
// screen with a word on "?"). Throws std::logic_error when the screen has another number of
// fields than the layout.
QList<TMaskEdit*> BindFields(const QList<TFieldWidgets>& fields, const TRecordLayout& layout,
                             TFieldRole role);

// The tooltip of a field of that rule in that role: "0～100", or "0～100、わからない値は ?".
QString FieldToolTip(const TFieldRule& rule, TFieldRole role);

// Validate of a field that lost the focus: on a value out of range the rule's message under
// "入力確認", then the field gets back the text of its latest focus-in, selected, with the focus
// kept in it. False then. A search field's "?" passes. A text that is not a number throws.
bool ValidateField(const TFieldRule& rule, TMaskEdit& edit, TFieldRole role);

}  // namespace arcsaga

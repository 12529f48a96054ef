// Fonts, masks and the exit validation shared by the search screens and the edit dialogs.
#include "screens/field_binding.h"

#include <QLabel>
#include <stdexcept>
#include <string>

#include "patch/validate.h"
#include "platform/mask_edit.h"
#include "platform/message_box.h"

namespace arcsaga {

// Prepares a screen's masked fields from the rules of its layout and checks a single field on
// request. BindFields pairs widgets and rules by index and returns the edits in that order, which
// lets callers find a field's rule by its position. The role runs through all of it: it decides
// whether an unknown value is accepted, the initial text, the tooltip and which validation
// applies.
QString FieldToolTip(const TFieldRule& rule, TFieldRole role)
{
    const QString range = QStringLiteral("0～%1").arg(rule.maximum);
    return role == TFieldRole::Search ? range + QStringLiteral("、わからない値は ?") : range;
}

QList<TMaskEdit*> BindFields(const QList<TFieldWidgets>& fields, const TRecordLayout& layout, TFieldRole role)
{
    // Checked before any widget is touched, since the loop indexes both lists with the layout's
    // count.
    if (static_cast<std::size_t>(fields.size()) != layout.count())
        throw std::logic_error("a screen has " + std::to_string(fields.size()) + " fields for a layout of " +
                               std::to_string(layout.count()));
    QList<TMaskEdit*> edits;
    for (std::size_t i = 0; i < layout.count(); ++i) {
        const TFieldRule& rule = layout.fields[i];
        const TFieldWidgets& field = fields[static_cast<qsizetype>(i)];
        field.label->setText(QString::fromStdString(rule.label));
        field.edit->SetAcceptsUnknown(role == TFieldRole::Search);
        field.edit->SetEditMask(QString::fromStdString(rule.mask));
        field.edit->SetText(role == TFieldRole::Search ? QStringLiteral("0") : QString());
        field.edit->setAccessibleName(QString::fromStdString(rule.label));
        field.edit->setToolTip(FieldToolTip(rule, role));
        edits.append(field.edit);
    }
    return edits;
}

bool ValidateField(const TFieldRule& rule, TMaskEdit& edit, TFieldRole role)
{
    const std::string text = edit.Text().toStdString();
    // Either check may throw on text that is not a number; then no message is shown and nothing is
    // reverted here, and the caller has to do both, as ChangeRecord does.
    const TValidation check =
        role == TFieldRole::Search ? ValidateSearchEntry(rule, text) : Validate(rule, text);
    if (check.ok)
        return true;
    ShowMessageBox(QString::fromStdString(check.message), QString::fromUtf8(kValidateCaption),
                   TMsgIcon::Information);
    edit.Revert();  // back to the value it had when the user entered it, the focus kept there
    return false;
}

}  // namespace arcsaga

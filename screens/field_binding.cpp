// Fonts, masks and the exit validation shared by the search screens and the edit dialogs.
#include "screens/field_binding.h"

#include <QWidget>
#include <stdexcept>

#include "patch/validate.h"
#include "platform/mask_edit.h"
#include "platform/message_box.h"

namespace arcsaga {

QList<TMaskEdit*> BindFields(QWidget* root, const TRecordLayout& layout, TInitialText initial)
{
    QList<TMaskEdit*> edits;
    for (std::size_t i = 0; i < layout.count(); ++i) {
        const QString name = QStringLiteral("MaskEdit%1").arg(i + 1);
        auto* edit = root->findChild<TMaskEdit*>(name);
        if (!edit)
            throw std::logic_error("screen layout lacks " + name.toStdString());
        edit->SetEditMask(QString::fromStdString(layout.fields[i].mask));
        edit->SetText(initial == TInitialText::Zero ? QStringLiteral("0") : QString());
        edit->setAccessibleName(QString::fromStdString(layout.fields[i].label));
        edit->setToolTip(QStringLiteral("0～%1").arg(layout.fields[i].maximum));
        edits.append(edit);
    }
    return edits;
}

bool ValidateField(const TFieldRule& rule, TMaskEdit& edit)
{
    const TValidation check = Validate(rule, edit.Text().toStdString());
    if (check.ok)
        return true;
    ShowMessageBox(QString::fromStdString(check.message), QString::fromUtf8(kValidateCaption),
                   TMsgIcon::Information);
    edit.Revert();  // back to the value it had when the user entered it, the focus kept there
    return false;
}

}  // namespace arcsaga

// Fonts, masks and the exit validation shared by the search screens and the edit dialogs.
#include "screens/field_binding.h"

#include <QFont>
#include <QWidget>
#include <algorithm>
#include <stdexcept>

#include "patch/validate.h"
#include "platform/mask_edit.h"
#include "platform/message_box.h"

namespace arcsaga {

namespace {

int Depth(const QWidget* w)
{
    int depth = 0;
    for (; w; w = w->parentWidget())
        ++depth;
    return depth;
}

void ApplyHeight(QWidget* w)
{
    const QVariant height = w->property("fontHeight");
    if (!height.isValid())
        return;
    QFont font = w->font();
    font.setPixelSize(std::abs(height.toInt()));
    w->setFont(font);
}

}  // namespace

void ApplyDesignedFonts(QWidget* root)
{
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    std::stable_sort(widgets.begin(), widgets.end(),
                     [](const QWidget* a, const QWidget* b) { return Depth(a) < Depth(b); });
    ApplyHeight(root);
    for (QWidget* w : widgets)
        ApplyHeight(w);
}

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
    edit.SetText(QString::fromUtf8(kValidateReset));
    return false;
}

}  // namespace arcsaga

// The fields, their exit validation and the placement shared by the search and edit screens.
#include "screens/field_form.h"

#include "platform/designed_fonts.h"
#include "platform/mask_edit.h"
#include "platform/placement.h"

namespace arcsaga {

TFieldForm::TFieldForm(QWidget* owner, const TRecordLayout& layout, const QString& keyName)
    : TForm(owner), layout_(layout), keyName_(keyName)
{
}

void TFieldForm::BindFieldWidgets(const QList<TFieldWidgets>& fields, TFieldRole role)
{
    ApplyDesignedFonts(this);
    role_ = role;
    edits_ = BindFields(fields, layout_, role);
    // Each field is checked when it loses the focus.
    for (TMaskEdit* edit : edits_)
        connect(edit, &TMaskEdit::Exit, this, [this, edit] { ValidateExit(edit); });
}

void TFieldForm::ValidateExit(QObject* sender)
{
    const auto index = edits_.indexOf(qobject_cast<TMaskEdit*>(sender));
    if (index >= 0)
        ValidateField(layout_.fields[static_cast<std::size_t>(index)], *edits_[index], role_);
}

void TFieldForm::FormCreate()
{
    RestorePlacement(*this, keyName_);
}

void TFieldForm::FormClose()
{
    StorePlacement(*this, keyName_);
}

}  // namespace arcsaga

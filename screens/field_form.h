// The base of the search screens and the edit dialogs: a form with the masked fields of one
// record layout, their exit validation, and the placement kept under the form's key.
#pragma once

#include <QList>
#include <QString>

#include "patch/record_layout.h"
#include "platform/form.h"
#include "screens/field_binding.h"

namespace arcsaga {

class TMaskEdit;

class TFieldForm : public TForm {
    Q_OBJECT
public:
    const TRecordLayout& Layout() const { return layout_; }

protected:
    TFieldForm(QWidget* owner, const TRecordLayout& layout, const QString& keyName);

    // After the Designer form is set up: designed fonts, then the form's fields with their
    // labels, masks and initial texts.
    void BindFieldWidgets(const QList<TFieldWidgets>& fields, TFieldRole role);

    // Validate of the field that lost the focus (the sender of its exit event).
    void ValidateExit(QObject* sender);

    void FormCreate() override;
    void FormClose() override;

    QList<TMaskEdit*> edits_;

private:
    const TRecordLayout& layout_;
    QString keyName_;
    TFieldRole role_ = TFieldRole::Edit;
};

}  // namespace arcsaga

// National-power edit dialog.
#pragma once

#include <memory>

#include "screens/edit_screen.h"

namespace Ui {
class Form4;
}

namespace arcsaga {

// Edits the same four fields as TForm3, which makes this dialog in NewEditDialog.
class TForm4 : public TEditScreen {
    Q_OBJECT
public:
    explicit TForm4(QWidget* owner);
    ~TForm4() override;

    void Button1Click() { ChangeRecord(); }
    // Works only as a slot: called directly, sender() is null and names no field.
    void MaskEdit1Exit() { ValidateExit(sender()); }
    void MaskEdit2Exit() { ValidateExit(sender()); }
    void MaskEdit3Exit() { ValidateExit(sender()); }
    void MaskEdit4Exit() { ValidateExit(sender()); }

private:
    std::unique_ptr<Ui::Form4> ui;
};

}  // namespace arcsaga

// Status edit dialog.
#pragma once

#include <memory>

#include "screens/edit_screen.h"

namespace Ui {
class Form9;
}

namespace arcsaga {

class TForm9 : public TEditScreen {
    Q_OBJECT
public:
    explicit TForm9(QWidget* owner);
    ~TForm9() override;

    void Button1Click() { ChangeRecord(); }
    // One handler for the fields of range 0..100, one for the troop field.
    void MaskEdit1Exit() { ValidateExit(sender()); }
    void MaskEdit6Exit() { ValidateExit(sender()); }

private:
    std::unique_ptr<Ui::Form9> ui;
};

}  // namespace arcsaga

// Status search screen.
#pragma once

#include "screens/search_screen.h"
#include <memory>

namespace Ui {
class Form8;
}

namespace arcsaga {

class TForm8 : public TSearchScreen {
    Q_OBJECT
public:
    explicit TForm8(QWidget* owner);
    ~TForm8() override;

    TEditScreen* NewEditDialog() override;

    void OpenO1Click() { OpenFile(); }
    void HistoryR1Click() { ShowHistory(); }
    void Help01Click() { ShowHelpTopic(); }
    void About1Click() { ShowAbout(); }
    void Button1Click() { StartSearch(); }
    void Button2Click() { close(); }
    // One handler for the fields of range 0..100, one for the troop field.
    void MaskEdit1Exit() { ValidateExit(sender()); }
    void MaskEdit6Exit() { ValidateExit(sender()); }

private:
    std::unique_ptr<Ui::Form8> ui;
};

}  // namespace arcsaga

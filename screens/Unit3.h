// National-power search screen.
#pragma once

#include "screens/search_screen.h"
#include <memory>

namespace Ui {
class Form3;
}

namespace arcsaga {

// A search screen of four fields. Menu entries and buttons are passed on to TSearchScreen;
// NewEditDialog gives it the matching dialog, TForm4.
class TForm3 : public TSearchScreen {
    Q_OBJECT
public:
    explicit TForm3(QWidget* owner);
    // Defined in the .cpp file, because destroying ui needs the complete Ui::Form3.
    ~TForm3() override;

    TEditScreen* NewEditDialog() override;

    void OpenO1Click() { OpenFile(); }
    void HistoryR1Click() { ShowHistory(); }
    void Help01Click() { ShowHelpTopic(); }
    void About1Click() { ShowAbout(); }
    void Button1Click() { StartSearch(); }
    void Button2Click() { close(); }
    // sender() names the field left only while its Exit signal is delivered.
    void MaskEdit1Exit() { ValidateExit(sender()); }
    void MaskEdit2Exit() { ValidateExit(sender()); }
    void MaskEdit3Exit() { ValidateExit(sender()); }
    void MaskEdit4Exit() { ValidateExit(sender()); }

private:
    std::unique_ptr<Ui::Form3> ui;
};

}  // namespace arcsaga

// National-power search screen: the national-power kind and its edit dialog.
#include "screens/Unit3.h"

#include "screens/Unit4.h"
#include "ui_Unit3.h"

namespace arcsaga {

TForm3::TForm3(QWidget* owner) : TSearchScreen(owner, NationalPowerKind()), ui(std::make_unique<Ui::Form3>())
{
    ui->setupUi(this);
    BindWidgets({ui->Client, ui->MainMenu1, ui->StatusBar1}, {{ui->Label1, ui->MaskEdit1},
                                                              {ui->Label2, ui->MaskEdit2},
                                                              {ui->Label3, ui->MaskEdit3},
                                                              {ui->Label4, ui->MaskEdit4}});
    ConnectMenuAndButtons(this, ui.get());
    connect(ui->MaskEdit1, &TMaskEdit::Exit, this, &TForm3::MaskEdit1Exit);
    connect(ui->MaskEdit2, &TMaskEdit::Exit, this, &TForm3::MaskEdit2Exit);
    connect(ui->MaskEdit3, &TMaskEdit::Exit, this, &TForm3::MaskEdit3Exit);
    connect(ui->MaskEdit4, &TMaskEdit::Exit, this, &TForm3::MaskEdit4Exit);
    // The fields come first in the tab order: the screen opens in the "金" field.
    ui->MaskEdit1->setFocus();
    FormCreate();
}

TForm3::~TForm3()
{
    FormDestroy();
}

TEditScreen* TForm3::NewEditDialog()
{
    return new TForm4(this);
}

}  // namespace arcsaga

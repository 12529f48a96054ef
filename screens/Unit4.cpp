// National-power edit dialog: the national-power kind.
#include "screens/Unit4.h"

#include "platform/mask_edit.h"
#include "ui_Unit4.h"

namespace arcsaga {

TForm4::TForm4(QWidget* owner) : TEditScreen(owner, NationalPowerKind()), ui(std::make_unique<Ui::Form4>())
{
    // Makes the widgets, so it has to run before their pointers are bound and connected.
    ui->setupUi(this);
    BindWidgets({{ui->Label1, ui->MaskEdit1},
                 {ui->Label2, ui->MaskEdit2},
                 {ui->Label3, ui->MaskEdit3},
                 {ui->Label4, ui->MaskEdit4}},
                {ui->Button1, ui->Button3, ui->Button2});
    connect(ui->Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
    connect(ui->MaskEdit1, &TMaskEdit::Exit, this, &TForm4::MaskEdit1Exit);
    connect(ui->MaskEdit2, &TMaskEdit::Exit, this, &TForm4::MaskEdit2Exit);
    connect(ui->MaskEdit3, &TMaskEdit::Exit, this, &TForm4::MaskEdit3Exit);
    connect(ui->MaskEdit4, &TMaskEdit::Exit, this, &TForm4::MaskEdit4Exit);
    // Last, once the fields are bound and their signals connected.
    FormCreate();
}

TForm4::~TForm4()
{
    // Called in this body because ui is destroyed right after it, before the base class's
    // destructor runs.
    FormDestroy();
}

}  // namespace arcsaga

// National-power edit dialog: the national-power layout and key UNIT4.
#include "screens/Unit4.h"

#include "platform/mask_edit.h"
#include "ui_Unit4.h"

namespace arcsaga {

TForm4::TForm4(QWidget* owner)
    : TEditScreen(owner, NationalPowerLayout(), QStringLiteral("UNIT4")), ui(std::make_unique<Ui::Form4>())
{
    ui->setupUi(this);
    BindWidgets();
    connect(ui->Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
    connect(ui->MaskEdit1, &TMaskEdit::Exit, this, &TForm4::MaskEdit1Exit);
    connect(ui->MaskEdit2, &TMaskEdit::Exit, this, &TForm4::MaskEdit2Exit);
    connect(ui->MaskEdit3, &TMaskEdit::Exit, this, &TForm4::MaskEdit3Exit);
    connect(ui->MaskEdit4, &TMaskEdit::Exit, this, &TForm4::MaskEdit4Exit);
    FormCreate();
}

TForm4::~TForm4()
{
    FormDestroy();
}

}  // namespace arcsaga

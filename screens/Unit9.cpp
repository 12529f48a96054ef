// Status edit dialog: the status layout and key UNIT9.
#include "screens/Unit9.h"

#include "platform/mask_edit.h"
#include "ui_Unit9.h"

namespace arcsaga {

TForm9::TForm9(QWidget* owner)
    : TEditScreen(owner, StatusLayout(), QStringLiteral("UNIT9")), ui(std::make_unique<Ui::Form9>())
{
    ui->setupUi(this);
    BindWidgets();
    connect(ui->Button1, &QPushButton::clicked, this, &TForm9::Button1Click);
    for (TMaskEdit* edit : {ui->MaskEdit1, ui->MaskEdit2, ui->MaskEdit3, ui->MaskEdit4, ui->MaskEdit5,
                            ui->MaskEdit7})
        connect(edit, &TMaskEdit::Exit, this, &TForm9::MaskEdit1Exit);
    connect(ui->MaskEdit6, &TMaskEdit::Exit, this, &TForm9::MaskEdit6Exit);
    FormCreate();
}

TForm9::~TForm9()
{
    FormDestroy();
}

}  // namespace arcsaga

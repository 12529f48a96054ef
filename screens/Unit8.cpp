// Status search screen: the status layout, its edit dialog and key UNIT8.
#include "screens/Unit8.h"

#include "screens/Unit9.h"
#include "ui_Unit8.h"

namespace arcsaga {

TForm8::TForm8(QWidget* owner)
    : TSearchScreen(owner, StatusLayout(), QStringLiteral("UNIT8")), ui(std::make_unique<Ui::Form8>())
{
    ui->setupUi(this);
    BindWidgets();
    ConnectMenuAndButtons(this, ui.get());
    for (TMaskEdit* edit : {ui->MaskEdit1, ui->MaskEdit2, ui->MaskEdit3, ui->MaskEdit4, ui->MaskEdit5,
                            ui->MaskEdit7})
        connect(edit, &TMaskEdit::Exit, this, &TForm8::MaskEdit1Exit);
    connect(ui->MaskEdit6, &TMaskEdit::Exit, this, &TForm8::MaskEdit6Exit);
    // The buttons come first in the tab order: the screen opens on "検索開始".
    ui->Button1->setFocus();
    FormCreate();
}

TForm8::~TForm8()
{
    FormDestroy();
}

TEditScreen* TForm8::NewEditDialog()
{
    return new TForm9(this);
}

}  // namespace arcsaga

// Status search screen: the status kind and its edit dialog.
#include "screens/Unit8.h"

#include "screens/Unit9.h"
#include "ui_Unit8.h"

namespace arcsaga {

// StatusKind() goes to the base here and again in TForm9, so the screen and its dialog work on the
// same kind of record.
TForm8::TForm8(QWidget* owner) : TSearchScreen(owner, StatusKind()), ui(std::make_unique<Ui::Form8>())
{
    ui->setupUi(this);
    // Each label goes with the edit of the same number, seven pairs in all.
    BindWidgets({ui->Client, ui->MainMenu1, ui->StatusBar1}, {{ui->Label1, ui->MaskEdit1},
                                                              {ui->Label2, ui->MaskEdit2},
                                                              {ui->Label3, ui->MaskEdit3},
                                                              {ui->Label4, ui->MaskEdit4},
                                                              {ui->Label5, ui->MaskEdit5},
                                                              {ui->Label6, ui->MaskEdit6},
                                                              {ui->Label7, ui->MaskEdit7}});
    ConnectMenuAndButtons(this, ui.get());
    // Six fields share one slot, which finds the field that was left through sender(). MaskEdit6
    // is missing from the list because it is connected to its own slot below.
    for (TMaskEdit* edit :
         {ui->MaskEdit1, ui->MaskEdit2, ui->MaskEdit3, ui->MaskEdit4, ui->MaskEdit5, ui->MaskEdit7})
        connect(edit, &TMaskEdit::Exit, this, &TForm8::MaskEdit1Exit);
    connect(ui->MaskEdit6, &TMaskEdit::Exit, this, &TForm8::MaskEdit6Exit);
    // The buttons come first in the tab order: the screen opens on "検索開始".
    ui->Button1->setFocus();
    FormCreate();
}

TForm8::~TForm8()
{
    // The widgets still exist here: ui goes only after this body.
    FormDestroy();
}

TEditScreen* TForm8::NewEditDialog()
{
    // A new dialog at each call, with this screen as its owner.
    return new TForm9(this);
}

}  // namespace arcsaga

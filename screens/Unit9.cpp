// Status edit dialog: the status kind.
#include "screens/Unit9.h"

#include "platform/mask_edit.h"
#include "ui_Unit9.h"

namespace arcsaga {

TForm9::TForm9(QWidget* owner) : TEditScreen(owner, StatusKind()), ui(std::make_unique<Ui::Form9>())
{
    // The bindings and connections below take widget pointers that exist only after this call.
    ui->setupUi(this);
    // The same seven pairs, in the same order, as TForm8 binds.
    BindWidgets({{ui->Label1, ui->MaskEdit1},
                 {ui->Label2, ui->MaskEdit2},
                 {ui->Label3, ui->MaskEdit3},
                 {ui->Label4, ui->MaskEdit4},
                 {ui->Label5, ui->MaskEdit5},
                 {ui->Label6, ui->MaskEdit6},
                 {ui->Label7, ui->MaskEdit7}},
                {ui->Button1, ui->Button3, ui->Button2});
    connect(ui->Button1, &QPushButton::clicked, this, &TForm9::Button1Click);
    // One slot serves six fields; MaskEdit6 has its own, as on the search screen.
    for (TMaskEdit* edit :
         {ui->MaskEdit1, ui->MaskEdit2, ui->MaskEdit3, ui->MaskEdit4, ui->MaskEdit5, ui->MaskEdit7})
        connect(edit, &TMaskEdit::Exit, this, &TForm9::MaskEdit1Exit);
    connect(ui->MaskEdit6, &TMaskEdit::Exit, this, &TForm9::MaskEdit6Exit);
    FormCreate();
}

TForm9::~TForm9()
{
    // Before ui is destroyed, which happens as soon as this body ends.
    FormDestroy();
}

}  // namespace arcsaga

// Usage notes: Yes (default) and No (cancel) buttons, the notes text focused, key UNIT2.
#include "shell/Unit2.h"

#include "platform/bit_button.h"
#include "platform/placement.h"
#include "platform/designed_fonts.h"
#include "ui_Unit2.h"

namespace arcsaga {

namespace {

const QString kKeyName = QStringLiteral("UNIT2");

}  // namespace

TForm2::TForm2(QWidget* owner) : TForm(owner), ui(std::make_unique<Ui::Form2>())
{
    ui->setupUi(this);
    ApplyDesignedFonts(this);
    SetBitBtnKind(*this, ui->BitBtn1, TBitBtnKind::bkYes);
    SetBitBtnKind(*this, ui->BitBtn2, TBitBtnKind::bkNo);
    ui->Memo1->setFocus();  // tab order 0: the notes hold the focus when the dialog opens
    FormCreate();
}

TForm2::~TForm2() = default;

void TForm2::FormCreate()
{
    RestorePlacement(*this, kKeyName);
}

void TForm2::FormClose()
{
    StorePlacement(*this, kKeyName);
}

}  // namespace arcsaga

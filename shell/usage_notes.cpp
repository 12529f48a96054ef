// Usage notes: Yes (default) and No (cancel) buttons, the notes text focused, key UNIT2.
#include "shell/usage_notes.h"

#include "platform/bit_button.h"
#include "platform/placement.h"
#include "platform/designed_fonts.h"
#include "ui_usage_notes.h"

namespace arcsaga {

namespace {

const QString kKeyName = QStringLiteral("UNIT2");

}  // namespace

TUsageNotes::TUsageNotes(QWidget* owner) : TForm(owner), ui(std::make_unique<Ui::UsageNotesForm>())
{
    ui->setupUi(this);
    ApplyDesignedFonts(this);
    SetBitBtnKind(*this, ui->BitBtn1, TBitBtnKind::bkYes);
    SetBitBtnKind(*this, ui->BitBtn2, TBitBtnKind::bkNo);
    ui->Memo1->setFocus();  // tab order 0: the notes hold the focus when the dialog opens
}

TUsageNotes::~TUsageNotes() = default;

void TUsageNotes::FormCreate()
{
    RestorePlacement(*this, kKeyName);
}

void TUsageNotes::FormClose()
{
    StorePlacement(*this, kKeyName);
}

}  // namespace arcsaga

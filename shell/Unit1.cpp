// Main menu: the usage notes at its first show, the search screen of the chosen kind, quitting.
#include "shell/Unit1.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

#include "platform/designed_fonts.h"
#include "platform/message_box.h"
#include "platform/placement.h"
#include "screens/Unit3.h"
#include "screens/Unit8.h"
#include "shell/Unit2.h"
#include "ui_Unit1.h"

namespace arcsaga {

namespace {

const QString kKeyName = QStringLiteral("UNIT1");
const QString kTitle = QStringLiteral("ARCVALE SAGA ～ミレナ覚醒～");

}  // namespace

TForm1::TForm1(QWidget* owner) : TForm(owner), ui(std::make_unique<Ui::Form1>())
{
    ui->setupUi(this);
    // The main menu is the program's main window, not a dialog over another one.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
    ApplyDesignedFonts(this);
    auto* items = new QButtonGroup(this);
    items->addButton(ui->RadioGroup1Item0, 0);
    items->addButton(ui->RadioGroup1Item1, 1);
    connect(ui->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    FormCreate();
}

TForm1::~TForm1() = default;

int TForm1::ItemIndex() const
{
    if (ui->RadioGroup1Item0->isChecked())
        return 0;
    if (ui->RadioGroup1Item1->isChecked())
        return 1;
    return -1;
}

void TForm1::FormCreate()
{
    RestorePlacement(*this, kKeyName);
}

void TForm1::FormShow()
{
    if (notesShown_)
        return;
    notesShown_ = true;
    int answer = mrNone;
    {
        TForm2 notes(this);
        answer = notes.ShowModal();
    }
    if (answer != mrYes)
        close();  // ends the program before the main menu is shown
}

void TForm1::FormClose()
{
    StorePlacement(*this, kKeyName);
}

void TForm1::Button1Click()
{
    switch (ItemIndex()) {
    case 0: {
        TForm3 search(this);
        search.ShowModal();
        break;
    }
    case 1: {
        TForm8 search(this);
        search.ShowModal();
        break;
    }
    default:
        ShowMessageBox(QStringLiteral("どれかを選択してください！"), kTitle, TMsgIcon::Warning);
        break;
    }
}

void TForm1::Button2Click()
{
    if (ShowMessageBox(QStringLiteral("作業を終了しますか？"), QStringLiteral("終了"), TMsgIcon::Question,
                       TMsgButtons::YesNo) == mrYes)
        close();
}

}  // namespace arcsaga

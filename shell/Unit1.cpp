// Main menu: the usage notes at its first show, the search screen of the chosen kind, quitting.
#include "shell/Unit1.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <stdexcept>
#include <string_view>

#include "platform/designed_fonts.h"
#include "platform/message_box.h"
#include "platform/placement.h"
#include "patch/record_kind.h"
#include "screens/search_screen.h"
#include "screens/search_screen_factory.h"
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
    // One item per record kind, captioned from the table of kinds, in its order.
    const QList<QRadioButton*> items{ui->RadioGroup1Item0, ui->RadioGroup1Item1};
    if (static_cast<std::size_t>(items.size()) != RecordKinds().size())
        throw std::logic_error("the main menu has another number of items than there are record kinds");
    auto* group = new QButtonGroup(this);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const std::string_view caption = RecordKinds()[static_cast<std::size_t>(i)].menuItem;
        items[i]->setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
        group->addButton(items[i], static_cast<int>(i));
    }
    group_ = group;
    connect(ui->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    FormCreate();
}

TForm1::~TForm1() = default;

int TForm1::ItemIndex() const
{
    return group_->checkedId();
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
    const int index = ItemIndex();
    if (index < 0) {
        ShowMessageBox(QStringLiteral("どれかを選択してください！"), kTitle, TMsgIcon::Warning);
        return;
    }
    const std::unique_ptr<TSearchScreen> search =
        NewSearchScreen(RecordKinds()[static_cast<std::size_t>(index)], this);
    search->ShowModal();
}

void TForm1::Button2Click()
{
    if (ShowMessageBox(QStringLiteral("作業を終了しますか？"), QStringLiteral("終了"), TMsgIcon::Question,
                       TMsgButtons::YesNo) == mrYes)
        close();
}

}  // namespace arcsaga

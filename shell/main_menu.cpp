// Main menu: the usage notes at its first show, the search screen of the chosen kind, quitting.
#include "shell/main_menu.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <string_view>

#include "platform/designed_fonts.h"
#include "platform/message_box.h"
#include "platform/placement.h"
#include "patch/record_kind.h"
#include "screens/search_screen.h"
#include "shell/usage_notes.h"
#include "ui_main_menu.h"

namespace arcsaga {

namespace {

const QString kKeyName = QStringLiteral("UNIT1");
const QString kTitle = QStringLiteral("ARCVALE SAGA ～ミレナ覚醒～");
// Where the radio group's items stand inside it, one below the other.
constexpr QRect kFirstItem{8, 24, 225, 30};
constexpr int kItemPitch = 34;
constexpr int kGroupBottomMargin = 9;

}  // namespace

TMainMenu::TMainMenu(QWidget* owner) : TForm(owner), ui(std::make_unique<Ui::MainMenuForm>())
{
    ui->setupUi(this);
    // The main menu is the program's main window, not a dialog over another one.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
    ApplyDesignedFonts(this);
    AddKindItems();
    connect(ui->Button1, &QPushButton::clicked, this, &TMainMenu::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TMainMenu::Button2Click);
}

TMainMenu::~TMainMenu() = default;

void TMainMenu::AddKindItems()
{
    // One item per record kind, captioned from the table of kinds, in its order, inside the
    // designed group box; the box (and the form below it) grows when they need more room.
    QGroupBox* box = ui->RadioGroup1;
    group_ = new QButtonGroup(this);
    QWidget* previous = nullptr;
    const auto& kinds = RecordKinds();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        auto* item = new QRadioButton(box);
        item->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        item->setGeometry(kFirstItem.translated(0, static_cast<int>(i) * kItemPitch));
        const std::string_view caption = kinds[i].menuItem;
        item->setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
        group_->addButton(item, static_cast<int>(i));
        if (previous != nullptr)
            setTabOrder(previous, item);
        previous = item;
    }
    // The items come before the buttons in the tab order, as they stand, and the menu opens on
    // the first one.
    if (previous != nullptr) {
        setTabOrder(previous, ui->Button1);
        setTabOrder(ui->Button1, ui->Button2);
        group_->button(0)->setFocus();
    }
    const int needed = kFirstItem.y() + static_cast<int>(kinds.size() - 1) * kItemPitch +
                       kFirstItem.height() + kGroupBottomMargin;
    const int growth = needed - box->height();
    if (growth <= 0)
        return;
    for (QWidget* below : {static_cast<QWidget*>(ui->Button1), static_cast<QWidget*>(ui->Button2)})
        below->move(below->x(), below->y() + growth);
    box->resize(box->width(), needed);
    resize(width(), height() + growth);
}

int TMainMenu::ItemIndex() const
{
    return group_->checkedId();
}

void TMainMenu::FormCreate()
{
    RestorePlacement(*this, kKeyName);
}

void TMainMenu::FormShow()
{
    if (notesShown_)
        return;
    notesShown_ = true;
    int answer = mrNone;
    {
        const TFormPtr<TUsageNotes> notes = MakeForm<TUsageNotes>(this);
        answer = notes->exec();
    }
    if (answer != mrYes)
        close();  // ends the program before the main menu is shown
}

void TMainMenu::FormClose()
{
    StorePlacement(*this, kKeyName);
}

void TMainMenu::Button1Click()
{
    const int index = ItemIndex();
    if (index < 0) {
        ShowMessageBox(QStringLiteral("どれかを選択してください！"), kTitle, TMsgIcon::Warning);
        return;
    }
    const TFormPtr<TSearchScreen> search =
        NewSearchScreen(RecordKinds()[static_cast<std::size_t>(index)], this);
    search->exec();
}

void TMainMenu::Button2Click()
{
    if (ShowMessageBox(QStringLiteral("作業を終了しますか？"), QStringLiteral("終了"), TMsgIcon::Question,
                       TMsgButtons::YesNo) == mrYes)
        close();
}

}  // namespace arcsaga

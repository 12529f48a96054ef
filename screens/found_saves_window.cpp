// The found saves, listed as the search finds them.
#include "screens/found_saves_window.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>

#include "history/local_time.h"
#include "launchers/game_place.h"
#include "launchers/save_search.h"
#include "platform/designed_fonts.h"
#include "platform/placement.h"
#include "platform/path_bytes.h"
#include "screens/unused_file_text.h"
#include "ui_found_saves_window.h"

namespace arcsaga {

namespace {

// Lists the saves a running search has found so far and lets the user choose one. The constructor
// fills the list once through Refresh, then a timer repeats it until the search reports its end or
// the form closes. Each refresh that finds a new version replaces saves_ and the rows together,
// because a row holds only an index into saves_. Choose turns that index back into a path and
// closes the form with mrOk.
const QString kPlacementKey = QStringLiteral("FOUNDSAVES");
// How often the window looks for what the search found meanwhile.
constexpr int kPollMs = 200;
// Where a row keeps the index of its save.
constexpr int kSaveRole = Qt::UserRole;

enum TColumn : int { kNameColumn, kTimeColumn, kPlaceColumn, kFolderColumn };

QString Text(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

TFoundSavesWindow::TFoundSavesWindow(QWidget* owner, const TSaveSearch& search)
    : TForm(owner), ui(std::make_unique<Ui::frmFoundSaves>()), search_(search)
{
    ui->setupUi(this);
    ApplyDesignedFonts(this);
    SetCancelButton(ui->CloseButton);
    SetButtonModalResult(ui->CloseButton, mrCancel);
    connect(ui->ChooseButton, &QPushButton::clicked, this, &TFoundSavesWindow::ChooseButtonClick);
    // Enter on a row and a double click both activate it.
    connect(ui->SaveList, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* row) { Choose(row); });
    QHeaderView* header = ui->SaveList->header();
    header->setStretchLastSection(true);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the call for all sections, which would otherwise overwrite this column's mode.
    header->setSectionResizeMode(kFolderColumn, QHeaderView::Interactive);
    // Cutting in the middle keeps both the start and the end of a long path readable.
    ui->SaveList->setTextElideMode(Qt::ElideMiddle);
    connect(&poll_, &QTimer::timeout, this, &TFoundSavesWindow::Refresh);
    // Run before the timer is considered, as it sets finished_: a search already over needs no
    // polling.
    Refresh();
    if (!finished_)
        poll_.start(kPollMs);
    ui->SaveList->setFocus();
}

// Defined here, where the included ui header makes Ui::frmFoundSaves complete; deleting the object
// held by ui needs the full type.
TFoundSavesWindow::~TFoundSavesWindow() = default;

void TFoundSavesWindow::FormCreate()
{
    RestorePlacement(*this, kPlacementKey);
}

void TFoundSavesWindow::FormClose()
{
    poll_.stop();
    StorePlacement(*this, kPlacementKey);
}

QString TFoundSavesWindow::StateText() const
{
    return ui->StateLabel->text();
}

QString TFoundSavesWindow::UnusedText() const
{
    return ui->UnusedLabel->text();
}

void TFoundSavesWindow::ChooseButtonClick()
{
    Choose(ui->SaveList->currentItem());
}

void TFoundSavesWindow::Choose(QTreeWidgetItem* row)
{
    // There is no current row while the list is empty.
    if (row == nullptr)
        return;
    // Takes the path from saves_, not from the row's text, which is only a readable form of it.
    chosen_ = saves_.at(row->data(kNameColumn, kSaveRole).toULongLong()).file.native();
    done(mrOk);
}

void TFoundSavesWindow::Refresh()
{
    // Skips the rebuild when nothing changed. A shownVersion_ of 0 never skips, so the first call
    // fills the texts even if the search has found nothing yet.
    if (search_.Version() == shownVersion_ && shownVersion_ != 0)
        return;
    const TFoundSavesView view = search_.View();
    // Taken from the view itself, not from the Version() call above, so the number belongs to the
    // rows about to be shown.
    shownVersion_ = view.version;
    finished_ = view.finished;
    if (finished_)
        poll_.stop();
    // The selection is remembered by path and read before saves_ is replaced, since the row's
    // index counts in the old list. If a new save comes in ahead of the selected one at index 2,
    // that one moves to 3 and is still found.
    std::string current;
    if (const QTreeWidgetItem* row = ui->SaveList->currentItem())
        current = saves_.at(row->data(kNameColumn, kSaveRole).toULongLong()).file.native();
    saves_ = view.saves;
    ui->SaveList->clear();
    QTreeWidgetItem* keep = nullptr;
    for (std::size_t i = 0; i < saves_.size(); ++i) {
        const TFoundSave& save = saves_[i];
        auto* row = new QTreeWidgetItem(ui->SaveList);
        row->setData(kNameColumn, kSaveRole, QVariant::fromValue<qulonglong>(i));
        row->setText(kNameColumn, ReadablePath(save.file.filename().native()));
        row->setText(kTimeColumn, Text(FormatLocalTime(save.saved, "%Y/%m/%d %H:%M:%S")));
        row->setText(kPlaceColumn, Text(PlaceText(save.launcher, save.place)));
        row->setText(kFolderColumn, ReadablePath(save.file.parent_path().native()));
        row->setToolTip(kFolderColumn, ReadablePath(save.file.native()));
        if (save.file.native() == current)
            keep = row;
    }
    // With no match the first row is selected; in an empty list topLevelItem(0) is null, which
    // leaves no current row.
    ui->SaveList->setCurrentItem(keep != nullptr ? keep : ui->SaveList->topLevelItem(0));
    const auto count = static_cast<qsizetype>(saves_.size());
    if (!finished_)
        ui->StateLabel->setText(QStringLiteral("セーブデータを探しています…（これまでに %1 件）").arg(count));
    else if (count == 0)
        ui->StateLabel->setText(QStringLiteral("セーブデータは見つかりませんでした。"));
    else
        ui->StateLabel->setText(QStringLiteral("見つかったセーブデータ：%1 件").arg(count));
    ui->ChooseButton->setEnabled(count > 0);
    ui->UnusedLabel->setText(UnusedFilesText(view.unused));
    ui->UnusedLabel->setVisible(!view.unused.empty());
}

}  // namespace arcsaga

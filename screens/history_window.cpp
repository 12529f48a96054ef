// The change-history window: a list of the recorded changes, undo and restore, each asked first.
#include "screens/history_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QTreeWidget>

#include "history/change_history.h"
#include "history/change_summary.h"
#include "history/entry_text.h"
#include "history/history_operations.h"
#include "patch/failure_advice.h"
#include "savefile/backup_names.h"
#include "platform/designed_fonts.h"
#include "platform/message_box.h"
#include "platform/path_bytes.h"
#include "platform/placement.h"
#include "screens/program_history.h"
#include "ui_history_window.h"

namespace arcsaga {

namespace {

const QString kPlacementKey = QStringLiteral("HISTORY");
const QString kCaption = QStringLiteral("変更履歴");

// The list's columns, as the window's .ui lays them out.
enum TColumn : int { kWhenColumn, kKindColumn, kPositionColumn, kChangeColumn, kStateColumn };

// The columns fit the window: the short ones as wide as their texts, the change and the state
// share the rest, each cut short with "…" where it does not fit (its row's tooltip and the state
// line under the list give the whole text).
void FitColumnsToTheWindow(QTreeWidget& list)
{
    QHeaderView* header = list.header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(kChangeColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(kStateColumn, QHeaderView::Stretch);
    list.setTextElideMode(Qt::ElideRight);
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string PathOf(const QString& path)
{
    return PathBytes(path).toStdString();
}

bool CanBeUndone(TEntryState state)
{
    return state == TEntryState::CanUndo || state == TEntryState::CanUndoSavedAgain;
}

}  // namespace

THistoryWindow::THistoryWindow(QWidget* owner, TChangeHistory& history, const QString& savePath)
    : TForm(owner),
      ui(std::make_unique<Ui::frmHistory>()),
      history_(history),
      savePath_(savePath),
      save_(ResolveSaveIdentity(PathOf(savePath)))
{
    ui->setupUi(this);
    ApplyDesignedFonts(this);
    SetCancelButton(ui->CloseButton);
    connect(ui->UndoButton, &QPushButton::clicked, this, &THistoryWindow::UndoButtonClick);
    connect(ui->RestoreButton, &QPushButton::clicked, this, &THistoryWindow::RestoreButtonClick);
    SetButtonModalResult(ui->CloseButton, mrOk);
    connect(ui->ChangeList, &QTreeWidget::currentItemChanged, this, &THistoryWindow::SelectionChanged);
    ui->FileLabel->setText(savePath_.isEmpty() ? QStringLiteral("すべてのセーブデータの変更")
                                               : QStringLiteral("セーブデータ: ") + ShownPath(savePath_));
    ui->FileLabel->setToolTip(ShownPath(savePath_));
    FitColumnsToTheWindow(*ui->ChangeList);
    ui->RestoreButton->setEnabled(!savePath_.isEmpty());
    // A button that is off says why where Tab passes it by.
    if (savePath_.isEmpty())
        ui->BackupLabel->setText(
            QStringLiteral("セーブデータが選ばれていないため、バックアップから復元できません"));
    // What a run cut short left is dealt with before the list is read, so that no row blames the
    // game for the program's own interrupted step.
    FinishInterruptedSteps(history_);
    Reload();
    ui->ChangeList->setFocus();
}

THistoryWindow::~THistoryWindow() = default;

void THistoryWindow::FormCreate()
{
    RestorePlacement(*this, kPlacementKey);
}

void THistoryWindow::FormClose()
{
    StorePlacement(*this, kPlacementKey);
}

QString THistoryWindow::StateText(TEntryState state)
{
    return Text(arcsaga::StateText(state));
}

void THistoryWindow::Reload()
{
    const auto listed = savePath_.isEmpty() ? history_.ListAll() : history_.List(save_);
    entries_ = listed ? listed.value() : std::vector<TChangeEntry>{};
    states_.clear();
    const std::optional<TChangeEntry> backupEntry =
        savePath_.isEmpty() ? std::nullopt : EntryOfBackup(entries_, BackupOf(save_));
    const std::optional<std::int64_t> backupEntryId =
        backupEntry ? std::optional<std::int64_t>(backupEntry->id) : std::nullopt;
    // Rebuilt without the selection's signals: a button that holds the focus is not disabled
    // on the way, which would move the focus on (after an undo, to the next button).
    const QSignalBlocker quiet(ui->ChangeList);
    ui->ChangeList->clear();
    // Every row's state in one pass, each save's entries judged against that save's.
    states_ = savePath_.isEmpty() ? StatesOf(entries_) : StatesOfSave(entries_, backupEntryId);
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(entries_.size()));
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const TChangeEntry& entry = entries_[i];
        auto* row = new QTreeWidgetItem;
        row->setText(0, Text(LocalDateTimeText(entry.when)));
        row->setText(1, Text(ActionText(entry)));
        row->setText(2,
                     entry.action == TChangeAction::Restore ? QString() : Text(PositionText(entry.offset)));
        row->setText(kChangeColumn, Text(ChangeText(entry, entries_)));
        row->setText(kStateColumn, StateText(states_[i]));
        row->setToolTip(0, Text(entry.path));
        // What a row cut short hides. (Set before the row is in the list: each change of a listed
        // row costs the list a walk through its rows.)
        for (const int column : {kChangeColumn, kStateColumn}) row->setToolTip(column, row->text(column));
        rows.push_back(row);
    }
    // Handed to the list at once: one insertion, not one per row.
    ui->ChangeList->addTopLevelItems(rows);
    ShowBackup();
    // A history that cannot be read says so in the same line, over the backup's.
    if (!listed)
        ui->BackupLabel->setText(QStringLiteral("変更履歴を読めませんでした: ") + Text(listed.error()));
    if (listed && entries_.empty()) {
        // An empty list says so, in a row that cannot be chosen.
        auto* none = new QTreeWidgetItem(ui->ChangeList, {QStringLiteral("まだ変更はありません")});
        none->setFlags(Qt::NoItemFlags);
        none->setFirstColumnSpanned(true);
    }
    if (!entries_.empty())
        ui->ChangeList->setCurrentItem(ui->ChangeList->topLevelItem(0));
    SelectionChanged();
}

void THistoryWindow::ShowBackup()
{
    if (savePath_.isEmpty())
        return;
    const std::optional<TBackupInfo> backup = BackupOf(save_);
    QString text = backup ? QStringLiteral("バックアップ: ") + Text(BackupText(*backup))
                          : QStringLiteral("バックアップはありません");
    // Copies the program kept for the user (a restore or a change that could not end as it
    // should) are named here, each time, until the user moves them: the program never removes them.
    QStringList kept;
    for (const std::string& path : KeptCopiesOf(save_.realPath)) kept << Text(path);
    if (!kept.isEmpty())
        text += QStringLiteral("\n残してあるセーブデータのコピー: ") + kept.join(QStringLiteral("、"));
    ui->BackupLabel->setText(text);
    ui->BackupLabel->setToolTip(text);
}

const TChangeEntry* THistoryWindow::SelectedEntry() const
{
    const int row = ui->ChangeList->indexOfTopLevelItem(ui->ChangeList->currentItem());
    return row >= 0 && static_cast<std::size_t>(row) < entries_.size()
               ? &entries_[static_cast<std::size_t>(row)]
               : nullptr;
}

void THistoryWindow::SelectionChanged()
{
    const int row = ui->ChangeList->indexOfTopLevelItem(ui->ChangeList->currentItem());
    ui->UndoButton->setEnabled(row >= 0 && static_cast<std::size_t>(row) < states_.size() &&
                               CanBeUndone(states_[static_cast<std::size_t>(row)]));
    ShowSelectedState();
}

void THistoryWindow::ShowSelectedState()
{
    // Whole, on a line of its own: the state column may be cut short, and when 元に戻す is off
    // this is where the user reads why.
    const QTreeWidgetItem* row = ui->ChangeList->currentItem();
    ui->StateLabel->setText(row != nullptr ? row->text(kStateColumn)
                            : ui->ChangeList->topLevelItemCount() == 0
                                ? QStringLiteral("変更の記録はありません")
                                : QString());
}

void THistoryWindow::UndoButtonClick()
{
    const TChangeEntry* entry = SelectedEntry();
    if (entry == nullptr)
        return;
    const auto row = static_cast<std::size_t>(entry - entries_.data());
    const QString question = Text(UndoQuestion(*entry, states_[row]));
    if (ShowMessageBox(question, kCaption, TMsgIcon::Question, TMsgButtons::YesNo) != mrYes)
        return;
    const TChangeEntry chosen = *entry;
    ShowOutcome(UndoChange(history_, chosen), {chosen.path, BackupPathOf(chosen.path)},
                QStringLiteral("元に戻しました。"), QStringLiteral("元に戻せませんでした。"));
}

void THistoryWindow::RestoreButtonClick()
{
    const std::optional<TBackupInfo> backup = BackupOf(save_);
    if (!backup) {
        ShowMessageBox(QStringLiteral("バックアップがないため、復元できません。"), kCaption,
                       TMsgIcon::Warning);
        return;
    }
    const QString question = Text(RestoreQuestion(save_, *backup, EntryOfBackup(entries_, backup), entries_));
    if (ShowMessageBox(question, kCaption, TMsgIcon::Question, TMsgButtons::YesNo) != mrYes)
        return;
    ShowOutcome(RestoreFromBackup(history_, save_), {save_.realPath, backup->path},
                QStringLiteral("バックアップから復元しました。"), QStringLiteral("復元できませんでした。"),
                QStringLiteral("復元前のセーブデータは %1 に残しました（もう一度復元すると戻ります）。")
                    .arg(Text(backup->path)));
}

void THistoryWindow::ShowOutcome(const TOperationResult& result, const TFailurePlaces& places,
                                 const QString& done, const QString& failed, const QString& whereBefore)
{
    QString text;
    TMsgIcon icon = TMsgIcon::Information;
    const auto warn = [&](const QString& line) {
        text += QStringLiteral("\n") + line;
        icon = TMsgIcon::Warning;
    };
    if (!result.Done()) {
        text = failed;
        warn(Text(FailureLine(result.failure, places)));
    } else {
        text = done;
        if (!result.keptCopy.empty())
            warn(QStringLiteral("復元前のセーブデータをバックアップにできなかったため、%1 に残しました。")
                     .arg(Text(result.keptCopy)));
        else if (!whereBefore.isEmpty())
            text += QStringLiteral("\n") + whereBefore;
        // Every step that failed after the files changed is told, with the system's reason.
        if (!result.problem.empty())
            warn(QStringLiteral("ただし、ファイルの置き場所をディスクに書き込めませんでした。%1（%2）")
                     .arg(Text(Reason(result.problemCode)), Text(result.problem)));
        if (!result.recorded)
            warn(QStringLiteral("変更履歴には記録できませんでした: ") + Text(result.historyError));
    }
    ShowMessageBox(text, kCaption, icon);
    Reload();
}

}  // namespace arcsaga

// The change-history window: a list of the recorded changes, undo and restore, each asked first.
#include "screens/history_window.h"

#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "history/change_history.h"
#include "history/change_summary.h"
#include "history/history_operations.h"
#include "patch/failure_advice.h"
#include "platform/designed_fonts.h"
#include "platform/message_box.h"
#include "platform/placement.h"
#include "ui_history_window.h"

namespace arcsaga {

namespace {

const QString kPlacementKey = QStringLiteral("HISTORY");
const QString kCaption = QStringLiteral("変更履歴");

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string PathOf(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// "2026-12-20 05:13:10、1,234 バイト" for the backup line and the restore question.
QString BackupText(const TBackupInfo& backup)
{
    return Text(LocalDateTimeText(backup.modified)) + QStringLiteral("、") +
           QLocale(QLocale::Japanese, QLocale::Japan).toString(static_cast<qlonglong>(backup.size)) +
           QStringLiteral(" バイト");
}

}  // namespace

THistoryWindow::THistoryWindow(QWidget* owner, TChangeHistory& history, const QString& savePath)
    : TForm(owner), ui(std::make_unique<Ui::frmHistory>()), history_(history), savePath_(savePath)
{
    ui->setupUi(this);
    ApplyDesignedFonts(this);
    SetCancelButton(ui->CloseButton);
    connect(ui->UndoButton, &QPushButton::clicked, this, &THistoryWindow::UndoButtonClick);
    connect(ui->RestoreButton, &QPushButton::clicked, this, &THistoryWindow::RestoreButtonClick);
    SetButtonModalResult(ui->CloseButton, mrOk);
    connect(ui->ChangeList, &QTreeWidget::currentItemChanged, this, &THistoryWindow::SelectionChanged);
    ui->FileLabel->setText(savePath_.isEmpty() ? QStringLiteral("すべてのセーブデータの変更")
                                               : QStringLiteral("セーブデータ: ") + savePath_);
    ui->FileLabel->setToolTip(savePath_);
    ui->RestoreButton->setEnabled(!savePath_.isEmpty());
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
    switch (state) {
    case TEntryState::CanUndo: return QStringLiteral("元に戻せます");
    case TEntryState::AlreadyUndone: return QStringLiteral("元に戻し済みです");
    case TEntryState::RecordRewritten:
        return QStringLiteral("その後ゲームがこの箇所を書き換えたため、元に戻せません");
    case TEntryState::FileGone: return QStringLiteral("ファイルがないため、元に戻せません");
    case TEntryState::OtherFile:
        return QStringLiteral("同じ場所にあるのは別のファイルのため、元に戻せません");
    case TEntryState::WholeFile:
        return QStringLiteral("ファイル全体の復元（もう一度復元すると元に戻ります）");
    }
    return QString();
}

void THistoryWindow::Reload()
{
    const auto listed = savePath_.isEmpty() ? history_.ListAll() : history_.List(PathOf(savePath_));
    entries_ = listed ? listed.value() : std::vector<TChangeEntry>{};
    states_.clear();
    // Rebuilt without the selection's signals: a button that holds the focus is not disabled
    // on the way, which would move the focus on (after an undo, to the next button).
    const QSignalBlocker quiet(ui->ChangeList);
    ui->ChangeList->clear();
    for (const TChangeEntry& entry : entries_) {
        const TEntryState state = StateOf(entry, entries_);
        states_.push_back(state);
        auto* row = new QTreeWidgetItem(ui->ChangeList);
        const QString action = entry.action == TChangeAction::Undo      ? QStringLiteral("（元に戻す）")
                               : entry.action == TChangeAction::Restore ? QStringLiteral("（復元）")
                                                                        : QString();
        row->setText(0, Text(LocalDateTimeText(entry.when)));
        row->setText(1, Text(KindName(entry)) + action);
        row->setText(2,
                     entry.action == TChangeAction::Restore ? QString() : Text(PositionText(entry.offset)));
        row->setText(3, Text(ValuesSummary(entry)));
        row->setText(4, StateText(state));
        row->setToolTip(0, Text(entry.path));
    }
    ShowBackup();
    // A history that cannot be read says so in the same line, over the backup's.
    if (!listed)
        ui->BackupLabel->setText(QStringLiteral("変更履歴を読めませんでした: ") + Text(listed.error()));
    for (int column = 0; column < ui->ChangeList->columnCount(); ++column)
        ui->ChangeList->resizeColumnToContents(column);
    if (ui->ChangeList->topLevelItemCount() > 0)
        ui->ChangeList->setCurrentItem(ui->ChangeList->topLevelItem(0));
    SelectionChanged();
}

void THistoryWindow::ShowBackup()
{
    if (savePath_.isEmpty())
        return;
    const std::optional<TBackupInfo> backup = BackupOf(PathOf(savePath_));
    ui->BackupLabel->setText(backup ? QStringLiteral("バックアップ: ") + BackupText(*backup)
                                    : QStringLiteral("バックアップはありません"));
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
                               states_[static_cast<std::size_t>(row)] == TEntryState::CanUndo);
}

void THistoryWindow::UndoButtonClick()
{
    const TChangeEntry* entry = SelectedEntry();
    if (entry == nullptr)
        return;
    const QString question =
        QStringLiteral("この変更を元に戻しますか？\n%1　%2　%3")
            .arg(Text(KindName(*entry)), Text(PositionText(entry->offset)), Text(ValuesSummary(*entry)));
    if (ShowMessageBox(question, kCaption, TMsgIcon::Question, TMsgButtons::YesNo) != mrYes)
        return;
    const TChangeEntry chosen = *entry;
    ShowOutcome(UndoChange(history_, chosen), QStringLiteral("元に戻しました。"),
                QStringLiteral("元に戻せませんでした。"));
}

void THistoryWindow::RestoreButtonClick()
{
    const std::optional<TBackupInfo> backup = BackupOf(PathOf(savePath_));
    if (!backup) {
        ShowMessageBox(QStringLiteral("バックアップがないため、復元できません。"), kCaption,
                       TMsgIcon::Warning);
        return;
    }
    const QString question = QStringLiteral(
                                 "バックアップ（%1）からファイル全体を復元しますか？\n"
                                 "今の内容はバックアップに移るので、もう一度復元すると元に戻せます。")
                                 .arg(BackupText(*backup));
    if (ShowMessageBox(question, kCaption, TMsgIcon::Question, TMsgButtons::YesNo) != mrYes)
        return;
    ShowOutcome(RestoreFromBackup(history_, PathOf(savePath_)),
                QStringLiteral("バックアップから復元しました。"), QStringLiteral("復元できませんでした。"));
}

void THistoryWindow::ShowOutcome(const TOperationResult& result, const QString& done, const QString& failed)
{
    if (!result.Done())
        ShowMessageBox(failed + QStringLiteral("\n") + QString::fromUtf8(FailureAdvice(result.failure.kind)),
                       kCaption, TMsgIcon::Warning);
    else if (!result.recorded)
        ShowMessageBox(
            done + QStringLiteral("\n変更履歴には記録できませんでした: ") + Text(result.historyError),
            kCaption, TMsgIcon::Warning);
    else
        ShowMessageBox(done, kCaption, TMsgIcon::Information);
    Reload();
}

}  // namespace arcsaga

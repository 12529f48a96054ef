// The candidate list window: the table over the model, going to a candidate, the comparison.
#include "screens/candidate_list_window.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>

#include "patch/run_failure.h"
#include "patch/save_comparison.h"
#include "platform/cursor_guard.h"
#include "platform/designed_fonts.h"
#include "platform/file_stream.h"
#include "platform/message_box.h"
#include "platform/path_bytes.h"
#include "platform/placement.h"
#include "screens/candidate_list_model.h"
#include "screens/save_file_dialog.h"
#include "ui_candidate_list_window.h"

namespace arcsaga {

namespace {

const QString kPlacementKey = QStringLiteral("CANDIDATES");
const QString kCaption = QStringLiteral("候補一覧");

QString Count(std::size_t n)
{
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(static_cast<qulonglong>(n));
}

}  // namespace

TCandidateListWindow::TCandidateListWindow(QWidget* owner, const TCandidateList& candidates,
                                           const TRecordLayout& layout, std::size_t current,
                                           const QString& savePath)
    : TForm(owner),
      ui(std::make_unique<Ui::frmCandidates>()),
      model_(std::make_unique<TCandidateListModel>(candidates, layout)),
      candidates_(candidates),
      layout_(layout),
      savePath_(savePath),
      chosen_(current)
{
    ui->setupUi(this);
    ApplyDesignedFonts(this);
    QTableView* table = ui->CandidateTable;
    table->setModel(model_.get());
    // Rows of one height, never measured: a million rows cost nothing until they are shown.
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setHighlightSections(false);
    FitColumns();

    SetDefaultButton(ui->GoButton);
    SetCancelButton(ui->CloseButton);
    SetButtonModalResult(ui->CloseButton, mrCancel);
    connect(ui->GoButton, &QPushButton::clicked, this, &TCandidateListWindow::GoButtonClick);
    connect(ui->CompareButton, &QPushButton::clicked, this, &TCandidateListWindow::CompareButtonClick);
    connect(ui->DifferingOnlyBox, &QCheckBox::clicked, this, &TCandidateListWindow::DifferingOnlyClick);
    connect(table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            GoButtonClick();
    });
    ui->DifferingOnlyBox->setEnabled(false);
    ShowSummary();
    SelectCandidate(current);
    table->setFocus();
}

TCandidateListWindow::~TCandidateListWindow() = default;

void TCandidateListWindow::FormCreate()
{
    RestorePlacement(*this, kPlacementKey);
}

void TCandidateListWindow::FormClose()
{
    StorePlacement(*this, kPlacementKey);
}

void TCandidateListWindow::FitColumns()
{
    // Widths from the texts a column can hold, never from the rows (which would read them all).
    QTableView* table = ui->CandidateTable;
    const QFontMetrics metrics = table->fontMetrics();
    const int pad = 2 * metrics.averageCharWidth() + 6;
    for (int column = 0; column < model_->columnCount(); ++column) {
        const QString title = model_->headerData(column, Qt::Horizontal).toString();
        const QString sample = model_->WidestText(column);
        table->setColumnWidth(column,
                              std::max(metrics.horizontalAdvance(sample) * 6 / 5,
                                       table->horizontalHeader()->fontMetrics().horizontalAdvance(title)) +
                                  pad);
    }
}

void TCandidateListWindow::ShowSummary()
{
    ui->SummaryLabel->setText(
        QStringLiteral("候補 %1 件（ファイルの終わりに近い順）").arg(Count(candidates_.Count())));
    const TSaveComparison* comparison = model_->Comparison();
    if (!comparison) {
        ui->CompareLabel->setText(QString());
        return;
    }
    const QString other = QString::fromStdString(comparison->path());
    ui->CompareLabel->setText(QStringLiteral("比較: %1（違う候補 %2 件）")
                                  .arg(QFileInfo(other).fileName(), Count(comparison->Differing().size())));
    ui->CompareLabel->setToolTip(other);
}

void TCandidateListWindow::SelectCandidate(std::size_t candidate)
{
    QTableView* table = ui->CandidateTable;
    int row = model_->RowOf(candidate);
    if (row < 0)
        row = model_->rowCount() > 0 ? 0 : -1;
    if (row < 0) {
        table->clearSelection();
        return;
    }
    const QModelIndex index = model_->index(row, 0);
    table->selectionModel()->setCurrentIndex(index,
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

std::size_t TCandidateListWindow::SelectedCandidate() const
{
    const QModelIndexList rows = ui->CandidateTable->selectionModel()->selectedRows();
    return rows.isEmpty() ? chosen_ : model_->CandidateAt(rows.first().row());
}

void TCandidateListWindow::GoButtonClick()
{
    const QModelIndexList rows = ui->CandidateTable->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;  // an empty list of differing candidates: nothing to go to
    chosen_ = model_->CandidateAt(rows.first().row());
    SetModalResult(mrOk);
}

void TCandidateListWindow::CompareButtonClick()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("CompareDialog1"));
    PrepareSaveDialog(dialog);
    // In the searched save's folder, where the game keeps its other saves.
    StartSaveDialogAt(dialog, savePath_, false);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        CompareWith(dialog.selectedFiles().first());
}

void TCandidateListWindow::CompareWith(const QString& otherPath)
{
    const std::size_t selected = SelectedCandidate();
    std::unique_ptr<const TSaveComparison> comparison;
    try {
        const TCursorGuard hourglass(Qt::WaitCursor);
        comparison = std::make_unique<const TSaveComparison>(
            candidates_, static_cast<std::size_t>(layout_.length), PathBytes(otherPath).toStdString());
    } catch (const std::runtime_error& error) {  // EFileStreamError, ERunFailure
        ShowMessageBox(QStringLiteral("比較するセーブデータを読み込めませんでした。\n") +
                           QString::fromLocal8Bit(error.what()),
                       kCaption, TMsgIcon::Warning);
        return;
    }
    const bool only = ui->DifferingOnlyBox->isChecked();
    model_->SetComparison(std::move(comparison));
    model_->SetDifferingOnly(only);
    ui->DifferingOnlyBox->setEnabled(true);
    FitColumns();
    ShowSummary();
    SelectCandidate(selected);
    ui->CandidateTable->setFocus();
}

void TCandidateListWindow::DifferingOnlyClick()
{
    const std::size_t selected = SelectedCandidate();
    model_->SetDifferingOnly(ui->DifferingOnlyBox->isChecked());
    SelectCandidate(selected);
    ui->CandidateTable->setFocus();
}

}  // namespace arcsaga

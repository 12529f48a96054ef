// The candidate list window: the table over the model, going to a candidate, the rounds of
// comparison and their conditions.
#include "screens/candidate_list_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>

#include "savefile/run_failure.h"
#include "patch/save_comparison.h"
#include "platform/cursor_guard.h"
#include "platform/designed_fonts.h"
#include "savefile/file_stream.h"
#include "platform/message_box.h"
#include "platform/path_bytes.h"
#include "platform/placement.h"
#include "screens/candidate_list_model.h"
#include "screens/long_read_progress.h"
#include "screens/save_file_dialog.h"
#include "ui_candidate_list_window.h"

namespace arcsaga {

namespace {

// Both FormCreate and FormClose use this key, so a window closed under it reopens at the same
// placement. With a different key in just one of them, the placement stored on closing would not
// be the one restored.
const QString kPlacementKey = QStringLiteral("CANDIDATES");
const QString kCaption = QStringLiteral("候補一覧");
// The condition editors of a row of the grid: label, condition, amount, for this many fields.
constexpr int kFieldsPerRow = 4;
// The order here is the order of the entries in the condition boxes. Code elsewhere finds an entry
// by the kind stored as its item data, not by its index, so entries may be reordered. Any comes
// first because ShowConditions falls back to entry 0.
const TConditionKind kKinds[] = {
    TConditionKind::Any,       TConditionKind::Same, TConditionKind::Differs, TConditionKind::Increased,
    TConditionKind::Decreased, TConditionKind::Plus, TConditionKind::Minus,   TConditionKind::Equals,
};

// Digits are grouped the Japanese way whatever the system locale, so 1234567 reads "1,234,567".
// The cast picks one toString overload, as std::size_t is a different integer type from platform
// to platform.
QString Count(std::size_t n)
{
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(static_cast<qulonglong>(n));
}

// Decides when the spin box beside a condition is open for typing. The other kinds are complete
// without a number.
bool NeedsAmount(TConditionKind kind)
{
    return kind == TConditionKind::Plus || kind == TConditionKind::Minus || kind == TConditionKind::Equals;
}

// How the list names a condition in its editor: 「＋n」, 「－n」, 「＝n」 with the n typed beside.
QString KindText(TConditionKind kind)
{
    // The three kinds with an amount get a fixed "n", since the real number stands in the spin
    // box. The rest take their wording from ConditionText, which is given 0 as the amount.
    switch (kind) {
    case TConditionKind::Plus: return QStringLiteral("＋n");
    case TConditionKind::Minus: return QStringLiteral("－n");
    case TConditionKind::Equals: return QStringLiteral("＝n");
    default: return QString::fromStdString(ConditionText({kind, 0}));
    }
}

// The conditions of a round as the round list names them: 「兵数 減った、武力 同じ」.
QString ConditionsText(const TRecordLayout& layout, const TRoundConditions& conditions)
{
    // Conditions left at Any add nothing, so the text lists only what narrows the round. The loop
    // stops at the shorter of the two lists, which lets conditions with no fields pass. An empty
    // result reads 問わない.
    QStringList parts;
    for (std::size_t i = 0; i < conditions.fields.size() && i < layout.count(); ++i) {
        if (conditions.fields[i].kind != TConditionKind::Any)
            parts << QString::fromStdString(layout.fields[i].label + " " +
                                            ConditionText(conditions.fields[i]));
    }
    // The other words can only be Any, Same or Differs in their editor, none of which needs an
    // amount, so 0 is passed.
    if (conditions.otherWords != TConditionKind::Any)
        parts << QStringLiteral("他の語 ") +
                     QString::fromStdString(ConditionText({conditions.otherWords, 0}));
    if (conditions.anyDiffers)
        parts << QStringLiteral("違う候補だけ");
    return parts.isEmpty() ? QStringLiteral("問わない") : parts.join(QStringLiteral("、"));
}

}  // namespace

// Works on the caller's narrowing when one is given, so its rounds are there again on reopening;
// otherwise on own_, made here. Members are initialised in the order of their declaration, so own_
// must be declared before narrowing_, and narrowing_ before model_. The rest of the body has an
// order too: the editors must exist before ShowConditions fills them, and ShowRows must set the
// column widths before FitWindow adds them up.
TCandidateListWindow::TCandidateListWindow(QWidget* owner, const TCandidateList& candidates,
                                           const TRecordLayout& layout, std::size_t current,
                                           const TSaveIdentity& save, TNarrowing* narrowing)
    : TForm(owner),
      ui(std::make_unique<Ui::frmCandidates>()),
      own_(narrowing == nullptr ? std::make_unique<TNarrowing>(candidates, layout) : nullptr),
      narrowing_(narrowing != nullptr ? *narrowing : *own_),
      model_(std::make_unique<TCandidateListModel>(narrowing_)),
      candidates_(candidates),
      layout_(layout),
      save_(save),
      chosen_(current)
{
    ui->setupUi(this);
    ApplyDesignedFonts(this);
    QTableView* table = ui->CandidateTable;
    table->setModel(model_.get());
    model_->SetPalette(table->palette());
    // Rows of one height, never measured: a million rows cost nothing until they are shown.
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setSectionsClickable(true);
    // Hidden until a header is clicked, because the rows start in no column's chosen order. The
    // click handler also reads this to tell a first click from a repeated one.
    table->horizontalHeader()->setSortIndicatorShown(false);
    connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        QHeaderView* header = ui->CandidateTable->horizontalHeader();
        // A header has a sort section even while its indicator is hidden, so the section alone
        // can't prove a repeated click. First click on a column: ascending. Second: descending.
        // Third: ascending again. A click on another column starts at ascending.
        const bool again = header->isSortIndicatorShown() && header->sortIndicatorSection() == column;
        const Qt::SortOrder order = again && header->sortIndicatorOrder() == Qt::AscendingOrder
                                        ? Qt::DescendingOrder
                                        : Qt::AscendingOrder;
        // Taken before the sort, since afterwards the same row number stands for another
        // candidate. SelectCandidate then finds the candidate in its new row and scrolls to it.
        const std::size_t selected = SelectedCandidate();
        header->setSortIndicatorShown(true);
        header->setSortIndicator(column, order);
        model_->sort(column, order);
        SelectCandidate(selected);
    });
    BuildConditionEditors();
    ui->RoundList->setMaximumHeight(ui->RoundList->fontMetrics().height() * 3 + 8);
    ui->HideOutOfRangeBox->setChecked(narrowing_.HideOutOfRange());
    ui->EarlierButton->setChecked(true);

    SetDefaultButton(ui->GoButton);
    SetCancelButton(ui->CloseButton);
    SetButtonModalResult(ui->CloseButton, mrCancel);
    connect(ui->GoButton, &QPushButton::clicked, this, &TCandidateListWindow::GoButtonClick);
    connect(ui->CompareButton, &QPushButton::clicked, this, &TCandidateListWindow::CompareButtonClick);
    connect(ui->NextCompareButton, &QPushButton::clicked, this,
            &TCandidateListWindow::NextCompareButtonClick);
    connect(ui->TakeBackButton, &QPushButton::clicked, this, &TCandidateListWindow::TakeBackClick);
    // The boxes and radio buttons are connected by clicked, which Qt emits for the user's action
    // but not for setChecked. ShowConditions and ShowRows can therefore set them from the
    // narrowing without starting another narrowing.
    connect(ui->DifferingOnlyBox, &QCheckBox::clicked, this, &TCandidateListWindow::ApplyConditions);
    connect(ui->MatchOnlyBox, &QCheckBox::clicked, this, &TCandidateListWindow::ApplyConditions);
    connect(ui->HideOutOfRangeBox, &QCheckBox::clicked, this, &TCandidateListWindow::HideOutOfRangeClick);
    connect(ui->EarlierButton, &QRadioButton::clicked, this, &TCandidateListWindow::OrderClick);
    connect(ui->LaterButton, &QRadioButton::clicked, this, &TCandidateListWindow::OrderClick);
    // The index only tells that a row was hit; the candidate itself comes from the selection,
    // which the first press of the double click has already moved there.
    connect(table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            GoButtonClick();
    });
    if (narrowing_.RoundCount() > 0) {
        const TNarrowing::TRound& last = narrowing_.Round(narrowing_.RoundCount() - 1);
        ShowConditions(last.conditions);
        (last.savedEarlier ? ui->EarlierButton : ui->LaterButton)->setChecked(true);
    }
    // Not Refresh, which would build the model's rows a second time.
    ShowRows(current);  // the model was built with the rows already
    FitWindow();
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

// Only the palette change is handled here; the event goes on to TForm whatever its type.
void TCandidateListWindow::changeEvent(QEvent* event)
{
    // A theme changed while the list is open: the colours of the differing rows follow it.
    if (event->type() == QEvent::PaletteChange && model_)
        model_->SetPalette(ui->CandidateTable->palette());
    TForm::changeEvent(event);
}

void TCandidateListWindow::BuildConditionEditors()
{
    // The group's layout in the form must be a QGridLayout: the cast gives null for another kind,
    // and the addWidget calls below use the result unchecked.
    auto* grid = qobject_cast<QGridLayout*>(ui->ConditionGroup->layout());
    // One editor per field, in layout order, then one for the other words if the layout has any.
    // EditedConditions and ShowConditions rely on this order: an index below layout_.count() is a
    // field, the one after it the other words.
    const int editors = static_cast<int>(layout_.count()) + (OtherWordOffsets(layout_).empty() ? 0 : 1);
    QWidget* previous = ui->CandidateTable;
    for (int i = 0; i < editors; ++i) {
        const bool field = i < static_cast<int>(layout_.count());
        auto* label =
            new QLabel(field ? QString::fromStdString(layout_.fields[static_cast<std::size_t>(i)].label)
                             : QStringLiteral("他の語"),
                       ui->ConditionGroup);
        auto* box = new QComboBox(ui->ConditionGroup);
        box->setObjectName(QStringLiteral("Condition%1").arg(i + 1));
        // A field's box gets all eight kinds, the box of the other words only Any, Same and
        // Differs, as several words together have no single amount or direction.
        for (TConditionKind kind : kKinds) {
            if (field || kind == TConditionKind::Any || kind == TConditionKind::Same ||
                kind == TConditionKind::Differs)
                box->addItem(KindText(kind), static_cast<int>(kind));
        }
        auto* amount = new QSpinBox(ui->ConditionGroup);
        amount->setObjectName(QStringLiteral("Amount%1").arg(i + 1));
        // The amount is not negative: the direction lies in the kind, Plus or Minus. It starts
        // disabled because the box starts at its first entry, Any.
        amount->setRange(0, 65535);
        amount->setEnabled(false);
        // The other words get a spin box too, though hidden, so that conditionBoxes_ and
        // amountBoxes_ keep the same length and one index serves both.
        amount->setVisible(field);
        label->setBuddy(box);
        // An editor takes three grid columns. With four editors a row, i = 5 gives row 1 and
        // column 3: its label in 3, its box in 4 and its amount in 5.
        const int row = i / kFieldsPerRow;
        const int column = (i % kFieldsPerRow) * 3;
        grid->addWidget(label, row, column);
        grid->addWidget(box, row, column + 1);
        grid->addWidget(amount, row, column + 2);
        // Chains the editors between the table and the earlier/later buttons, so that Tab follows
        // the order on screen: box, its amount, next box. The loop leaves the last amount in
        // previous for the closing link.
        setTabOrder(previous, box);
        setTabOrder(box, amount);
        previous = amount;
        conditionBoxes_.push_back(box);
        amountBoxes_.push_back(amount);
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, amount] {
            amount->setEnabled(box->isEnabled() &&
                               NeedsAmount(static_cast<TConditionKind>(box->currentData().toInt())));
            // While MatchOnlyBox is off, edits only change the editors and wait for it to be
            // ticked. showingConditions_ keeps ShowConditions, which changes the boxes one after
            // another, from narrowing on a half-filled set.
            if (!showingConditions_ && ui->MatchOnlyBox->isChecked())
                ApplyConditions();
        });
        // Under Qt's default keyboard tracking this fires while typing: entering 120 can narrow by
        // 1, then 12, then 120.
        connect(amount, &QSpinBox::valueChanged, this, [this] {
            if (!showingConditions_ && ui->MatchOnlyBox->isChecked())
                ApplyConditions();
        });
    }
    setTabOrder(previous, ui->EarlierButton);
}

// Reads the editors into conditions for the narrowing. With MatchOnlyBox off, only the differing
// box counts and the field conditions stay as constructed, while the editors keep what was chosen
// in them; ticking the box again brings those choices back into force.
TRoundConditions TCandidateListWindow::EditedConditions() const
{
    TRoundConditions conditions;
    // Sized before the early return, so the result has an entry per field either way and the loop
    // below can assign by index.
    conditions.fields.resize(layout_.count());
    conditions.anyDiffers = ui->DifferingOnlyBox->isChecked();
    if (!ui->MatchOnlyBox->isChecked())
        return conditions;
    for (int i = 0; i < conditionBoxes_.size(); ++i) {
        const auto kind = static_cast<TConditionKind>(conditionBoxes_[i]->currentData().toInt());
        if (i < static_cast<int>(layout_.count()))
            conditions.fields[static_cast<std::size_t>(i)] = {kind, amountBoxes_[i]->value()};
        else
            conditions.otherWords = kind;
    }
    return conditions;
}

// The reverse of EditedConditions: puts a round's conditions into the editors without applying
// them. Callers that need the rows to follow call Refresh or ShowRows afterwards. A list with
// fewer fields than the layout is accepted, and the fields it lacks are shown with a default
// condition; this is how an empty {} clears the editors.
void TCandidateListWindow::ShowConditions(const TRoundConditions& conditions)
{
    showingConditions_ = true;
    for (int i = 0; i < conditionBoxes_.size(); ++i) {
        TFieldCondition condition;
        if (i < static_cast<int>(layout_.count()))
            condition = conditions.fields.size() > static_cast<std::size_t>(i)
                            ? conditions.fields[static_cast<std::size_t>(i)]
                            : TFieldCondition{};
        else
            condition.kind = conditions.otherWords;
        // findData gives -1 for a kind the box doesn't offer, such as Increased in the box of the
        // other words; max turns that into entry 0, Any, instead of leaving the box with nothing
        // selected.
        conditionBoxes_[i]->setCurrentIndex(
            std::max(0, conditionBoxes_[i]->findData(static_cast<int>(condition.kind))));
        amountBoxes_[i]->setValue(condition.n);
    }
    // MatchOnlyBox stands for the editors' conditions alone. anyDiffers is cleared in a copy
    // before KeepAll is asked, so that a round with just the differing condition ticks
    // DifferingOnlyBox and not both.
    TRoundConditions plain = conditions;
    plain.anyDiffers = false;
    ui->MatchOnlyBox->setChecked(!plain.KeepAll());
    ui->DifferingOnlyBox->setChecked(conditions.anyDiffers);
    showingConditions_ = false;
}

void TCandidateListWindow::FitColumns()
{
    // Widths from the texts a column can hold, never from the rows (which would read them all).
    QTableView* table = ui->CandidateTable;
    const QFontMetrics metrics = table->fontMetrics();
    const QFontMetrics header = table->horizontalHeader()->fontMetrics();
    // Room for the cell's margins, in proportion to the font with a fixed part added. Without it a
    // text exactly as wide as its column would be cut short with dots.
    const int pad = metrics.averageCharWidth() + 8;
    for (int column = 0; column < model_->columnCount(); ++column) {
        const QString title = model_->headerData(column, Qt::Horizontal).toString();
        // The wider of the widest cell and the title decides, each measured in its own font, as
        // the header's may differ from the table's.
        table->setColumnWidth(column, std::max(metrics.horizontalAdvance(model_->WidestText(column)),
                                               header.horizontalAdvance(title)) +
                                          pad);
    }
}

void TCandidateListWindow::FitWindow()
{
    // The first size shows every column, with its comparison, and never exceeds the screen.
    QTableView* table = ui->CandidateTable;
    // Uses the widths already set by FitColumns, so it must run after it.
    int columns = 0;
    for (int column = 0; column < model_->columnCount(); ++column) columns += table->columnWidth(column);
    // With a comparison's columns too, as they come after the first round.
    if (model_->Comparison() == nullptr) {
        // Before any round the columns of the other save don't exist yet, so their width is
        // guessed from those they will stand beside: a column whose widest text is "65535", or the
        // one titled 他の語, is counted twice. The mark column is added after the loop.
        for (int column = 0; column < model_->columnCount(); ++column) {
            const QString sample = model_->WidestText(column);
            if (sample == QStringLiteral("65535") ||
                model_->headerData(column, Qt::Horizontal) == QStringLiteral("他の語"))
                columns += table->columnWidth(column);
        }
        columns += table->fontMetrics().horizontalAdvance(QStringLiteral("＊")) + 16;
    }
    // What the window needs beside the columns: the vertical scroll bar, which appears with a long
    // list, the table's frame on both sides and the layout's margins.
    const int chrome = table->verticalScrollBar()->sizeHint().width() + 2 * table->frameWidth() +
                       layout()->contentsMargins().left() + layout()->contentsMargins().right() + 4;
    const QSize wanted(std::max(columns + chrome, sizeHint().width()),
                       std::max(height(), sizeHint().height()));
    QScreen* on = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    QSize fitted = wanted;
    if (on != nullptr) {
        // Room for the frame the window manager puts around it.
        const QSize room = on->availableGeometry().size() - QSize(16, 48);
        fitted = wanted.boundedTo(room);
    }
    // The minimum is cut to the fitted size first. On a small screen the larger minimum would
    // otherwise win over resize and push the window past the edge.
    setMinimumSize(minimumSizeHint().boundedTo(fitted));
    resize(fitted);
}

// Rewrites all the texts about the list from the narrowing and the model, so it must run after the
// model's Refresh; the hidden count would otherwise be that of the rows before.
void TCandidateListWindow::ShowSummary()
{
    QString summary =
        QStringLiteral("候補 %1 件（ファイルの終わりに近い順）").arg(Count(candidates_.Count()));
    if (narrowing_.RoundCount() > 0)
        summary += QStringLiteral("　残り %1 件").arg(Count(narrowing_.LeftCount()));
    if (model_->HiddenCount() > 0)
        summary += QStringLiteral("　範囲外の値を含む %1 件を隠しています").arg(Count(model_->HiddenCount()));
    ui->SummaryLabel->setText(summary);

    ui->RoundList->clear();
    for (std::size_t r = 0; r < narrowing_.RoundCount(); ++r) {
        const TNarrowing::TRound& round = narrowing_.Round(r);
        const QString name = QFileInfo(QString::fromStdString(round.save->path())).fileName();
        // When keptAll is set the count comes from the round's input and not from its kept list,
        // here and in the comparison label below.
        const std::size_t kept = round.keptAll ? round.inputCount : round.kept.size();
        // The five texts go in through one arg call, which replaces them in a single pass. A file
        // name holding something like "%4" thus stays as it is; with separate calls, a later one
        // would replace it.
        ui->RoundList->addItem(
            QStringLiteral("%1. %2（%3）: %4 → %5 件中 %6 件")
                .arg(r + 1)
                .arg(name, round.savedEarlier ? QStringLiteral("前") : QStringLiteral("後"),
                     ConditionsText(layout_, round.conditions), Count(round.inputCount), Count(kept)));
    }
    const TSaveComparison* comparison = model_->Comparison();
    if (!comparison) {
        ui->CompareLabel->setText(QString());
        return;
    }
    // A comparison exists only once there is a round, so the subtraction can't wrap below zero.
    const std::size_t last = narrowing_.RoundCount() - 1;
    const TNarrowing::TRound& round = narrowing_.Round(last);
    std::size_t differing = 0;
    // Walks all candidates the comparison covers on each summary, so the cost grows with that
    // number. k is a place in the comparison, while Differs wants the index in the run's list,
    // hence CandidateOf.
    for (std::size_t k = 0; k < comparison->Count(); ++k)
        differing += narrowing_.Differs(last, comparison->CandidateOf(k)) ? 1 : 0;
    const QString other = QString::fromStdString(comparison->path());
    ui->CompareLabel->setText(QStringLiteral("比較: %1（違う候補 %2 件、条件に合う候補 %3 件 / %4 件）")
                                  .arg(QFileInfo(other).fileName(), Count(differing),
                                       Count(round.keptAll ? round.inputCount : round.kept.size()),
                                       Count(round.inputCount)));
    ui->CompareLabel->setToolTip(other);
}

// To be called after a change to the narrowing. The model comes first, as the widths, texts and
// selection set by ShowRows are read from it. The argument is a candidate and not a row, because
// row numbers don't survive the rebuild.
void TCandidateListWindow::Refresh(std::size_t selected)
{
    model_->Refresh();
    ShowRows(selected);
}

void TCandidateListWindow::ShowRows(std::size_t selected)
{
    // Conditions, order, next comparison and take-back all work on a round, so they are off until
    // there is one. HideOutOfRangeBox isn't among them: it works on the plain list too.
    const bool compared = narrowing_.RoundCount() > 0;
    ui->ConditionGroup->setEnabled(compared);
    ui->EarlierButton->setEnabled(compared);
    ui->LaterButton->setEnabled(compared);
    ui->MatchOnlyBox->setEnabled(compared);
    ui->DifferingOnlyBox->setEnabled(compared);
    ui->NextCompareButton->setEnabled(compared);
    ui->TakeBackButton->setEnabled(compared);
    ui->HideOutOfRangeBox->setChecked(narrowing_.HideOutOfRange());
    // Done on each pass, since a first round adds columns and taking it back removes them.
    FitColumns();
    ShowSummary();
    SelectCandidate(selected);
}

void TCandidateListWindow::SelectCandidate(std::size_t candidate)
{
    QTableView* table = ui->CandidateTable;
    // A candidate can drop out of the rows by a condition or by the range check. The selection
    // then goes to the first row, so that the Go button still has a target; with no rows at all it
    // is cleared.
    int row = model_->RowOf(candidate);
    if (row < 0)
        row = model_->rowCount() > 0 ? 0 : -1;
    if (row < 0) {
        table->clearSelection();
        return;
    }
    const QModelIndex index = model_->index(row, 0);
    // Makes the row current as well as selected, so the arrow keys go on from there, and drops the
    // earlier selection.
    table->selectionModel()->setCurrentIndex(index,
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

// Must be called before the narrowing changes: the model's rows may be the narrowing's own list,
// and the row would then be looked up in the new one. With nothing selected it gives chosen_, the
// candidate the window was opened with.
std::size_t TCandidateListWindow::SelectedCandidate() const
{
    const QModelIndexList rows = ui->CandidateTable->selectionModel()->selectedRows();
    return rows.isEmpty() ? chosen_ : model_->CandidateAt(rows.first().row());
}

void TCandidateListWindow::GoButtonClick()
{
    const QModelIndexList rows = ui->CandidateTable->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;  // no candidate left to go to
    chosen_ = model_->CandidateAt(rows.first().row());
    done(mrOk);
}

// An empty string means the dialog was cancelled or nothing was picked, and both callers then
// leave the rounds alone.
QString TCandidateListWindow::OpenOtherSave()
{
    TSaveFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("CompareDialog1"));
    // In the searched save's folder, where the game keeps its other saves.
    StartSaveDialogAt(dialog, PathFromBytes(QByteArray::fromStdString(save_.chosenPath)), false);
    if (dialog.exec() == mrOk && !dialog.selectedFiles().isEmpty())
        return dialog.selectedFiles().first();
    return {};
}

void TCandidateListWindow::CompareButtonClick()
{
    const QString path = OpenOtherSave();
    if (!path.isEmpty())
        CompareWith(path);
}

void TCandidateListWindow::NextCompareButtonClick()
{
    const QString path = OpenOtherSave();
    if (!path.isEmpty())
        CompareNextWith(path);
}

bool TCandidateListWindow::SavedEarlier(const QString& path) const
{
    // The first round compares with the save searched, a later one with the last round's save.
    const std::size_t rounds = narrowing_.RoundCount();
    // This judges the save that takes the last round's place, so with two rounds or more the
    // reference is the round before that one. With two rounds it is the save of round 0; with none
    // or one, the save searched.
    const QString reference = PathFromBytes(QByteArray::fromStdString(
        rounds <= 1 ? save_.chosenPath : narrowing_.Round(rounds - 2).save->path()));
    const QFileInfo other(path);
    const QFileInfo with(reference);
    // Without a file to compare times with, the other save is taken as the earlier; so is one with
    // an equal time. The user can still switch it with the radio buttons.
    if (reference.isEmpty() || !with.exists())
        return true;
    return other.lastModified() <= with.lastModified();
}

// Gives null both when the file can't be read, after a message, and when the user stops the
// reading. Callers change the narrowing only after a non-null result, so neither case touches the
// rounds.
std::unique_ptr<const TSaveComparison> TCandidateListWindow::ReadSave(const QString& path,
                                                                      const std::vector<std::size_t>* subset)
{
    std::unique_ptr<const TSaveComparison> save;
    try {
        const TCursorGuard hourglass(Qt::WaitCursor);
        TLongReadProgress progress(this);
        save = std::make_unique<const TSaveComparison>(
            candidates_, static_cast<std::size_t>(layout_.length), PathBytes(path).toStdString(),
            [&](int percent) { return progress.Poll(percent); }, subset);
    } catch (const std::runtime_error& error) {  // EFileStreamError, ERunFailure
        // Leaving the try block has already destroyed the progress and the hourglass, so neither
        // is still there behind the message.
        ShowMessageBox(QStringLiteral("比較するセーブデータを読み込めませんでした。\n") +
                           QString::fromLocal8Bit(error.what()),
                       kCaption, TMsgIcon::Warning);
        return nullptr;
    }
    activateWindow();
    if (save->Stopped())
        return nullptr;  // 中止: the list stays as it was
    return save;
}

// Compares in place: starts the first round, or swaps the save of the last one and keeps the
// number of rounds. CompareNextWith is the one that adds a further round.
void TCandidateListWindow::CompareWith(const QString& otherPath)
{
    const std::size_t selected = SelectedCandidate();
    const std::size_t rounds = narrowing_.RoundCount();
    const std::size_t round = rounds == 0 ? 0 : rounds - 1;
    // The new save is read for the candidates that entered the round being replaced, not those it
    // left. If round 0 left 40 and round 1 cut them to 5, replacing round 1 starts from the 40
    // again.
    std::unique_ptr<const TSaveComparison> save = ReadSave(otherPath, narrowing_.LeftBefore(round));
    if (!save)
        return;
    // Which save is the earlier moment follows the files' times; the conditions stay.
    const bool earlier = SavedEarlier(otherPath);
    if (rounds == 0)
        narrowing_.AddRound(std::move(save), earlier);
    else
        narrowing_.ReplaceLast(std::move(save), earlier);
    // Set after the round is in place, as it is the round that holds them. They come from the
    // editors, so a swapped save is judged by the conditions on screen.
    narrowing_.SetConditions(EditedConditions());
    (narrowing_.Round(narrowing_.RoundCount() - 1).savedEarlier ? ui->EarlierButton : ui->LaterButton)
        ->setChecked(true);
    Refresh(selected);
    ui->CandidateTable->setFocus();
}

void TCandidateListWindow::CompareNextWith(const QString& otherPath)
{
    if (narrowing_.RoundCount() == 0) {
        CompareWith(otherPath);
        return;
    }
    const std::size_t selected = SelectedCandidate();
    // A further round starts from what the earlier ones left, so only those candidates are read
    // from the save.
    std::unique_ptr<const TSaveComparison> save = ReadSave(otherPath, narrowing_.Left());
    if (!save)
        return;
    // Asked for before AddRound, while the new save isn't yet among the rounds. The time test
    // below follows the same rule as SavedEarlier: a missing reference or an equal time counts as
    // earlier.
    const std::string reference = narrowing_.ReferencePath();
    const QFileInfo other(otherPath);
    const QFileInfo with(PathFromBytes(QByteArray::fromStdString(reference)));
    narrowing_.AddRound(std::move(save), !with.exists() || other.lastModified() <= with.lastModified());
    // A new round, new conditions: every one 問わない at first.
    ShowConditions({});
    (narrowing_.Round(narrowing_.RoundCount() - 1).savedEarlier ? ui->EarlierButton : ui->LaterButton)
        ->setChecked(true);
    Refresh(selected);
    ui->CandidateTable->setFocus();
}

void TCandidateListWindow::TakeBackClick()
{
    const std::size_t selected = SelectedCandidate();
    // The selection was read just above, while the model's rows still matched the narrowing.
    // Taking back can bring candidates into the list again, and the selected one is then found at
    // its new row.
    narrowing_.TakeBack();
    if (narrowing_.RoundCount() > 0) {
        const TNarrowing::TRound& last = narrowing_.Round(narrowing_.RoundCount() - 1);
        // The round before comes back as it was left.
        ShowConditions(last.conditions);
        (last.savedEarlier ? ui->EarlierButton : ui->LaterButton)->setChecked(true);
    } else {
        ShowConditions({});
    }
    Refresh(selected);
    ui->CandidateTable->setFocus();
}

// Called by the two check boxes and by the editors while MatchOnlyBox is ticked. It replaces the
// conditions of the last round; earlier rounds stay as they are.
void TCandidateListWindow::ApplyConditions()
{
    if (narrowing_.RoundCount() == 0)
        return;
    const std::size_t selected = SelectedCandidate();
    narrowing_.SetConditions(EditedConditions());
    Refresh(selected);
    // A check box pressed hands the focus back to the list; a condition keeps its editor's.
    if (ui->DifferingOnlyBox->hasFocus() || ui->MatchOnlyBox->hasFocus())
        ui->CandidateTable->setFocus();
}

// Needs no round, unlike ApplyConditions and OrderClick. If the selected candidate becomes hidden,
// Refresh moves the selection to the first row.
void TCandidateListWindow::HideOutOfRangeClick()
{
    const std::size_t selected = SelectedCandidate();
    narrowing_.SetHideOutOfRange(ui->HideOutOfRangeBox->isChecked());
    Refresh(selected);
    ui->CandidateTable->setFocus();
}

void TCandidateListWindow::OrderClick()
{
    if (narrowing_.RoundCount() == 0)
        return;
    const std::size_t selected = SelectedCandidate();
    // Both radio buttons end here, and the state of EarlierButton alone tells which was pressed.
    // The save isn't read again; the narrowing gets the new order and the rows follow.
    narrowing_.SetSavedEarlier(ui->EarlierButton->isChecked());
    Refresh(selected);
}

}  // namespace arcsaga

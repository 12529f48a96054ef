// The candidate list's rows, columns and cells, over the run's candidates and their narrowing.
#include "screens/candidate_list_model.h"

#include <QBrush>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "patch/record_match.h"
#include "patch/save_comparison.h"

namespace arcsaga {

namespace {

const QString kMissing = QStringLiteral("－");  // the other save ends before the record

// Mixes channel by channel: share 0 gives base, 1 gives over. With 0.25, a channel of 200 under
// one of 100 becomes 175. The result is opaque.
QColor Blend(const QColor& base, const QColor& over, double share)
{
    return QColor::fromRgbF(static_cast<float>(base.redF() * (1 - share) + over.redF() * share),
                            static_cast<float>(base.greenF() * (1 - share) + over.greenF() * share),
                            static_cast<float>(base.blueF() * (1 - share) + over.blueF() * share));
}

// WCAG's contrast ratio of two colours, 1 to 21; text wants 4.5 at least.
double Contrast(const QColor& a, const QColor& b)
{
    // Relative luminance: each channel is first made linear, then weighted, green the most.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give 1.05 / 0.05 = 21, two equal colours 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The palette's text colour where it reads on the background, else black or white, whichever
// reads better (a theme's highlight may be too light or too dark for its own text).
QColor ReadableOn(const QColor& background, const QColor& preferred)
{
    if (Contrast(background, preferred) >= 4.5)
        return preferred;
    const QColor black(Qt::black), white(Qt::white);
    return Contrast(background, black) >= Contrast(background, white) ? black : white;
}

}  // namespace

// Position 4660 gives "0x00001234 (4660)". The digits are padded to eight but never cut, so a
// larger position only makes the text longer.
QString PositionText(std::int64_t position)
{
    const QString hex = QString::number(static_cast<qulonglong>(position), 16).toUpper();
    return QStringLiteral("0x%1 (%2)").arg(hex.rightJustified(8, QLatin1Char('0'))).arg(position);
}

// Shows a narrowing that the caller keeps. The rows may point into that narrowing's own list and
// the columns depend on its rounds, so Refresh has to follow a change to it.
TCandidateListModel::TCandidateListModel(TNarrowing& narrowing, QObject* parent)
    : QAbstractTableModel(parent),
      narrowing_(narrowing),
      candidates_(narrowing.candidates()),
      layout_(narrowing.layout()),
      otherOffsets_(OtherWordOffsets(layout_))
{
    SetPalette(QPalette());
    BuildColumns();
    BuildRows();
}

// Shows a plain candidate list through a narrowing of the model's own. Members are initialised in
// the order of their declaration, so own_ must stay declared before narrowing_, and layout_ before
// otherOffsets_.
TCandidateListModel::TCandidateListModel(const TCandidateList& candidates, const TRecordLayout& layout,
                                         QObject* parent)
    : QAbstractTableModel(parent),
      own_(std::make_unique<TNarrowing>(candidates, layout)),
      narrowing_(*own_),
      candidates_(candidates),
      layout_(layout),
      otherOffsets_(OtherWordOffsets(layout_))
{
    SetPalette(QPalette());
    BuildColumns();
    BuildRows();
}

// Defined here, where TNarrowing is complete, as destroying own_ requires.
TCandidateListModel::~TCandidateListModel() = default;

void TCandidateListModel::SetPalette(const QPalette& palette)
{
    // The row of a candidate that differs is tinted with the highlight, its text the palette's
    // own; a differing value stands in the highlight itself, with the highlight's text colour,
    // so that both read in a light theme and in a dark one.
    differingRow_ = Blend(palette.color(QPalette::Base), palette.color(QPalette::Highlight), 0.25);
    differingValue_ = palette.color(QPalette::Highlight);
    differingValueText_ = ReadableOn(differingValue_, palette.color(QPalette::HighlightedText));
    // The row's text only where the palette's own would not read on the tint.
    const QColor rowText = ReadableOn(differingRow_, palette.color(QPalette::Text));
    // An invalid colour means that the palette's own text reads on the tint; data() then leaves
    // the text colour to the view.
    differingRowText_ = rowText == palette.color(QPalette::Text) ? QColor() : rowText;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// The save of the latest round, or null before the first round. The round keeps it; the caller
// gets only a pointer.
const TSaveComparison* TCandidateListModel::Comparison() const
{
    const std::size_t rounds = narrowing_.RoundCount();
    return rounds == 0 ? nullptr : narrowing_.Round(rounds - 1).save.get();
}

void TCandidateListModel::Refresh()
{
    // A full reset, since the numbers of both rows and columns may change: views drop their
    // indexes and read the model anew.
    beginResetModel();
    BuildColumns();
    // A first comparison adds columns and losing the last one removes them. A sort column beyond
    // the new end is given up, and the rows return to the run's order. This must come before
    // BuildRows, which looks the column up.
    if (sortColumn_ >= static_cast<int>(columns_.size()))
        sortColumn_ = -1;
    BuildRows();
    endResetModel();
}

// With two fields and no other words there are four columns: number, position and the two fields.
// A comparison makes them seven, adding the mark and a second column right of each field. The
// number column stays at index 0, which BuildRows and RowOf rely on.
void TCandidateListModel::BuildColumns()
{
    const bool compared = Comparison() != nullptr;
    columns_ = {{TColumnKind::Number}};
    if (compared)
        columns_.push_back({TColumnKind::Mark});
    columns_.push_back({TColumnKind::Position});
    for (std::size_t i = 0; i < layout_.count(); ++i) {
        columns_.push_back({TColumnKind::Field, i, false});
        if (compared)
            columns_.push_back({TColumnKind::Field, i, true});
    }
    if (!otherOffsets_.empty()) {
        columns_.push_back({TColumnKind::OtherWords, 0, false});
        if (compared)
            columns_.push_back({TColumnKind::OtherWords, 0, true});
    }
}

// Sets shown_ to the cheapest list that fits: null when every candidate is shown in the run's
// order (row and candidate are then the same number), the narrowing's own list, or rows_ when
// candidates are hidden or sorted.
void TCandidateListModel::BuildRows()
{
    rows_.clear();
    // clear() alone keeps the memory, and rows_ may have held a number for each candidate of a
    // long run.
    rows_.shrink_to_fit();
    hidden_ = 0;
    const std::vector<std::size_t>* left = narrowing_.Left();
    shown_ = left;  // every candidate left, without a copy: the narrowing's own list
    if (narrowing_.HideOutOfRange()) {
        // Counted first, so that the rows shown take their room once, exactly.
        const std::size_t count = left != nullptr ? left->size() : candidates_.Count();
        // The k-th candidate left; without a list, k itself.
        const auto candidateOf = [&](std::size_t k) { return left != nullptr ? (*left)[k] : k; };
        for (std::size_t k = 0; k < count; ++k) hidden_ += narrowing_.InRange(candidateOf(k)) ? 0 : 1;
        // With nothing out of range the list stays as it was, and no copy is made.
        if (hidden_ > 0) {
            rows_.reserve(count - hidden_);
            for (std::size_t k = 0; k < count; ++k) {
                if (narrowing_.InRange(candidateOf(k)))
                    rows_.push_back(candidateOf(k));
            }
            shown_ = &rows_;
        }
    }
    // Number ascending is the order the rows are in already, so there is nothing to sort or copy.
    if (sortColumn_ < 0 || (sortColumn_ == 0 && sortOrder_ == Qt::AscendingOrder))
        return;
    if (shown_ == nullptr) {
        // Null stands for every candidate, but a sort needs the numbers written out.
        rows_.resize(candidates_.Count());
        std::iota(rows_.begin(), rows_.end(), std::size_t{0});
    } else if (shown_ != &rows_) {
        // The sort works in place, so it gets a copy and the narrowing's list keeps its order.
        rows_ = *shown_;
    }
    shown_ = &rows_;
    SortRows(columns_[static_cast<std::size_t>(sortColumn_)]);
}

void TCandidateListModel::SortRows(const TColumn& column)
{
    // The rows are in the run's order (ascending candidates) here, and each sort keeps it among
    // equal keys. In place: a sort needs no room beside the rows.
    const bool ascending = sortOrder_ == Qt::AscendingOrder;
    if (column.kind == TColumnKind::Number) {
        std::reverse(rows_.begin(), rows_.end());  // descending: ascending is the run's order
        return;
    }
    // A key of a word at most (or -1 where the record is missing) goes into the high bits of the
    // candidate's own number, and the rows sort as plain numbers.
    constexpr int kCandidateBits = 44;
    constexpr std::int64_t kHighestKey = 65536;  // a word, plus one
    const bool small = column.kind == TColumnKind::Mark || column.kind == TColumnKind::Field;
    // The key takes 0 to 65536, that is 17 bits above the 44 of the candidate: 61 bits in all.
    // Wider keys, and candidates that need more than 44 bits, go to the comparing sort below.
    if (small && candidates_.Count() < (std::size_t{1} << kCandidateBits)) {
        for (std::size_t& c : rows_) {
            // Adding one lifts the -1 of a missing record to 0. A value of 100 becomes 101
            // ascending and 65536 - 101 = 65435 descending. Only the key is turned round, so equal
            // values stay in ascending candidate order both ways.
            const std::int64_t key = SortKey(column, c) + 1;
            c |= static_cast<std::size_t>(ascending ? key : kHighestKey - key) << kCandidateBits;
        }
        std::sort(rows_.begin(), rows_.end());
        // Takes the key off again, leaving the plain candidate numbers.
        for (std::size_t& c : rows_) c &= (std::size_t{1} << kCandidateBits) - 1;
        return;
    }
    std::sort(rows_.begin(), rows_.end(), [&](std::size_t a, std::size_t b) {
        const std::int64_t ka = SortKey(column, a), kb = SortKey(column, b);
        // The candidate number settles equal keys, so std::sort, which is not stable, still gives
        // one definite order.
        return ka != kb ? (ascending ? ka < kb : ka > kb) : a < b;
    });
}

void TCandidateListModel::sort(int column, Qt::SortOrder order)
{
    // A column outside the table, such as the -1 a view may send for no sorting, changes nothing.
    if (column < 0 || column >= static_cast<int>(columns_.size()))
        return;
    emit layoutAboutToBeChanged();
    sortColumn_ = column;
    sortOrder_ = order;
    // Built again from the narrowing rather than from the rows on screen, because SortRows expects
    // ascending candidates.
    BuildRows();
    emit layoutChanged();
}

// The number that SortRows orders by. SortRows packs mark and field keys into 17 bits, so those
// must stay within -1 to 65535.
std::int64_t TCandidateListModel::SortKey(const TColumn& column, std::size_t candidate) const
{
    switch (column.kind) {
    case TColumnKind::Number: return static_cast<std::int64_t>(candidate);
    case TColumnKind::Mark: return RowDiffers(candidate) ? 1 : 0;
    case TColumnKind::Position: return candidates_.PositionAt(candidate);
    case TColumnKind::Field:
    case TColumnKind::OtherWords: break;
    }
    const std::uint8_t* record = Record(column, candidate);
    if (record == nullptr)
        return -1;  // a record the other save does not hold sorts before every value
    if (column.kind == TColumnKind::Field)
        return ReadWord(record, static_cast<std::size_t>(layout_.fields[column.field].offset));
    std::int64_t key = 0;
    // The first word weighs most: 0x0001 and 0x0002 give 0x00010002, so the order is that of the
    // words read from left to right.
    for (int offset : otherOffsets_) key = (key << 16) | ReadWord(record, static_cast<std::size_t>(offset));
    return key;
}

// The candidate shown in a row. The row must be below rowCount(), which data() checks before it
// calls this.
std::size_t TCandidateListModel::CandidateAt(int row) const
{
    const auto r = static_cast<std::size_t>(row);
    return shown_ == nullptr ? r : shown_->at(r);
}

// The inverse of CandidateAt: the row of a candidate, or -1 when it is narrowed away, hidden or
// not in the list.
int TCandidateListModel::RowOf(std::size_t candidate) const
{
    if (shown_ == nullptr)
        return candidate < candidates_.Count() ? static_cast<int>(candidate) : -1;
    const std::vector<std::size_t>& rows = *shown_;
    // The same test as in BuildRows: unsorted rows ascend, so a binary search finds the candidate.
    // In any other order the rows must be searched one by one.
    if (sortColumn_ < 0 || (sortColumn_ == 0 && sortOrder_ == Qt::AscendingOrder)) {
        const auto at = std::lower_bound(rows.begin(), rows.end(), candidate);
        return at != rows.end() && *at == candidate ? static_cast<int>(at - rows.begin()) : -1;
    }
    const auto at = std::find(rows.begin(), rows.end(), candidate);
    return at != rows.end() ? static_cast<int>(at - rows.begin()) : -1;
}

int TCandidateListModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    if (parent.isValid())
        return 0;
    return static_cast<int>(shown_ == nullptr ? candidates_.Count() : shown_->size());
}

int TCandidateListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// Whether the column shows the other save's values. Any number may be asked about: one outside the
// table gives false.
bool TCandidateListModel::IsComparisonColumn(int column) const
{
    return column >= 0 && column < static_cast<int>(columns_.size()) &&
           columns_[static_cast<std::size_t>(column)].other;
}

QVariant TCandidateListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole) ||
        section < 0 || section >= static_cast<int>(columns_.size()))
        return {};
    const TColumn& column = columns_[static_cast<std::size_t>(section)];
    QString title;
    switch (column.kind) {
    case TColumnKind::Number: return QStringLiteral("番号");
    case TColumnKind::Mark: return QStringLiteral("違い");
    case TColumnKind::Position: return QStringLiteral("位置");
    case TColumnKind::Field: title = QString::fromStdString(layout_.fields[column.field].label); break;
    case TColumnKind::OtherWords: title = QStringLiteral("他の語"); break;
    }
    // The other save's column stands right of the current one: "比較", its field in the tooltip.
    if (!column.other)
        return title;
    return role == Qt::ToolTipRole ? title + QStringLiteral("（比較するセーブ）") : QStringLiteral("比較");
}

// A text for sizing the column without going through its rows. It depends on the whole run, so
// narrowing does not change the width. The column must exist, or at() throws.
QString TCandidateListModel::WidestText(int column) const
{
    switch (columns_.at(static_cast<std::size_t>(column)).kind) {
    case TColumnKind::Number: return QString::number(candidates_.Count());
    case TColumnKind::Mark: return QStringLiteral("＊");
    case TColumnKind::Position: {
        // As wide as the position of the candidate farthest in: the first, nearest the end.
        std::int64_t widest = 0;
        // Both ends are looked at, so the larger position is found whichever way the run went; an
        // empty list gives position 0.
        if (candidates_.Count() > 0)
            widest = std::max(candidates_.PositionAt(0), candidates_.PositionAt(candidates_.Count() - 1));
        return PositionText(widest);
    }
    // The largest value of a 16-bit word.
    case TColumnKind::Field: return QStringLiteral("65535");
    case TColumnKind::OtherWords: break;
    }
    QStringList words;
    for (std::size_t i = 0; i < otherOffsets_.size(); ++i) words << QStringLiteral("FFFF");
    return words.join(QLatin1Char(' '));
}

// The bytes a cell is read from: the searched save's record, or the one in the latest round's
// save. May be null, which callers must check.
const std::uint8_t* TCandidateListModel::Record(const TColumn& column, std::size_t candidate) const
{
    if (!column.other)
        return narrowing_.SearchedRecord(candidate);
    // BuildColumns makes such a column only when there is a round, so the subtraction does not go
    // below zero.
    return narrowing_.RecordIn(narrowing_.RoundCount() - 1, candidate);
}

// A field is shown in decimal, the other words as four hex digits each: 171 gives "00AB". The
// record must not be null.
QString TCandidateListModel::ValueText(const TColumn& column, const std::uint8_t* record) const
{
    if (column.kind == TColumnKind::Field)
        return QString::number(
            ReadWord(record, static_cast<std::size_t>(layout_.fields[column.field].offset)));
    QStringList words;
    for (int offset : otherOffsets_)
        words << QStringLiteral("%1")
                     .arg(ReadWord(record, static_cast<std::size_t>(offset)), 4, 16, QLatin1Char('0'))
                     .toUpper();
    return words.join(QLatin1Char(' '));
}

QString TCandidateListModel::CellText(const TColumn& column, std::size_t candidate) const
{
    switch (column.kind) {
    // Shown from 1, while the candidates themselves count from 0.
    case TColumnKind::Number: return QString::number(candidate + 1);
    case TColumnKind::Mark: return RowDiffers(candidate) ? QStringLiteral("＊") : QString();
    case TColumnKind::Position: return PositionText(candidates_.PositionAt(candidate));
    case TColumnKind::Field:
    case TColumnKind::OtherWords: break;
    }
    const std::uint8_t* record = Record(column, candidate);
    return record == nullptr ? kMissing : ValueText(column, record);
}

bool TCandidateListModel::RowDiffers(std::size_t candidate) const
{
    const std::size_t rounds = narrowing_.RoundCount();
    // The count is tested first: without a round, rounds - 1 would wrap round to a huge index.
    return rounds > 0 && narrowing_.Differs(rounds - 1, candidate);
}

// Only the other save's columns can differ, and only in a row that differs. The latest round's
// record is compared with that round's reference, which need not be the value in the column to the
// left.
bool TCandidateListModel::CellDiffers(const TColumn& column, std::size_t candidate) const
{
    if (!column.other || !RowDiffers(candidate))
        return false;
    const std::size_t last = narrowing_.RoundCount() - 1;
    const std::uint8_t* other = narrowing_.RecordIn(last, candidate);
    const std::uint8_t* reference = narrowing_.ReferenceOf(last, candidate);
    // A record missing on either side counts as a difference. Comparing the texts covers both
    // kinds of column: for the other words, one changed word is enough.
    return other == nullptr || reference == nullptr ||
           ValueText(column, other) != ValueText(column, reference);
}

QVariant TCandidateListModel::data(const QModelIndex& index, int role) const
{
    // An index from before a narrowing may lie beyond the present rows.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const TColumn& column = columns_[static_cast<std::size_t>(index.column())];
    const std::size_t candidate = CandidateAt(index.row());
    switch (role) {
    case Qt::DisplayRole: return CellText(column, candidate);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.kind == TColumnKind::Field || column.kind == TColumnKind::Number
                                       ? Qt::AlignRight | Qt::AlignVCenter
                                       : Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // The cell is tested before the row: a differing value lies in a differing row, and the
        // tint would otherwise hide its highlight.
        if (CellDiffers(column, candidate))
            return QBrush(differingValue_);
        if (RowDiffers(candidate))
            return QBrush(differingRow_);
        return {};
    case Qt::ForegroundRole:
        if (CellDiffers(column, candidate))
            return QBrush(differingValueText_);
        // Without a colour of its own the row falls through to the empty answer, and the view uses
        // its palette.
        if (differingRowText_.isValid() && RowDiffers(candidate))
            return QBrush(differingRowText_);
        return {};
    default: return {};
    }
}

}  // namespace arcsaga

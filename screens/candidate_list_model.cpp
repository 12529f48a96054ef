// The candidate list's rows, columns and cells, over the run's candidates and a comparison.
#include "screens/candidate_list_model.h"

#include <QBrush>
#include <QColor>
#include <algorithm>

#include "patch/record_match.h"
#include "patch/run_failure.h"
#include "patch/save_comparison.h"

namespace arcsaga {

namespace {

constexpr std::size_t kCachedRecords = 1024;
const QString kMissing = QStringLiteral("－");    // the other save ends before the record
const QString kUnreadable = QStringLiteral("×");  // the record could not be read
const QColor kDifferingRow(255, 244, 200);
const QColor kDifferingValue(192, 0, 0);

}  // namespace

QString PositionText(std::int64_t position)
{
    const QString hex = QString::number(static_cast<qulonglong>(position), 16).toUpper();
    return QStringLiteral("0x%1 (%2)").arg(hex.rightJustified(8, QLatin1Char('0'))).arg(position);
}

TCandidateListModel::TCandidateListModel(const TCandidateList& candidates, const TRecordLayout& layout,
                                         QObject* parent)
    : QAbstractTableModel(parent), candidates_(candidates), layout_(layout)
{
    for (int offset = 0; offset + 2 <= layout_.length; offset += 2) {
        if (std::none_of(layout_.fields.begin(), layout_.fields.end(),
                         [offset](const TFieldRule& rule) { return rule.offset == offset; }))
            otherOffsets_.push_back(offset);
    }
    BuildColumns();
}

TCandidateListModel::~TCandidateListModel() = default;

void TCandidateListModel::BuildColumns()
{
    const bool compared = comparison_ != nullptr;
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

void TCandidateListModel::SetComparison(std::unique_ptr<const TSaveComparison> comparison)
{
    beginResetModel();
    comparison_ = std::move(comparison);
    if (!comparison_)
        differingOnly_ = false;
    BuildColumns();
    endResetModel();
}

void TCandidateListModel::SetDifferingOnly(bool only)
{
    only = only && comparison_ != nullptr;
    if (only == differingOnly_)
        return;
    beginResetModel();
    differingOnly_ = only;
    endResetModel();
}

std::size_t TCandidateListModel::CandidateAt(int row) const
{
    const auto r = static_cast<std::size_t>(row);
    return differingOnly_ ? comparison_->Differing()[r] : r;
}

int TCandidateListModel::RowOf(std::size_t candidate) const
{
    if (!differingOnly_)
        return candidate < candidates_.Count() ? static_cast<int>(candidate) : -1;
    const std::vector<std::size_t>& rows = comparison_->Differing();
    const auto at = std::lower_bound(rows.begin(), rows.end(), candidate);
    return at != rows.end() && *at == candidate ? static_cast<int>(at - rows.begin()) : -1;
}

int TCandidateListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return static_cast<int>(differingOnly_ ? comparison_->Differing().size() : candidates_.Count());
}

int TCandidateListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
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

QString TCandidateListModel::WidestText(int column) const
{
    switch (columns_.at(static_cast<std::size_t>(column)).kind) {
    case TColumnKind::Number: return QString::number(candidates_.Count()) + QStringLiteral("0");
    case TColumnKind::Mark: return QStringLiteral("＊");
    case TColumnKind::Position: return PositionText(9999999999);
    case TColumnKind::Field: return QStringLiteral("65535");
    case TColumnKind::OtherWords: break;
    }
    QStringList words;
    for (std::size_t i = 0; i < otherOffsets_.size(); ++i) words << QStringLiteral("FFFF");
    return words.join(QLatin1Char(' '));
}

const std::vector<std::uint8_t>& TCandidateListModel::Record(std::size_t candidate) const
{
    const auto found = cache_.find(candidate);
    if (found != cache_.end())
        return found->second;
    if (cache_.size() >= kCachedRecords)
        cache_.clear();
    std::vector<std::uint8_t> record;
    try {
        record = candidates_.RecordAt(candidate);
    } catch (const ERunFailure&) {
        record.clear();  // shown as unreadable; the run itself reports a file it cannot read
    }
    if (record.size() < static_cast<std::size_t>(layout_.length))
        record.clear();
    return cache_.emplace(candidate, std::move(record)).first->second;
}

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
    case TColumnKind::Number: return QString::number(candidate + 1);
    case TColumnKind::Mark: return comparison_->Differs(candidate) ? QStringLiteral("＊") : QString();
    case TColumnKind::Position: return PositionText(candidates_.PositionAt(candidate));
    case TColumnKind::Field:
    case TColumnKind::OtherWords: break;
    }
    if (column.other) {
        if (!comparison_->Present(candidate))
            return kMissing;
        return ValueText(column, comparison_->RecordAt(candidate).data());
    }
    const std::vector<std::uint8_t>& record = Record(candidate);
    return record.empty() ? kUnreadable : ValueText(column, record.data());
}

bool TCandidateListModel::CellDiffers(const TColumn& column, std::size_t candidate) const
{
    if (!column.other || !comparison_->Differs(candidate))
        return false;
    if (!comparison_->Present(candidate))
        return true;
    const std::vector<std::uint8_t>& record = Record(candidate);
    return record.empty() || ValueText(column, record.data()) != CellText(column, candidate);
}

QVariant TCandidateListModel::data(const QModelIndex& index, int role) const
{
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
        if (comparison_ && comparison_->Differs(candidate))
            return QBrush(kDifferingRow);
        return {};
    case Qt::ForegroundRole:
        if (CellDiffers(column, candidate))
            return QBrush(kDifferingValue);
        return {};
    default: return {};
    }
}

}  // namespace arcsaga

// The rows of the candidate list: one per candidate a narrowing shows, read from the run's
// candidate list as they are shown, so that a million candidates cost their positions and
// records, and 8 bytes a row for the rows' order once the list is narrowed (the narrowing's list
// of those left), some are hidden or it is sorted (sorted in place), and nothing more.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QPalette>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "patch/candidate_list.h"
#include "patch/narrowing.h"
#include "patch/record_layout.h"

namespace arcsaga {

class TSaveComparison;

// A byte position as the screens show it: "0x0001A2F4 (107252)".
QString PositionText(std::int64_t position);

class TCandidateListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Over a narrowing that outlives the model; Refresh after every change to it, before the
    // rows are asked for again (the rows may be the narrowing's own list of candidates left).
    explicit TCandidateListModel(TNarrowing& narrowing, QObject* parent = nullptr);
    // Over a narrowing of its own of the candidates, which must outlive the model.
    TCandidateListModel(const TCandidateList& candidates, const TRecordLayout& layout,
                        QObject* parent = nullptr);
    ~TCandidateListModel() override;

    TNarrowing& Narrowing() const { return narrowing_; }
    // Rows and columns anew from the narrowing: its rounds, what it keeps and hides.
    void Refresh();

    // The save of the last round, read beside the current records: a column after each value,
    // a mark on the candidates that differ there. Null before any round.
    const TSaveComparison* Comparison() const;

    // The candidate (its index in the run's list) shown in the row, and the row showing a
    // candidate, -1 when it is not shown.
    std::size_t CandidateAt(int row) const;
    int RowOf(std::size_t candidate) const;
    // The candidates left that the range check hides.
    std::size_t HiddenCount() const { return hidden_; }

    // A text as wide as the widest the column can hold, to size it without reading any row.
    QString WidestText(int column) const;
    // Whether the column holds the other save's values.
    bool IsComparisonColumn(int column) const;

    // The colours of differing rows and values, from the view's palette.
    void SetPalette(const QPalette& palette);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Any column sorts the rows; the number column ascending is the run's own order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    enum class TColumnKind { Number, Mark, Position, Field, OtherWords };
    struct TColumn {
        TColumnKind kind;
        std::size_t field = 0;  // for Field
        bool other = false;     // the other save's value
    };
    void BuildColumns();
    void BuildRows();
    // rows_ in the order of the column (sortOrder_).
    void SortRows(const TColumn& column);
    QString CellText(const TColumn& column, std::size_t candidate) const;
    // The record of candidate in the save searched, or in the last round's save (null there when
    // that save does not hold it).
    const std::uint8_t* Record(const TColumn& column, std::size_t candidate) const;
    bool CellDiffers(const TColumn& column, std::size_t candidate) const;
    bool RowDiffers(std::size_t candidate) const;
    QString ValueText(const TColumn& column, const std::uint8_t* record) const;
    // The value a column sorts by.
    std::int64_t SortKey(const TColumn& column, std::size_t candidate) const;

    std::unique_ptr<TNarrowing> own_;
    TNarrowing& narrowing_;
    const TCandidateList& candidates_;
    const TRecordLayout& layout_;
    std::vector<int> otherOffsets_;
    std::vector<TColumn> columns_;
    // The candidates of the rows, in row order: null for every candidate in order, else the
    // narrowing's list of those left (nothing hidden, no sort) or rows_, the model's own.
    const std::vector<std::size_t>* shown_ = nullptr;
    std::vector<std::size_t> rows_;
    std::size_t hidden_ = 0;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QColor differingRow_;
    QColor differingValue_;
    QColor differingValueText_;
    QColor differingRowText_;
};

}  // namespace arcsaga

// The rows of the candidate list: one per match of a run, read from the run's candidate list as
// they are shown, so that a million candidates cost their positions and nothing more.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "patch/candidate_list.h"
#include "patch/record_layout.h"

namespace arcsaga {

class TSaveComparison;

// A byte position as the screens show it: "0x0001A2F4 (107252)".
QString PositionText(std::int64_t position);

class TCandidateListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TCandidateListModel(const TCandidateList& candidates, const TRecordLayout& layout,
                        QObject* parent = nullptr);
    ~TCandidateListModel() override;

    // The other save's records beside the current ones: a column after each value, a mark on
    // the candidates that differ. Null takes the comparison away.
    void SetComparison(std::unique_ptr<const TSaveComparison> comparison);
    const TSaveComparison* Comparison() const { return comparison_.get(); }
    // Only the candidates that differ from the other save (with a comparison only).
    void SetDifferingOnly(bool only);
    bool DifferingOnly() const { return differingOnly_; }

    // The candidate (its index in the run's list) shown in the row, and the row showing a
    // candidate, -1 when it is not shown.
    std::size_t CandidateAt(int row) const;
    int RowOf(std::size_t candidate) const;

    // A text as wide as the widest the column can hold, to size it without reading any row.
    QString WidestText(int column) const;

    // The offsets of the record's words that are no field (the game's own words), in order.
    const std::vector<int>& OtherWordOffsets() const { return otherOffsets_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    enum class TColumnKind { Number, Mark, Position, Field, OtherWords };
    struct TColumn {
        TColumnKind kind;
        std::size_t field = 0;  // for Field
        bool other = false;     // the other save's value
    };
    void BuildColumns();
    QString CellText(const TColumn& column, std::size_t candidate) const;
    // The record's bytes as the run read them; empty when they cannot be read.
    const std::vector<std::uint8_t>& Record(std::size_t candidate) const;
    bool CellDiffers(const TColumn& column, std::size_t candidate) const;
    QString ValueText(const TColumn& column, const std::uint8_t* record) const;

    const TCandidateList& candidates_;
    const TRecordLayout& layout_;
    std::vector<int> otherOffsets_;
    std::vector<TColumn> columns_;
    std::unique_ptr<const TSaveComparison> comparison_;
    bool differingOnly_ = false;
    // The records of the rows lately shown; a view asks for each cell and role apart.
    mutable std::unordered_map<std::size_t, std::vector<std::uint8_t>> cache_;
};

}  // namespace arcsaga

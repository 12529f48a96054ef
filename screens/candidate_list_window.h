// 候補一覧: every candidate of a run in one list, nearest the end first, with its position, its
// values and the game's own words; other saves compared beside them round after round, with a
// condition per field that narrows the candidates; one chosen to go to.
#pragma once

#include <QString>
#include <QVector>
#include <cstddef>
#include <memory>

#include "patch/candidate_list.h"
#include "patch/field_condition.h"
#include "patch/narrowing.h"
#include "patch/record_layout.h"
#include "savefile/save_identity.h"
#include "platform/form.h"

class QComboBox;
class QSpinBox;

namespace Ui {
class frmCandidates;
}

namespace arcsaga {

class TCandidateListModel;

class TCandidateListWindow : public TForm {
    Q_OBJECT
public:
    // Made through MakeForm, which runs its FormCreate.
    // current: the index in the list of the candidate the edit dialog shows, selected at first.
    // save: the save searched; the comparison's open dialog starts in its folder.
    // narrowing: the run's narrowing of the candidates, kept across the list's openings; null:
    // one of the window's own.
    TCandidateListWindow(QWidget* owner, const TCandidateList& candidates, const TRecordLayout& layout,
                         std::size_t current, const TSaveIdentity& save, TNarrowing* narrowing = nullptr);
    ~TCandidateListWindow() override;

    // After exec() gave mrOk: the index of the candidate chosen.
    std::size_t Chosen() const { return chosen_; }

    // 「この候補へ(&G)」, Enter and a double click: closes the list with the selected candidate.
    void GoButtonClick();
    // 「別のセーブと比べる(&C)...」: the open dialog, then CompareWith the file chosen.
    void CompareButtonClick();
    // 「さらに別のセーブと比べる(&N)...」: the open dialog, then CompareNextWith the file chosen.
    void NextCompareButtonClick();
    // Reads the other save at the candidates and shows it beside them: in place of the last
    // round's save (the first round when there is none). A save that cannot be read is told and
    // the list stays as it was; so does a reading stopped by 中止.
    void CompareWith(const QString& otherPath);
    // A new round: the save read at the candidates left, compared with the last round's save.
    void CompareNextWith(const QString& otherPath);
    // 「一つ戻す(&B)」: the last round taken back.
    void TakeBackClick();
    // 「違う候補だけ(&D)」, 「条件に合う候補だけ(&M)」, a condition changed: the last round
    // keeps the candidates that meet them.
    void ApplyConditions();
    // 「範囲外の値を含む候補を隠す(&H)」.
    void HideOutOfRangeClick();
    // 「比べるセーブは前のもの」 / 「後のもの」.
    void OrderClick();

    const TCandidateListModel& Model() const { return *model_; }
    // The condition editors of field i (the record's other words after the fields).
    QComboBox* ConditionBox(int i) const { return conditionBoxes_.value(i); }
    QSpinBox* AmountBox(int i) const { return amountBoxes_.value(i); }

protected:
    void FormCreate() override;
    void FormClose() override;
    void changeEvent(QEvent* event) override;

private:
    void BuildConditionEditors();
    // The conditions the editors and check boxes give, and the editors set from conditions.
    TRoundConditions EditedConditions() const;
    void ShowConditions(const TRoundConditions& conditions);
    // Reads a save at the candidates (subset: those of a round's input) with the progress
    // window after a moment; null when it cannot be read (told) or the reading was stopped.
    std::unique_ptr<const TSaveComparison> ReadSave(const QString& path,
                                                    const std::vector<std::size_t>* subset);
    // Whether the save at path is older than the one it is compared with (the earlier moment).
    bool SavedEarlier(const QString& path) const;
    QString OpenOtherSave();
    // Selects the candidate's row, or the first row when it is not shown, and scrolls to it.
    void SelectCandidate(std::size_t candidate);
    // The candidate of the selected row, or the one selected before when no row is.
    std::size_t SelectedCandidate() const;
    // After the narrowing changed: the rows, the columns, the enabled controls, the texts.
    void Refresh(std::size_t selected);
    // The same for rows the model has just built: the enabled controls, the texts, the selection.
    void ShowRows(std::size_t selected);
    void FitColumns();
    void FitWindow();
    void ShowSummary();

    std::unique_ptr<Ui::frmCandidates> ui;
    std::unique_ptr<TNarrowing> own_;
    TNarrowing& narrowing_;
    std::unique_ptr<TCandidateListModel> model_;
    const TCandidateList& candidates_;
    const TRecordLayout& layout_;
    TSaveIdentity save_;
    std::size_t chosen_;
    QVector<QComboBox*> conditionBoxes_;
    QVector<QSpinBox*> amountBoxes_;
    bool showingConditions_ = false;
};

}  // namespace arcsaga

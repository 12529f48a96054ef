// 候補一覧: every candidate of a run in one list, nearest the end first, with its position, its
// values and the game's own words; another save compared beside them; one chosen to go to.
#pragma once

#include <QString>
#include <cstddef>
#include <memory>

#include "patch/candidate_list.h"
#include "patch/record_layout.h"
#include "platform/form.h"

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
    // savePath: the save searched; the comparison's open dialog starts in its folder.
    TCandidateListWindow(QWidget* owner, const TCandidateList& candidates, const TRecordLayout& layout,
                         std::size_t current, const QString& savePath);
    ~TCandidateListWindow() override;

    // After ShowModal gave mrOk: the index of the candidate chosen.
    std::size_t Chosen() const { return chosen_; }

    // 「この候補へ(&G)」, Enter and a double click: closes the list with the selected candidate.
    void GoButtonClick();
    // 「別のセーブと比べる(&C)...」: the open dialog, then CompareWith the file chosen.
    void CompareButtonClick();
    // Reads the other save at the candidates' positions and shows it beside them; a save that
    // cannot be read is told and the list stays as it was.
    void CompareWith(const QString& otherPath);
    // 「違う候補だけ(&D)」.
    void DifferingOnlyClick();

    const TCandidateListModel& Model() const { return *model_; }

protected:
    void FormCreate() override;
    void FormClose() override;

private:
    // Selects the candidate's row, or the first row when it is not shown, and scrolls to it.
    void SelectCandidate(std::size_t candidate);
    // The candidate of the selected row, or the one selected before when no row is.
    std::size_t SelectedCandidate() const;
    void FitColumns();
    void ShowSummary();

    std::unique_ptr<Ui::frmCandidates> ui;
    std::unique_ptr<TCandidateListModel> model_;
    const TCandidateList& candidates_;
    const TRecordLayout& layout_;
    QString savePath_;
    std::size_t chosen_;
};

}  // namespace arcsaga

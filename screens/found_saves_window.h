// The window 「見つかったセーブ」: every save the program's search has found, newest first, with the
// time it was saved, the launcher and place it was found in, and its folder. Enter, a double
// click or 「選ぶ」 chooses one as the screen's save; Escape closes it. It shows what the search
// has found so far and takes more as they come; it never waits for the search.
#pragma once

#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "launchers/found_saves.h"
#include "platform/form.h"

class QTreeWidgetItem;

namespace Ui {
class frmFoundSaves;
}

namespace arcsaga {

class TSaveSearch;

class TFoundSavesWindow : public TForm {
    Q_OBJECT
public:
    TFoundSavesWindow(QWidget* owner, const TSaveSearch& search);
    ~TFoundSavesWindow() override;

    // The save chosen (its path as bytes), once the window closed with mrOk.
    const std::string& ChosenFile() const { return chosen_; }

    // The line above the list: how many were found, and whether the search still runs.
    QString StateText() const;
    // The lines below the list: the launchers' files the search could not use, whose places it
    // missed; empty (and not shown) when there are none.
    QString UnusedText() const;

    void ChooseButtonClick();

protected:
    void FormCreate() override;
    void FormClose() override;

private:
    // Takes what the search found since the last look, keeping the row the user is on.
    void Refresh();
    void Choose(QTreeWidgetItem* row);

    std::unique_ptr<Ui::frmFoundSaves> ui;
    const TSaveSearch& search_;
    std::uint64_t shownVersion_ = 0;
    bool finished_ = false;
    std::vector<TFoundSave> saves_;
    std::string chosen_;
    QTimer poll_;
};

}  // namespace arcsaga

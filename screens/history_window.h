// Change-history window: the changes made to one save (or to all), newest first, with undo of
// one change and the restore of the whole file from its backup.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "history/change_entry.h"
#include "history/entry_state.h"
#include "patch/failure_advice.h"
#include "savefile/save_identity.h"
#include "platform/form.h"

class QTreeWidgetItem;

namespace Ui {
class frmHistory;
}

namespace arcsaga {

class TChangeHistory;
struct TOperationResult;

class THistoryWindow : public TForm {
    Q_OBJECT
public:
    // savePath: the save chosen on the opening screen, or empty for the changes to every save.
    THistoryWindow(QWidget* owner, TChangeHistory& history, const QString& savePath);
    ~THistoryWindow() override;

    void UndoButtonClick();
    void RestoreButtonClick();

    // The text a row's state column shows.
    static QString StateText(TEntryState state);

protected:
    void FormCreate() override;
    void FormClose() override;

private:
    // Tells how an undo or a restore ended (a failure with its line naming the places and the
    // system's reason; after a restore, whereBefore: where the save as it was is), then shows
    // the history and the backup anew.
    void ShowOutcome(const TOperationResult& result, const TFailurePlaces& places, const QString& done,
                     const QString& failed, const QString& whereBefore = QString());
    // The list of changes and the backup's line, read anew.
    void Reload();
    void ShowBackup();
    void SelectionChanged();
    // The selected row's state on the line under the list.
    void ShowSelectedState();
    const TChangeEntry* SelectedEntry() const;

    std::unique_ptr<Ui::frmHistory> ui;
    TChangeHistory& history_;
    QString savePath_;
    TSaveIdentity save_;  // resolved once, when the window is opened for the chosen save
    std::vector<TChangeEntry> entries_;
    std::vector<TEntryState> states_;
};

}  // namespace arcsaga

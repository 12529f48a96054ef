// The search screen of a record kind: fields, menu, open dialog, status bar, search start. Its
// Designer form comes from the kind's row in the table of kind screens.
#pragma once

#include <QAction>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <optional>

#include "patch/record_kind.h"
#include "savefile/run_failure.h"
#include "patch/search_outcome.h"
#include "screens/field_form.h"
#include "screens/kind_screens.h"
#include "screens/save_place_name.h"

class QAction;
class QLabel;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QWidget;
class QDragEnterEvent;
class QDropEvent;

namespace arcsaga {

class TEditDialog;
class TQtSearchUi;
class TStatusNote;

class TSearchScreen : public TFieldForm {
    Q_OBJECT
public:
    // Made through MakeForm or NewSearchScreen, which run its FormCreate.
    TSearchScreen(QWidget* owner, const TRecordKind& kind);
    ~TSearchScreen() override;

    // The chosen save file, as the open dialog leaves it; shown in the status bar's panel (the
    // whole path as its tooltip; a save in a place the save search knows by its launcher and
    // place and its path there: 「Steam（Proton 2280）　drive_c/…/avsave01.dat」) and, by its name,
    // in the screen's title after the screen's caption and kind: 「検索画面（国力） - avsave01.dat」.
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& fileName);
    // The text of the status bar's first panel: the path, elided in the middle to fit.
    QString StatusText() const;

    const TRecordKind& Kind() const { return kind_; }

    // A file handed over by a later start of the program: chosen as from the open dialog, with
    // a note in the status bar; while a search runs it is chosen when the search has ended.
    void TakeHandedFile(const QString& path);
    // The status bar's passing note, empty when none is shown.
    QString StatusNote() const;

    // How the screen's last search ended and why it failed: nullopt before any search and when
    // the search did not start (no file); failure kind None unless it failed.
    std::optional<TSearchOutcome> LastOutcome() const { return lastOutcome_; }
    const TRunFailure& LastFailure() const { return lastFailure_; }

    // A new edit dialog of this screen's record kind, owned by the screen.
    TFormPtr<TEditDialog> NewEditDialog();

    // The handlers of the menu items and buttons.
    void OpenO1Click() { OpenFile(); }
    void FoundSavesS1Click() { ShowFoundSaves(); }
    void HistoryR1Click() { ShowHistory(); }
    void Help01Click() { ShowHelpTopic(); }
    void About1Click() { ShowAbout(); }
    void Button1Click() { StartSearch(); }
    void Button2Click() { close(); }

protected:
    void OpenFile();
    // The window of the saves found; the one chosen there becomes the screen's save, as from the
    // open dialog.
    void ShowFoundSaves();
    void ShowHistory();
    void ShowHelpTopic();
    void ShowAbout();
    void StartSearch();

    // The passing note goes with the window, and with it the lines it added: the placement
    // stored is the window's own.
    void FormClose() override;

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // After the kind's Designer form is set up: puts the menu bar above the body, sets labels,
    // masks and initial texts, and connects the menu items and buttons.
    void BindWidgets(const TSearchScreenParts& parts);
    // A file chosen by the user (open dialog, drop): the screen's file and the last save chosen.
    void ChooseFile(const QString& fileName);
    // Writes the path into the panel, elided in the middle to the part of the panel in view.
    void ShowFileInPanel();
    // Looks up the chosen save's place among those the save search knows so far; asks again
    // later while the search runs and has not named it.
    void FindFilePlace();

    const TRecordKind& kind_;
    std::optional<TSearchOutcome> lastOutcome_;
    TRunFailure lastFailure_;
    QString fileName_;
    std::filesystem::path realFile_;       // fileName_ with links followed
    std::optional<TSavePlaceName> place_;  // where the save search found it to lie
    QTimer placeLookup_;                   // while the search runs and has not named the place
    QString caption_;
    QWidget* client_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* panel_ = nullptr;
    TStatusNote* note_ = nullptr;  // the bar's passing note, shown whole
    std::unique_ptr<TQtSearchUi> ui_;
    bool searching_ = false;
    QString handedDuringSearch_;  // a file handed over while the search ran
};

// A new search screen of the kind, owned by the caller.
TFormPtr<TSearchScreen> NewSearchScreen(const TRecordKind& kind, QWidget* owner);

}  // namespace arcsaga

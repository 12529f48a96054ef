// The shared body of the two search screens: fields, menu, open dialog, status bar, search start.
#pragma once

#include <QAction>
#include <QPushButton>
#include <QString>
#include <memory>
#include <optional>

#include "patch/record_kind.h"
#include "patch/run_failure.h"
#include "patch/search_outcome.h"
#include "screens/field_form.h"

class QAction;
class QLabel;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QWidget;
class QDragEnterEvent;
class QDropEvent;

namespace arcsaga {

class TEditScreen;
class TQtSearchUi;

class TSearchScreen : public TFieldForm {
    Q_OBJECT
public:
    ~TSearchScreen() override;

    // The chosen save file, as the open dialog leaves it; shown in the status bar's panel (the
    // whole path as its tooltip) and, by its name, in the screen's title.
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& fileName);
    // The text of the status bar's first panel: the path, elided in the middle to fit.
    QString StatusText() const;

    const TRecordKind& Kind() const { return kind_; }

    // How the screen's last search ended and why it failed: nullopt before any search and when
    // the search did not start (no file); failure kind None unless it failed.
    std::optional<TSearchOutcome> LastOutcome() const { return lastOutcome_; }
    const TRunFailure& LastFailure() const { return lastFailure_; }

    // A new edit dialog of this screen's record kind, owned by the screen.
    virtual TEditScreen* NewEditDialog() = 0;

protected:
    TSearchScreen(QWidget* owner, const TRecordKind& kind);

    // The parts of a search screen's Designer form that the shared code arranges.
    struct TScreenWidgets {
        QWidget* client;        // the body below the menu bar
        QMenuBar* menu;         // MainMenu1
        QStatusBar* statusBar;  // StatusBar1
    };

    // Called by the derived constructor after its Designer form is set up: puts the menu bar
    // above the body, sets labels, masks and initial texts.
    void BindWidgets(const TScreenWidgets& widgets, const QList<TFieldWidgets>& fields);

    // Connects the menu items and buttons both screens have to the screen's named handlers.
    template <class Screen, class Form>
    void ConnectMenuAndButtons(Screen* screen, Form* form)
    {
        connect(form->OpenO1, &QAction::triggered, screen, &Screen::OpenO1Click);
        connect(form->HistoryR1, &QAction::triggered, screen, &Screen::HistoryR1Click);
        connect(form->Help01, &QAction::triggered, screen, &Screen::Help01Click);
        connect(form->About1, &QAction::triggered, screen, &Screen::About1Click);
        connect(form->Button1, &QPushButton::clicked, screen, &Screen::Button1Click);
        connect(form->Button2, &QPushButton::clicked, screen, &Screen::Button2Click);
    }

    // The shared code of the named handlers.
    void OpenFile();
    void ShowHistory();
    void ShowHelpTopic();
    void ShowAbout();
    void StartSearch();

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A file chosen by the user (open dialog, drop): the screen's file and the last save chosen.
    void ChooseFile(const QString& fileName);
    // Writes the path into the panel, elided in the middle to the part of the panel in view.
    void ShowFileInPanel();

    const TRecordKind& kind_;
    std::optional<TSearchOutcome> lastOutcome_;
    TRunFailure lastFailure_;
    QString fileName_;
    QString caption_;
    QWidget* client_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* panel_ = nullptr;
    std::unique_ptr<TQtSearchUi> ui_;
};

}  // namespace arcsaga

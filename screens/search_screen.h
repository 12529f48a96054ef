// The shared body of the two search screens: fields, menu, open dialog, status bar, search start.
#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "patch/record_layout.h"
#include "platform/form.h"

class QAction;
class QLabel;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QWidget;
class QDragEnterEvent;
class QDropEvent;

namespace arcsaga {

class TMaskEdit;
class TEditScreen;
class TQtSearchUi;

class TSearchScreen : public TForm {
    Q_OBJECT
public:
    ~TSearchScreen() override;

    const TRecordLayout& Layout() const { return layout_; }

    // The chosen save file, as the open dialog leaves it; also shown in the status bar's panel.
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& fileName);
    // The text of the status bar's first panel.
    QString StatusText() const;

    // A new edit dialog of this screen's record kind, owned by the screen.
    virtual TEditScreen* NewEditDialog() = 0;

protected:
    TSearchScreen(QWidget* owner, const TRecordLayout& layout, const QString& keyName);

    // Called by the derived constructor after its Designer form is set up: finds the widgets by
    // their names, puts the menu bar above the body, sets masks and initial texts.
    void BindWidgets();

    // The shared code of the named handlers.
    void OpenFile();
    void ShowHelpTopic();
    void ShowAbout();
    void StartSearch();
    void ValidateExit(QObject* sender);

    void FormCreate() override;
    void FormClose() override;

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QList<TMaskEdit*> edits_;

private:
    const TRecordLayout& layout_;
    QString keyName_;
    QString fileName_;
    QWidget* client_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* panel_ = nullptr;
    std::unique_ptr<TQtSearchUi> ui_;
};

}  // namespace arcsaga

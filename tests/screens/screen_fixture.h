// Test support for the screens: a temporary folder and settings file, save files, and a script
// that answers the modal dialogs and windows that come up while a test drives a screen.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <ostream>
#include <vector>

#include "support/qt_printers.h"

class QWidget;

namespace arcsaga {

class TMaskEdit;
class TSearchScreen;

// One message box that came up, as the user saw it.
struct TSeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
};

// Steps in order: each waits until a window it matches is up (the active modal one first, then
// any visible top-level window), then acts on it from a fresh zero-delay call, so that an action
// may open a modal loop of its own while the script goes on answering. Boxes are recorded.
class TDialogScript : public QObject {
public:
    using Match = std::function<bool(QWidget*)>;
    using Act = std::function<void(QWidget*)>;

    TDialogScript();
    ~TDialogScript() override;

    TDialogScript& Then(Match match, Act act);
    // The next message box: recorded and answered with its first button.
    TDialogScript& Box();

    bool Done() const { return steps_.empty(); }
    const std::vector<TSeenBox>& Boxes() const { return boxes_; }

private:
    void Tick();

    struct TStep {
        Match match;
        Act act;
    };
    std::deque<TStep> steps_;
    std::vector<TSeenBox> boxes_;
    QTimer timer_;
    bool acting_ = false;
    int idleTicks_ = 0;
};

// Matches a top-level window of that class.
template <class T>
TDialogScript::Match Is()
{
    return [](QWidget* w) { return qobject_cast<T*>(w) != nullptr; };
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Writes a file of that content into the temporary folder and returns its path.
    QString WriteFile(const QString& name, const QByteArray& bytes) const;
    static QByteArray ReadFile(const QString& path);

    // A save-file image: size bytes of a filler pattern that matches no test record.
    static QByteArray Filler(int size);
    static void PutWord(QByteArray& image, int pos, std::uint16_t word);

public:
    // Shows the screen as the main menu would, active, and waits for it.
    static void ShowScreen(QWidget& screen);
    // Puts the text into the field as a user would: focus, select all, type.
    static void TypeInto(TMaskEdit* edit, const QString& text);

protected:

    QTemporaryDir dir_;
};

}  // namespace arcsaga

namespace arcsaga {
// Makes the window the active one and waits for it, so that focus moves are real.
bool Activate(QWidget* window);
}  // namespace arcsaga

// A screen's passing status bar note shown whole, however narrow the bar.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QStatusBar;

namespace arcsaga {

class TForm;

// QStatusBar paints its passing note (showMessage) on one line and cuts what does not fit. This
// widget lies over the bar while a note is shown and wraps the note onto as many lines as it
// needs, at word boundaries where it can and anywhere else where it must (a long file name). The
// bar and its window grow by the lines added, so the window's body keeps its place and size, and
// give them back when the note goes. A window that would reach below its screen is raised for
// the time of the note. A window not yet shown grows when it is (its placement sets its size).
class TStatusNote : public QWidget {
    Q_OBJECT
public:
    TStatusNote(QStatusBar& bar, TForm& window);

    // The note's lines as they are shown, top to bottom; empty when no note is shown.
    QStringList Lines() const;
    // How much taller the bar and the window are for the note, in pixels: 0 when it fits on one
    // line.
    int Grown() const { return grown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Fit();
    // The width the note's lines may take: the bar's, less the size grip.
    int Room() const;

    QStatusBar& bar_;
    TForm& window_;
    QString note_;
    int lineHeight_;  // the bar's own height, for one line
    int grown_ = 0;
    int raised_ = 0;      // how far the window was moved up for the note
    bool shown_ = false;  // the window's show is done: its size is its own to change
};

}  // namespace arcsaga

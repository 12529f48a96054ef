// The application object: title, fonts, translations, icon and the standard error box.
#pragma once

#include <QApplication>

namespace arcsaga {

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    // The platform's default title: the executable's name without folder and extension, every
    // letter after the first in lower case.
    static QString Title();
    // The same rule for any executable path.
    static QString TitleOf(const QString& executablePath);

    // An exception escaping an event handler is shown once in the standard error box (its text
    // and a full stop, the title as caption, the stop icon, one OK); the program goes on.
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the standard error box for an error's text.
void ShowStandardError(const QString& text);
// The text reported for an error that carries none of its own.
QString UnknownErrorText();

// The platform's plain message: the text with one OK button, the title as caption, no icon.
void ShowPlainMessage(const QString& text);

// The font substitutions, Qt's Japanese translations, the Japanese locale and the application
// icon; called once by the entry and by the test programs.
void SetUpPlatform(QApplication& app);

}  // namespace arcsaga

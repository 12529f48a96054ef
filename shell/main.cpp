// The program's entry: the command line, one copy per user, the main menu, the message loop.
// Exit code 0, except for a wrong argument (2) or no display (1), told on the terminal.
#include <QString>

#include <exception>
#include <optional>

#include "platform/application.h"
#include "platform/deferred_notice.h"
#include "platform/single_instance.h"
#include "shell/main_menu.h"
#include "shell/command_line.h"

int main(int argc, char** argv)
{
    // --help, --version, a wrong argument and a missing display need no window (and no display).
    const arcsaga::TCommandLine line = arcsaga::ReadCommandLine(argc, argv);
    if (const std::optional<int> code = arcsaga::AnswerOnTerminal(line))
        return *code;

    // Placements need a platform that lets a program place its windows: X11, also under Wayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    arcsaga::TApplication app(argc, argv);
    arcsaga::SetUpPlatform(app);
    // The program ends when the main menu closes, and only then.
    QApplication::setQuitOnLastWindowClosed(false);
    try {
        arcsaga::TSingleInstance guard;
        if (!guard.Acquired()) {
            guard.AskRunningCopyToFront();  // its window comes up, then this message over it
            arcsaga::ShowPlainMessage(QStringLiteral("すでに起動しています"));
            return 0;
        }
        guard.ServeFrontRequests();
        arcsaga::ChooseStartFile(line);
        const arcsaga::TFormPtr<arcsaga::TMainMenu> menu = arcsaga::MakeForm<arcsaga::TMainMenu>();
        arcsaga::SetMainForm(menu.get());
        QObject::connect(menu.get(), &QDialog::finished, &app, &QCoreApplication::quit);
        menu->show();
        if (menu->isVisible())  // not when the usage notes were refused
            QApplication::exec();
        arcsaga::SetMainForm(nullptr);
        arcsaga::ShowPendingNotices();  // a notice of the last close comes before the end
    } catch (const std::exception& error) {
        arcsaga::ShowStandardError(QString::fromUtf8(error.what()));
    } catch (...) {
        arcsaga::ShowStandardError(arcsaga::UnknownErrorText());
    }
    return 0;
}

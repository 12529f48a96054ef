// The program's entry: the command line, one copy per user, the main menu, the message loop.
// Exit code 0, except for a wrong argument (2) or a display it cannot start on (1), told on the
// terminal.
#include <QString>
#include <QTimer>

#include <exception>
#include <optional>

#include "platform/application.h"
#include "platform/main_form.h"
#include "platform/deferred_notice.h"
#include "platform/front_request.h"
#include "platform/image_transfer.h"
#include "platform/platform_start_guard.h"
#include "platform/single_instance.h"
#include "screens/program_history.h"
#include "shell/main_menu.h"
#include "screens/file_hand_over.h"
#include "screens/program_saves.h"
#include "shell/command_line.h"

namespace {

// How long a later start waits for the running copy to take its file.
constexpr int kHandOverWaitMs = 5000;

}  // namespace

int main(int argc, char** argv)
{
    // --help, --version, a wrong argument and a missing display need no window (and no display).
    const arcsaga::TCommandLine line = arcsaga::ReadCommandLine(argc, argv);
    if (const std::optional<int> code = arcsaga::AnswerOnTerminal(line))
        return *code;

    // Placements need a platform that lets a program place its windows: X11, also under Wayland.
    arcsaga::ChooseWindowPlatform(line);
    arcsaga::ChooseImageTransfer();
    arcsaga::TQtArguments qtArguments(line);
    std::optional<arcsaga::TPlatformStartGuard> startGuard(
        std::in_place, [&line](const QString& reason) { return arcsaga::PlatformFailureLine(line, reason); });
    arcsaga::TApplication app(qtArguments.Count(), qtArguments.Values());
    startGuard.reset();
    arcsaga::SetUpPlatform(app);
    // The program ends when the main menu closes, and only then.
    QApplication::setQuitOnLastWindowClosed(false);
    try {
        arcsaga::TSingleInstance guard;
        if (!guard.Acquired()) {
            // "Open with" while a copy runs: that copy comes up and takes the file.
            if (!line.file.isEmpty() && guard.AskRunningCopyToFront(kHandOverWaitMs, line.file))
                return 0;
            guard.AskRunningCopyToFront();  // its window comes up, then this message over it
            arcsaga::ShowPlainMessage(QStringLiteral("すでに起動しています"));
            return 0;
        }
        guard.ServeFrontRequests();
        // The saves are looked for while the user reads the first windows; nothing waits for it.
        // The look starts once the first window is on its way to the screen: on a busy machine
        // (or a single core) its thread would otherwise hold that window back.
        QTimer::singleShot(0, &app, [] { arcsaga::StartProgramSaveSearch(); });
        QObject::connect(guard.FrontServer(), &arcsaga::TFrontRequestServer::FileHandedOver, &app,
                         &arcsaga::HandOverFile);
        arcsaga::ChooseStartFile(line);
        const arcsaga::TFormPtr<arcsaga::TMainMenu> menu = arcsaga::MakeForm<arcsaga::TMainMenu>();
        arcsaga::SetMainForm(menu.get());
        QObject::connect(menu.get(), &QDialog::finished, &app, &QCoreApplication::quit);
        menu->show();
        if (menu->isVisible()) {  // not when the usage notes were refused
            // What a run cut short left beside a save is finished or taken back, and told, first.
            arcsaga::FinishInterruptedSteps(arcsaga::ProgramHistory());
            QApplication::exec();
        }
        arcsaga::SetMainForm(nullptr);
        arcsaga::ResetProgramSaveSearch(nullptr);  // stops it
        arcsaga::ShowPendingNotices();             // a notice of the last close comes before the end
    } catch (const std::exception& error) {
        arcsaga::ShowStandardError(QString::fromUtf8(error.what()));
    } catch (...) {
        arcsaga::ShowStandardError(arcsaga::UnknownErrorText());
    }
    return 0;
}

// percent_repaints: what the progress window's percent steps cost on the display, through the
// run's own Qt adapter: the window brought up by the first step, then rounds of the 101
// percentages 0 % to 100 % as a scan sets them (each one a repaint of the panel at once, each
// followed by the run's cancel poll), for scripts/bench-window.sh.
//   percent_repaints [--shared-memory] [ROUNDS]
// Prints the microseconds of each round, one a line. The image put is the program's own choice
// (platform/image_transfer.h) unless --shared-memory asks for Qt's shared-memory put.
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/image_transfer.h"
#include "screens/edit_dialog.h"
#include "screens/progress_dialog.h"
#include "screens/search_ui_adapter.h"

int main(int argc, char** argv)
{
    int at = 1;
    const bool sharedMemory = argc > at && std::strcmp(argv[at], "--shared-memory") == 0;
    if (sharedMemory)
        ++at;
    const int rounds = argc > at ? std::atoi(argv[at]) : 10;
    if (rounds <= 0) {
        std::fputs("usage: percent_repaints [--shared-memory] [ROUNDS]\n", stderr);
        return 2;
    }
    if (sharedMemory)
        ::unsetenv("QT_XCB_NO_MITSHM");
    else
        arcsaga::ChooseImageTransfer();
    QApplication app(argc, argv);
    QWidget owner;
    arcsaga::TQtSearchUi ui(owner, [] { return arcsaga::TFormPtr<arcsaga::TEditDialog>(); });
    ui.Progress(0, "0 %");
    // The window on the screen and drawn once before the first round.
    QElapsedTimer waited;
    waited.start();
    QWindow* window = ui.ProgressDialog()->windowHandle();
    while ((window == nullptr || !window->isExposed()) && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (window == nullptr || !window->isExposed()) {
        std::fputs("percent_repaints: the progress window never came on the screen\n", stderr);
        return 1;
    }
    QApplication::processEvents();
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int percent = 0; percent <= 100; ++percent) {
            ui.Progress(percent, std::to_string(percent) + " %");
            ui.Cancelled();
        }
        const auto took = std::chrono::steady_clock::now() - start;
        std::printf("%lld\n", static_cast<long long>(
                                  std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
    }
    return 0;
}

// minimal_window: the least a Qt Widgets program shows, one empty window titled as its argument,
// for scripts/bench-window.sh to time beside the program's first window on the same display.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("minimal"));
    window.resize(400, 300);
    window.show();
    return application.exec();
}

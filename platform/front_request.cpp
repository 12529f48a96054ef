// The running copy's side and the later copy's side of the request to come to the front.
#include "platform/front_request.h"

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include "platform/application.h"

namespace arcsaga {

namespace {

// One line each way: "front" or "open <path, percent-encoded UTF-8>", answered by "ok".
constexpr char kRequest[] = "front\n";
constexpr char kOpenRequest[] = "open ";
constexpr char kAnswer[] = "ok\n";

QWidget* TopWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* main = MainForm(); main != nullptr && main->isVisible())
        return main;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

void Front(QWidget* window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

}  // namespace

void BringProgramToFront()
{
    QWidget* top = TopWindow();
    if (top == nullptr)
        return;
    // The main menu first, so the whole chain of windows comes up with the top one.
    if (QWidget* main = MainForm(); main != nullptr && main != top && main->isVisible())
        Front(main);
    Front(top);
}

TFrontRequestServer::TFrontRequestServer(const QString& socketPath) : server_(new QLocalServer(this))
{
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the holder of the single-copy lock listens, so a socket file there is a dead copy's.
    QLocalServer::removeServer(socketPath);
    server_->listen(socketPath);
    connect(server_, &QLocalServer::newConnection, this, &TFrontRequestServer::Serve);
}

TFrontRequestServer::~TFrontRequestServer()
{
    server_->close();
}

bool TFrontRequestServer::Listening() const
{
    return server_->isListening();
}

void TFrontRequestServer::Serve()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Answer(socket); });
        Answer(socket);  // the request may have come with the connection
    }
}

void TFrontRequestServer::Answer(QLocalSocket* socket)
{
    if (!socket->canReadLine())
        return;
    const QByteArray request = socket->readLine();
    QString file;
    if (request.startsWith(kOpenRequest) && request.endsWith('\n'))
        file = QString::fromUtf8(QByteArray::fromPercentEncoding(request.mid(5).chopped(1)));
    if (request == kRequest || !file.isEmpty()) {
        BringProgramToFront();
        socket->write(kAnswer);
        socket->flush();
        emit Served();
        if (!file.isEmpty())
            emit FileHandedOver(file);
    }
    socket->disconnectFromServer();
}

bool RequestFront(const QString& socketPath, int waitMs, const QString& file)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(waitMs))
        return false;
    socket.write(file.isEmpty() ? QByteArray(kRequest)
                                : kOpenRequest + file.toUtf8().toPercentEncoding() + '\n');
    if (!socket.waitForBytesWritten(waitMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(waitMs))
            return false;
    }
    return socket.readLine() == kAnswer;
}

}  // namespace arcsaga

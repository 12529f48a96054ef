// The running copy's side and the later copy's side of the request to come to the front.
#include "platform/front_request.h"

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <sys/socket.h>
#include <unistd.h>

#include "platform/main_form.h"
#include "platform/path_bytes.h"

namespace arcsaga {

namespace {

// One line each way: "front" or "open <path, its bytes percent-encoded>", answered by "ok".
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

// Whether the process at the other end of the connection runs as this process's user: another
// user's copy must neither hand us files nor learn which saves we open.
bool PeerIsThisUser(const QLocalSocket& socket)
{
    struct ucred peer {};
    socklen_t size = sizeof peer;
    const auto fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == geteuid();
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
        if (!PeerIsThisUser(*socket)) {
            socket->abort();  // unanswered: the other side learns nothing
            socket->deleteLater();
            continue;
        }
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
        file = PathFromBytes(QByteArray::fromPercentEncoding(request.mid(5).chopped(1)));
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
    if (!socket.waitForConnected(waitMs) || !PeerIsThisUser(socket))
        return false;  // nobody listens, or not a copy of this user's: the path is not given away
    socket.write(file.isEmpty() ? QByteArray(kRequest)
                                : kOpenRequest + PathBytes(file).toPercentEncoding() + '\n');
    if (!socket.waitForBytesWritten(waitMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(waitMs))
            return false;
    }
    return socket.readLine() == kAnswer;
}

}  // namespace arcsaga

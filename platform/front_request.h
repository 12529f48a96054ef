// A later copy's request that the running copy bring its window to the front, over a local socket.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace arcsaga {

// Listens on the socket path for the life of this object. Each request brings the program's
// top window (the active modal one, else the main menu) to the front, activates it, and is
// answered so that the asking copy shows its own message over it.
class TFrontRequestServer : public QObject {
    Q_OBJECT
public:
    explicit TFrontRequestServer(const QString& socketPath);
    ~TFrontRequestServer() override;

    bool Listening() const;

signals:
    // A request was served.
    void Served();

private:
    void Serve();
    void Answer(QLocalSocket* socket);

    QLocalServer* server_;
};

// Asks the copy listening on the path; true when it answered within waitMs.
bool RequestFront(const QString& socketPath, int waitMs);

// Brings the program's top window to the front and activates it.
void BringProgramToFront();

}  // namespace arcsaga

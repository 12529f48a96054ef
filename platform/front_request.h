// A later copy's request that the running copy bring its window to the front, over a local socket.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace arcsaga {

// Listens on the socket path for the life of this object. Each request brings the program's
// top window (the active modal one, else the main menu) to the front, activates it, and is
// answered so that the asking copy knows it was heard (and shows its own message over it, when
// it has one). A request may hand over a file, which FileHandedOver passes on. Only a process of
// the same user is heard (SO_PEERCRED); any other is cut off unanswered.
class TFrontRequestServer : public QObject {
    Q_OBJECT
public:
    explicit TFrontRequestServer(const QString& socketPath);
    ~TFrontRequestServer() override;

    bool Listening() const;

signals:
    // A request was served.
    void Served();
    // A later copy handed this file over ("open with" while the program runs), after the
    // program came to the front.
    void FileHandedOver(const QString& path);

private:
    void Serve();
    void Answer(QLocalSocket* socket);

    QLocalServer* server_;
};

// Asks the copy listening on the path to come to the front and, when file is not empty, to take
// that file; true when it answered within waitMs. A listener of another user is told nothing.
bool RequestFront(const QString& socketPath, int waitMs, const QString& file = {});

// Brings the program's top window to the front and activates it.
void BringProgramToFront();

}  // namespace arcsaga

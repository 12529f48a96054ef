// Qt's messages during the platform's start, held back; a fatal one turned into the program's line.
#include "platform/platform_start_guard.h"

#include <QList>
#include <QMessageLogContext>
#include <QtGlobal>

#include <cstdio>
#include <string>
#include <utility>

#include <unistd.h>

namespace arcsaga {

namespace {

// Owns copies of the texts, since the message is passed on long after the handler call that
// brought it.
struct THeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

struct TGuardState {
    std::function<QString(const QString&)> line;
    QtMessageHandler previous = nullptr;
    QList<THeldMessage> held;
};

// A Qt message handler is a plain function without user data, so Hold finds its state here. There
// is one slot, hence one guard at a time.
TGuardState*& State()
{
    static TGuardState* state = nullptr;
    return state;
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    TGuardState* state = State();
    // Handled at once, because Qt aborts when the handler returns from a fatal message. The
    // messages held so far are dropped.
    if (type == QtFatalMsg) {
        const std::string shown =
            state->line(text.section(QLatin1Char('\n'), 0, 0).trimmed()).toStdString() + "\n";
        (void)!write(STDERR_FILENO, shown.data(), shown.size());
        _exit(1);  // not abort(): the start failed, the program did not crash
    }
    state->held.append({type, QByteArray(context.category != nullptr ? context.category : ""), text});
}

}  // namespace

TPlatformStartGuard::TPlatformStartGuard(std::function<QString(const QString& qtReason)> line)
{
    // Set before the handler is installed, as Hold uses the state without a null check.
    State() = new TGuardState{std::move(line), nullptr, {}};
    State()->previous = qInstallMessageHandler(Hold);
}

TPlatformStartGuard::~TPlatformStartGuard()
{
    TGuardState* state = State();
    // The old handler returns first, so messages raised during the replay neither reach Hold
    // without a state nor grow the list being walked.
    qInstallMessageHandler(state->previous);
    State() = nullptr;
    for (const THeldMessage& message : std::as_const(state->held)) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        if (state->previous != nullptr)
            state->previous(message.type, context, message.text);
        else
            qt_message_output(message.type, context, message.text);
    }
    delete state;
}

}  // namespace arcsaga

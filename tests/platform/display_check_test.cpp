// The display check before start-up: which environments give the windowing platform a display.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/display_check.h"
#include "support/scoped_variable.h"

namespace arcsaga::test {
namespace {

struct DisplayCase {
    const char* platform;  // QT_QPA_PLATFORM; nullptr: not set
    const char* display;   // DISPLAY
    const char* wayland;   // WAYLAND_DISPLAY
    bool hasDisplay;
};

// A missed case either lets Qt abort (exit 134) where the program should have said so, or
// refuses to start where Qt would have shown the windows.
const DisplayCase kCases[] = {
    {nullptr, nullptr, nullptr, false},
    {nullptr, "", "", false},  // set but empty is not set
    {nullptr, ":0", nullptr, true},
    {nullptr, nullptr, "wayland-0", true},
    {"", nullptr, nullptr, false},
    {"offscreen", nullptr, nullptr, true},  // needs no display server
    {"minimal", nullptr, nullptr, true},
    {"xcb", nullptr, nullptr, false},
    {"xcb", nullptr, "wayland-0", false},  // X11 asked for, only Wayland there
    {"xcb", ":1", nullptr, true},
    {"xcb:nomitshm", ":1", nullptr, true},  // the plug-in's own options after a colon
    {"wayland", ":0", nullptr, false},
    {"wayland-egl", nullptr, "wayland-0", true},
    {"wayland;xcb", ":0", nullptr, true},  // Qt tries the list in order
    {"wayland;xcb", nullptr, nullptr, false},
};

TEST(DisplayCheck, TellsWhetherThePlatformHasADisplay)
{
    for (const DisplayCase& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "QT_QPA_PLATFORM=" << (c.platform ? c.platform : "(unset)")
                                          << " DISPLAY=" << (c.display ? c.display : "(unset)")
                                          << " WAYLAND_DISPLAY=" << (c.wayland ? c.wayland : "(unset)"));
        const ScopedVariable platform("QT_QPA_PLATFORM", c.platform);
        const ScopedVariable display("DISPLAY", c.display);
        const ScopedVariable wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(HasDisplay(StartPlatform()), c.hasDisplay);
    }
}

// Which platform Qt is started on: a wrong choice either starts Qt's X11 plug-in where only
// Wayland is (Qt aborts), or Wayland where the program could have placed its windows on X11.
TEST(DisplayCheck, ChoosesTheStartPlatform)
{
    struct Case {
        const char* platformOption;  // -platform
        const char* displayOption;   // -display
        const char* platform;        // QT_QPA_PLATFORM
        const char* display;         // DISPLAY
        const char* wayland;         // WAYLAND_DISPLAY
        const char* chosen;
    };
    const Case cases[] = {
        {"", "", nullptr, nullptr, nullptr, ""},
        {"", "", nullptr, ":0", "wayland-0", "xcb"},  // XWayland: windows can be placed
        {"", "", nullptr, nullptr, "wayland-0", "wayland"},
        {"", ":3", nullptr, nullptr, "wayland-0", "xcb"},  // -display names an X display
        {"", "", "offscreen", ":0", nullptr, "offscreen"},
        {"minimal", "", "offscreen", ":0", nullptr, "minimal"},  // the option comes first, as in Qt
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "-platform " << c.platformOption << " -display " << c.displayOption
                     << " QT_QPA_PLATFORM=" << (c.platform ? c.platform : "(unset)")
                     << " DISPLAY=" << (c.display ? c.display : "(unset)")
                     << " WAYLAND_DISPLAY=" << (c.wayland ? c.wayland : "(unset)"));
        const ScopedVariable platform("QT_QPA_PLATFORM", c.platform);
        const ScopedVariable display("DISPLAY", c.display);
        const ScopedVariable wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(StartPlatform(QString::fromLatin1(c.platformOption), QString::fromLatin1(c.displayOption)),
                  QString::fromLatin1(c.chosen));
    }
}

// Folders standing for Qt's plug-in folders, with empty files named as Qt's packages name them.
class PluginFolders : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Folder(const QString& name, const QStringList& plugins) const
    {
        const QString folder = dir_.filePath(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        for (const QString& plugin : plugins) {
            QFile file(folder + QLatin1Char('/') + plugin);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        return folder;
    }
    QTemporaryDir dir_;
};

// A Wayland session without qt6-wayland used to end in Qt's abort: the missing plug-in is seen
// before Qt is started, in any of the folders Qt looks in.
TEST_F(PluginFolders, TellWhetherThePlatformsPlugInIsInstalled)
{
    const QString x11 =
        Folder(QStringLiteral("x11"), {QStringLiteral("libqxcb.so"), QStringLiteral("libqoffscreen.so")});
    const QString wayland = Folder(QStringLiteral("wayland"), {QStringLiteral("libqwayland-generic.so")});
    const QString none = Folder(QStringLiteral("none"), {QStringLiteral("libqwayland-notes.txt")});
    EXPECT_TRUE(HasPlatformPlugin(QStringLiteral("xcb"), {none, x11}));
    EXPECT_FALSE(HasPlatformPlugin(QStringLiteral("wayland"), {none, x11}));
    EXPECT_TRUE(HasPlatformPlugin(QStringLiteral("wayland"), {x11, wayland}));
    EXPECT_TRUE(HasPlatformPlugin(QStringLiteral("Wayland:option"), {wayland}))
        << "names ignore case and options";
    EXPECT_FALSE(HasPlatformPlugin(QStringLiteral("wayland-egl"), {wayland})) << "another plug-in";
    EXPECT_FALSE(HasPlatformPlugin(QStringLiteral("xcb"), {none}));
    EXPECT_TRUE(HasPlatformPlugin(QStringLiteral("vnc"), {none})) << "Qt tells about other platforms itself";
}

// A Wayland display socket at a path, and what is behind it: a compositor that answers the round
// trip with the two events every compositor sends (wl_callback.done with its serial, then
// wl_display.delete_id of the callback, in the machine's byte order), one that accepts the
// connection and never answers (a compositor that hangs), another kind of server, or nobody.
class WaylandSocket {
public:
    enum class Behind { Compositor, Silent, OtherServer, Nobody };

    WaylandSocket(const QString& path, Behind behind) : behind_(behind)
    {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        if (behind == Behind::Nobody) {
            close(listener_);  // the socket file stays, nobody listens on it
            listener_ = -1;
            return;
        }
        EXPECT_EQ(listen(listener_, 4), 0);
        EXPECT_EQ(pipe(stop_.data()), 0);
        server_ = std::thread([this] { Serve(); });
    }
    ~WaylandSocket()
    {
        if (server_.joinable()) {
            (void)!write(stop_[1], "x", 1);
            server_.join();
            close(stop_[0]);
            close(stop_[1]);
        }
        if (listener_ >= 0)
            close(listener_);
    }
    WaylandSocket(const WaylandSocket&) = delete;
    WaylandSocket& operator=(const WaylandSocket&) = delete;

    // The requests the clients sent, 32-bit words in the order they came.
    std::vector<std::uint32_t> Requests() const
    {
        std::vector<std::uint32_t> words(requestWords_.load());
        std::memcpy(words.data(), requests_.data(), words.size() * sizeof(std::uint32_t));
        return words;
    }

private:
    // Until told to stop: each client's first request read, answered as the one behind does.
    void Serve()
    {
        std::vector<int> clients;
        for (;;) {
            pollfd wait[] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (poll(wait, 2, -1) < 0 || (wait[1].revents & POLLIN) != 0)
                break;
            const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            clients.push_back(client);
            std::array<std::uint32_t, 3> request{};
            if (recv(client, request.data(), sizeof request, MSG_WAITALL) == sizeof request) {
                std::size_t at = requestWords_.load();
                for (const std::uint32_t word : request)
                    if (at < requests_.size())
                        requests_[at++] = word;
                requestWords_ = at;
            }
            if (behind_ == Behind::Compositor) {
                const std::uint32_t events[] = {2, (12u << 16) | 0u, 42, 1, (12u << 16) | 1u, 2};
                (void)!send(client, events, sizeof events, MSG_NOSIGNAL);
            } else if (behind_ == Behind::OtherServer) {
                const char answer[] = "HTTP/1.0 400 Bad Request\r\n\r\n";
                (void)!send(client, answer, sizeof answer - 1, MSG_NOSIGNAL);
            }
        }
        for (const int client : clients) close(client);
    }

    Behind behind_;
    int listener_ = -1;
    std::array<int, 2> stop_{-1, -1};
    std::thread server_;
    std::array<std::uint32_t, 30> requests_{};
    std::atomic<std::size_t> requestWords_{0};
};

// A compositor that does not answer used to pass the check: Qt's Wayland plug-in then failed
// with its advice to reinstall the program, or, for one that hangs, waited for ever. Each row
// is one thing behind WAYLAND_DISPLAY; the check must not wait past its time for any of them.
TEST(WaylandAnswer, TellsWhetherACompositorAnswersOnTheDisplay)
{
    using Behind = WaylandSocket::Behind;
    struct Case {
        const char* name;
        std::optional<Behind> behind;  // nullopt: no socket at all
        bool absolutePath;             // WAYLAND_DISPLAY names the socket by its path
        bool runtimeFolder;            // XDG_RUNTIME_DIR is set
        bool answers;
    };
    const Case cases[] = {
        {"a compositor", Behind::Compositor, false, true, true},
        {"a compositor by its path", Behind::Compositor, true, false, true},
        {"a compositor, no runtime folder", Behind::Compositor, false, false, false},
        {"a compositor that hangs", Behind::Silent, false, true, false},
        {"another kind of server", Behind::OtherServer, false, true, false},
        {"a socket nobody listens on", Behind::Nobody, false, true, false},
        {"no socket", std::nullopt, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir runtime;
        ASSERT_TRUE(runtime.isValid());
        const QString path = runtime.filePath(QStringLiteral("wayland-7"));
        std::optional<WaylandSocket> socket;
        if (c.behind)
            socket.emplace(path, *c.behind);
        const ScopedVariable handed("WAYLAND_SOCKET", nullptr);
        const ScopedVariable folder(
            "XDG_RUNTIME_DIR", c.runtimeFolder ? QFile::encodeName(runtime.path()).constData() : nullptr);
        const QString display = c.absolutePath ? path : QStringLiteral("wayland-7");
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(WaylandDisplayAnswers(display, 300), c.answers);
        EXPECT_LT(clock.elapsed(), 2000) << "the check waited past its time";
        if (c.behind == Behind::Compositor && c.answers) {
            EXPECT_EQ(socket->Requests(), (std::vector<std::uint32_t>{1, (12u << 16) | 0u, 2}))
                << "wl_display.sync, as libwayland sends it";
        }
    }
}

// The X display number of no running X server.
QString DeadXDisplay()
{
    for (int number = 90; number < 400; ++number) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return QStringLiteral(":%1").arg(number);
    }
    return {};
}

// The problem told for each way a start cannot succeed, and the first platform of a list that
// can start.
TEST_F(PluginFolders, NameTheProblemOfAStart)
{
    const QString dead = DeadXDisplay();
    ASSERT_FALSE(dead.isEmpty());
    const QString plugins =
        Folder(QStringLiteral("plugins"), {QStringLiteral("libqxcb.so"), QStringLiteral("libqoffscreen.so")});
    const QString waylandPlugins =
        Folder(QStringLiteral("wayland-plugins"), {QStringLiteral("libqwayland-generic.so")});
    const ScopedVariable display("DISPLAY", dead.toLatin1().constData());
    const ScopedVariable wayland("WAYLAND_DISPLAY", "wayland-0");
    const ScopedVariable runtime("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path()).constData());
    const ScopedVariable handed("WAYLAND_SOCKET", nullptr);

    TDisplayCheck check = CheckDisplay(QStringLiteral("xcb"), {}, {plugins});
    EXPECT_EQ(check.problem, TDisplayProblem::NoAnswer);
    EXPECT_EQ(check.display, dead);
    check = CheckDisplay(QStringLiteral("xcb"), QStringLiteral(":0.0x"), {plugins});
    EXPECT_EQ(check.display, QStringLiteral(":0.0x")) << "-display comes before DISPLAY";

    // No compositor: told as such whether Qt's Wayland plug-in is there or not, since installing
    // it would not help.
    for (const QString& folder : {plugins, waylandPlugins}) {
        SCOPED_TRACE(folder.toStdString());
        check = CheckDisplay(QStringLiteral("wayland"), {}, {folder});
        EXPECT_EQ(check.problem, TDisplayProblem::NoAnswer);
        EXPECT_EQ(check.platform, QStringLiteral("wayland"));
        EXPECT_EQ(check.display, QStringLiteral("wayland-0"));
    }
    {
        const WaylandSocket compositor(dir_.filePath(QStringLiteral("wayland-0")),
                                       WaylandSocket::Behind::Compositor);
        check = CheckDisplay(QStringLiteral("wayland"), {}, {plugins});
        EXPECT_EQ(check.problem, TDisplayProblem::PluginMissing) << "a compositor, and no plug-in";
        EXPECT_EQ(check.platform, QStringLiteral("wayland"));
        check = CheckDisplay(QStringLiteral("wayland"), {}, {waylandPlugins});
        EXPECT_EQ(check.problem, TDisplayProblem::None) << "a compositor and the plug-in";
    }

    check = CheckDisplay(QStringLiteral("wayland;offscreen"), {}, {plugins});
    EXPECT_EQ(check.problem, TDisplayProblem::None) << "Qt goes on to the next platform";
    EXPECT_EQ(check.platform, QStringLiteral("offscreen"));

    const ScopedVariable noDisplay("DISPLAY", nullptr);
    check = CheckDisplay(QStringLiteral("xcb;wayland"), {}, {plugins});
    EXPECT_EQ(check.problem, TDisplayProblem::NoDisplay) << "the first platform's problem";
    EXPECT_EQ(check.platform, QStringLiteral("xcb"));
}

}  // namespace
}  // namespace arcsaga::test

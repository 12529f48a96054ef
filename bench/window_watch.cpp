// window_watch: the moment a window of a given title comes on the screen, told by the X server's
// own events, for scripts/bench-window.sh. One client that is connected before the measured
// moment and waits for events: no process start and no polling between the event and its time.
//   window_watch [--key-on WINDOW] [--except WINDOW] TITLE
// Prints "ready" once it listens. Then, when a window whose whole title is TITLE (and whose id
// is not --except) is mapped and viewable, prints the wall-clock time of that in microseconds
// (CLOCK_REALTIME, as `date +%s%N` / 1000) and ends; with --key-on, first the time the X server
// handed that window its first key press, then the time of the window. Ends with 1 after 30 s.
#include <poll.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kTimeoutSeconds = 30;

std::int64_t NowUs()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
}

struct TFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using TReply = std::unique_ptr<T, TFree>;

class TWatch {
public:
    explicit TWatch(xcb_connection_t* c) : c_(c), root_(xcb_setup_roots_iterator(xcb_get_setup(c)).data->root)
    {
        netWmName_ = Atom("_NET_WM_NAME");
        utf8_ = Atom("UTF8_STRING");
    }

    xcb_window_t Root() const { return root_; }

    void Listen(xcb_window_t w, std::uint32_t mask)
    {
        xcb_change_window_attributes(c_, w, XCB_CW_EVENT_MASK, &mask);
    }

    // A window manager puts each window into a frame of its own: a map below the root's
    // children is told to the frame's listener, so every child of the root is listened to.
    void ListenToRootChildren()
    {
        for (xcb_window_t child : Children(root_)) Listen(child, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    }

    // Round trip: every request before it has been carried out.
    void Sync()
    {
        TReply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

    // Whether w or a window below it is viewable with the title, other than except.
    bool ShowsTitle(xcb_window_t w, const std::string& title, xcb_window_t except, int depth = 0)
    {
        if (w != except && Viewable(w) && Title(w) == title)
            return true;
        if (depth >= 3)
            return false;
        for (xcb_window_t child : Children(w))
            if (ShowsTitle(child, title, except, depth + 1))
                return true;
        return false;
    }

private:
    xcb_atom_t Atom(const char* name)
    {
        TReply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
        return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    std::vector<xcb_window_t> Children(xcb_window_t w)
    {
        TReply<xcb_query_tree_reply_t> r(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
        if (!r)
            return {};
        const xcb_window_t* first = xcb_query_tree_children(r.get());
        return {first, first + xcb_query_tree_children_length(r.get())};
    }

    bool Viewable(xcb_window_t w)
    {
        TReply<xcb_get_window_attributes_reply_t> r(
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
        return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    std::string Property(xcb_window_t w, xcb_atom_t name, xcb_atom_t type)
    {
        TReply<xcb_get_property_reply_t> r(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, name, type, 0, 4096), nullptr));
        if (!r || r->format != 8)
            return {};
        return {static_cast<const char*>(xcb_get_property_value(r.get())),
                static_cast<std::size_t>(xcb_get_property_value_length(r.get()))};
    }

    std::string Title(xcb_window_t w)
    {
        std::string title = Property(w, netWmName_, utf8_);
        return title.empty() ? Property(w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY) : title;
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    xcb_atom_t netWmName_ = XCB_ATOM_NONE;
    xcb_atom_t utf8_ = XCB_ATOM_NONE;
};

xcb_window_t WindowArgument(const char* text)
{
    return static_cast<xcb_window_t>(std::strtoul(text, nullptr, 0));
}

}  // namespace

int main(int argc, char** argv)
{
    std::optional<xcb_window_t> keyOn;
    xcb_window_t except = XCB_WINDOW_NONE;
    int i = 1;
    for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
        if (std::strcmp(argv[i], "--key-on") == 0)
            keyOn = WindowArgument(argv[i + 1]);
        else if (std::strcmp(argv[i], "--except") == 0)
            except = WindowArgument(argv[i + 1]);
        else
            break;
    }
    if (i + 1 != argc) {
        std::fputs("usage: window_watch [--key-on WINDOW] [--except WINDOW] TITLE\n", stderr);
        return 2;
    }
    const std::string title = argv[i];
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fputs("window_watch: cannot connect to the X display\n", stderr);
        return 1;
    }
    TWatch watch(c);
    watch.Listen(watch.Root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    watch.ListenToRootChildren();
    if (keyOn)
        watch.Listen(*keyOn, XCB_EVENT_MASK_KEY_PRESS);
    watch.Sync();
    std::puts("ready");
    std::fflush(stdout);

    std::optional<std::int64_t> pressed;
    const std::int64_t deadline = NowUs() + std::int64_t{kTimeoutSeconds} * 1'000'000;
    while (NowUs() < deadline) {
        TReply<xcb_generic_event_t> event(xcb_poll_for_event(c));
        if (!event) {
            if (xcb_connection_has_error(c))
                break;
            // Nothing waiting: sleep in poll() on the connection until the server says something.
            pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
            poll(&fd, 1, 100);
            continue;
        }
        const std::int64_t at = NowUs();
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event.get());
            if (created->parent == watch.Root())
                watch.Listen(created->window, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
            break;
        }
        case XCB_KEY_PRESS:
            if (!pressed)
                pressed = at;
            break;
        case XCB_MAP_NOTIFY: {
            const auto* mapped = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            if (keyOn && !pressed)
                break;  // a window of the title before the press is not the one waited for
            if (watch.ShowsTitle(mapped->window, title, except)) {
                if (pressed)
                    std::printf("%lld ", static_cast<long long>(*pressed));
                std::printf("%lld\n", static_cast<long long>(at));
                return 0;
            }
            break;
        }
        default: break;
        }
    }
    std::fprintf(stderr, "window_watch: no window '%s' within %d s\n", title.c_str(), kTimeoutSeconds);
    return 1;
}

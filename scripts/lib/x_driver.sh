# Shared by the end-to-end test and the screenshot script: a private X server and small
# xdotool helpers that wait for a window by its title and send real key presses to it.
# Source it; it defines functions only. Every wait has a timeout and reports what it waited for.
# shellcheck shell=bash

# Starts Xvfb on a display number the server picks itself (-displayfd) and exports DISPLAY.
# Sets XVFB_PID. The screen is large enough for every window of the program at once. With
# X_WINDOW_MANAGER=openbox a window manager runs on the display too, as on a user's desktop, and
# windows are given the keyboard by activating them through it (a user's click).
x_start() {
    local attempt
    for attempt in 1 2 3; do
        if x_start_once; then
            [ -z "${X_WINDOW_MANAGER:-}" ] && return 0
            x_start_window_manager && return 0
            x_stop
        fi
        echo "x_driver: Xvfb attempt ${attempt} failed" >&2
    done
    echo "x_driver: could not start Xvfb" >&2
    return 1
}

# Starts $X_WINDOW_MANAGER on the display and waits until it manages it (it names its check
# window on the root window). Sets XWM_PID.
x_start_window_manager() {
    command -v "$X_WINDOW_MANAGER" >/dev/null || {
        echo "x_driver: no window manager $X_WINDOW_MANAGER (scripts/install-deps.sh installs openbox)" >&2
        return 1
    }
    "$X_WINDOW_MANAGER" >/dev/null 2>&1 &
    XWM_PID=$!
    for _ in $(seq 1 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$XWM_PID" 2>/dev/null || break
        sleep 0.05
    done
    echo "x_driver: the window manager $X_WINDOW_MANAGER did not start" >&2
    return 1
}

# One try: the server's display number, then a check that it really answers a client (a server
# that lost a race for its display, or died at once, is stopped and reported).
x_start_once() {
    local note
    note=$(mktemp)
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$note" >/dev/null 2>&1 &
    XVFB_PID=$!
    local n=""
    for _ in $(seq 1 200); do
        # The server writes its display number and a newline once it accepts clients.
        if IFS= read -r n <"$note" && [ -n "$n" ]; then
            rm -f "$note"
            export DISPLAY=":${n}"
            unset WAYLAND_DISPLAY
            local check
            for check in $(seq 1 40); do
                xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
                kill -0 "$XVFB_PID" 2>/dev/null || break
                sleep 0.05
            done
            x_stop
            return 1
        fi
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.05
    done
    rm -f "$note"
    x_stop
    return 1
}

x_stop() {
    if [ -n "${XWM_PID:-}" ]; then
        kill "$XWM_PID" 2>/dev/null || true
        wait "$XWM_PID" 2>/dev/null || true
        XWM_PID=""
    fi
    if [ -n "${XVFB_PID:-}" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=""
    fi
}

# Ids of the visible windows whose whole title matches $1 (an extended regular expression), one a
# line.
x_windows() {
    xdotool search --onlyvisible --name "^${1}\$" 2>/dev/null || true
}

# Prints the id of a visible window whose whole title matches $1 and whose id is none of the ids
# in $3 (a space-separated list, to tell apart windows of one title), waiting up to $2 s (30).
x_wait_window() {
    local title=$1 timeout=${2:-30} except=${3:-} id
    local tries=$((timeout * 20))
    for _ in $(seq 1 "$tries"); do
        for id in $(x_windows "$title"); do
            case " $except " in *" $id "*) continue ;; esac
            echo "$id"
            return 0
        done
        sleep 0.05
    done
    echo "x_driver: no window titled '${title}' within ${timeout} s" >&2
    return 1
}

# Waits until window $1 is no longer visible (up to $2 s, 30).
x_wait_closed() {
    local id=$1 timeout=${2:-30}
    for _ in $(seq 1 $((timeout * 20))); do
        xdotool getwindowname "$id" >/dev/null 2>&1 || return 0
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
        sleep 0.05
    done
    echo "x_driver: window ${id} still open after ${timeout} s" >&2
    return 1
}

# Waits until window $1 has the keyboard focus, giving it the focus if another window has it.
x_focus() {
    local id=$1
    for _ in $(seq 1 200); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$id" ] && return 0
        if [ -n "${XWM_PID:-}" ]; then
            timeout 2 xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
        else
            xdotool windowfocus "$id" 2>/dev/null || true
        fi
        sleep 0.05
    done
    echo "x_driver: window ${id} did not take the keyboard focus" >&2
    return 1
}

# Gives the keyboard focus to window $1 and presses the keys that follow (xdotool key names).
x_keys() {
    local id=$1 k
    shift
    x_focus "$id" || return 1
    for k in "$@"; do
        xdotool key --clearmodifiers "$k"
        sleep "${X_KEY_PAUSE:-0.08}"
    done
}

# Types text into window $1 (focus first).
x_type() {
    local id=$1 text=$2
    x_focus "$id" || return 1
    xdotool type --clearmodifiers --delay 30 -- "$text"
    sleep "${X_KEY_PAUSE:-0.08}"
}

# Width of window $1 in pixels.
x_width() {
    xwininfo -id "$1" | sed -n 's/^ *Width: *//p'
}

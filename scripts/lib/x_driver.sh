# Shared by the end-to-end test and the screenshot script: a private X server and small
# xdotool helpers that wait for a window by its title and send real key presses to it.
# Source it; it defines functions only. Every wait has a timeout and reports what it waited for.
# shellcheck shell=bash

# Starts Xvfb on a display number the server picks itself (-displayfd) and exports DISPLAY.
# Sets XVFB_PID. The screen is large enough for every window of the program at once. The server
# never resets (-noreset): by default it resets whenever its last client leaves, and a client that
# connects meanwhile (the window manager, just after the check below) is refused.
x_start() {
    local attempt
    for attempt in 1 2 3; do
        x_start_once && return 0
        echo "x_driver: Xvfb attempt ${attempt} failed" >&2
    done
    echo "x_driver: could not start Xvfb" >&2
    return 1
}

# One try: the server's display number, then a check that it really answers a client (a server
# that lost a race for its display, or died at once, is stopped and reported).
x_start_once() {
    local note
    note=$(mktemp)
    Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$note" >/dev/null 2>&1 &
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
    if [ -n "${WM_PID:-}" ]; then
        kill "$WM_PID" 2>/dev/null || true
        wait "$WM_PID" 2>/dev/null || true
        WM_PID=""
    fi
    if [ -n "${XVFB_PID:-}" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=""
    fi
}

# Starts a small window manager (openbox) on the display x_start made and waits until it manages
# the screen. Sets WM_PID; x_stop ends it. A user's desktop has one: it stacks the program's
# windows, moves the focus between them and raises a window that is clicked.
x_start_wm() {
    command -v openbox >/dev/null || {
        echo "x_driver: openbox is not installed (scripts/install-deps.sh installs it)" >&2
        return 1
    }
    local said
    said=$(mktemp)
    openbox >/dev/null 2>"$said" &
    WM_PID=$!
    for _ in $(seq 1 600); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            rm -f "$said"
            return 0
        fi
        kill -0 "$WM_PID" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$WM_PID" 2>/dev/null; then
        echo "x_driver: the window manager runs but did not take the screen within 30 s; it said:" >&2
    else
        echo "x_driver: the window manager ended at once; it said:" >&2
    fi
    cat "$said" "$HOME/.cache/openbox/openbox.log" >&2 2>/dev/null
    rm -f "$said"
    return 1
}

# Sets X, Y, WIDTH and HEIGHT to the place and size of window $1's own area on the screen (without
# a window manager's frame).
# shellcheck disable=SC2034  # WIDTH and HEIGHT are for the caller
x_geometry() {
    local info
    info=$(xwininfo -id "$1") || return 1
    X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
    HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
}

# Moves the pointer to the point ($2, $3) of window $1's own area. A click there goes, as a
# user's does, to whichever window is in front at that point.
x_point_at() {
    x_geometry "$1" || return 1
    xdotool mousemove --sync "$((X + $2))" "$((Y + $3))"
}

# Waits up to $2 s (5) until window $1 has the keyboard focus, without giving it: a window that
# should take the focus by itself (or be given it by the window manager) is waited for.
x_wait_focus() {
    local id=$1 timeout=${2:-5}
    for _ in $(seq 1 $((timeout * 20))); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$id" ] && return 0
        sleep 0.05
    done
    echo "x_driver: window ${id} did not take the keyboard focus within ${timeout} s (it is on" \
        "'$(xdotool getwindowfocus getwindowname 2>/dev/null)')" >&2
    return 1
}

# Succeeds when window $1 is stacked above window $2 (the window manager's stacking list).
x_above() {
    local order
    order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^.*# //; s/, */ /g')
    local i=0 upper=-1 lower=-1 w
    for w in $order; do
        [ "$((w))" = "$(($1))" ] && upper=$i
        [ "$((w))" = "$(($2))" ] && lower=$i
        i=$((i + 1))
    done
    [ "$upper" -ge 0 ] && [ "$lower" -ge 0 ] && [ "$upper" -gt "$lower" ]
}

# Prints the line of a message box's text that a triple click selects, as a user copies it: the
# X selection that the click makes is read back (xclip). Tries points down the box's text until
# one selects text. Window $1 is the message box.
x_message_line() {
    local id=$1 dx dy text
    x_geometry "$id" || return 1
    local left=$X top=$Y
    printf '%s' "(nothing selected)" | xclip -selection primary -i 2>/dev/null
    for dy in 16 22 28 34 40; do
        for dx in 80 110; do
            xdotool mousemove "$((left + dx))" "$((top + dy))" click --repeat 3 --delay 40 1
            sleep 0.15
            text=$(xclip -selection primary -o 2>/dev/null)
            if [ -n "$text" ] && [ "$text" != "(nothing selected)" ]; then
                printf '%s\n' "$text"
                return 0
            fi
        done
    done
    echo "x_driver: no text could be selected in window ${id}" >&2
    return 1
}

# Prints each line of message box $1's text once, top to bottom, as a user copies them: triple
# clicks down the box's text above its buttons, each selection read back (xclip).
x_message_lines() {
    local id=$1 dy text last="" found=0
    x_geometry "$id" || return 1
    local left=$X top=$Y bottom=$((HEIGHT - 50))
    for dy in $(seq 16 6 "$bottom"); do
        printf '%s' "(nothing selected)" | xclip -selection primary -i >/dev/null 2>&1
        xdotool mousemove "$((left + 80))" "$((top + dy))" click --repeat 3 --delay 40 1
        sleep 0.15
        text=$(xclip -selection primary -o 2>/dev/null)
        if [ -n "$text" ] && [ "$text" != "(nothing selected)" ] && [ "$text" != "$last" ]; then
            printf '%s\n' "$text"
            last=$text
            found=1
        fi
    done
    [ "$found" = 1 ] && return 0
    echo "x_driver: no text could be selected in window ${id}" >&2
    return 1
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
        xdotool windowfocus "$id" 2>/dev/null || true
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

# Shared by the end-to-end test and the screenshot script: a private X server and small
# xdotool helpers that wait for a window by its title and send real key presses to it.
# Source it; it defines functions only.

# Starts Xvfb on a free display number and exports DISPLAY. Sets XVFB_PID.
x_start() {
    local n
    for n in $(seq 90 140); do
        [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] && continue
        Xvfb ":${n}" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
        XVFB_PID=$!
        for _ in $(seq 1 50); do
            if xdpyinfo -display ":${n}" >/dev/null 2>&1; then
                export DISPLAY=":${n}"
                return 0
            fi
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill "$XVFB_PID" 2>/dev/null || true
    done
    echo "x_driver: could not start Xvfb" >&2
    return 1
}

x_stop() {
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    wait "${XVFB_PID:-}" 2>/dev/null || true
}

# Prints the id of the newest visible window whose title is exactly $1, waiting up to $2 s (10).
x_wait_window() {
    local title=$1 timeout=${2:-10} id
    local tries=$((timeout * 10))
    for _ in $(seq 1 "$tries"); do
        id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | tail -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    echo "x_driver: no window titled '${title}' within ${timeout} s" >&2
    return 1
}

# Waits until no visible window titled $1 is left (up to $2 s, 10).
x_wait_gone() {
    local title=$1 timeout=${2:-10}
    for _ in $(seq 1 $((timeout * 10))); do
        xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    echo "x_driver: window '${title}' still there after ${timeout} s" >&2
    return 1
}

# Gives the keyboard focus to window $1 and presses the keys that follow (xdotool key names).
x_keys() {
    local id=$1; shift
    xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
    sleep 0.2
    local k
    for k in "$@"; do
        xdotool key --clearmodifiers "$k"
        sleep 0.15
    done
}

# Types text into window $1 (focus first).
x_type() {
    local id=$1 text=$2
    xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
    sleep 0.2
    xdotool type --delay 40 -- "$text"
    sleep 0.2
}

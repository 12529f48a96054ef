# The steps of arcsaga-patch's screens that the end-to-end test and the screenshot script share:
# start the program, answer the usage notes, fill a screen's fields, choose a save file, wait for
# the edit dialog and the closing message. Source it after x_driver.sh; it defines functions and
# the window titles only. Window ids land in globals (ROAD_*), since a function run in $(...)
# could not set them.
# shellcheck shell=bash disable=SC2034  # the titles and ROAD_* ids are for the scripts that source this

ROAD_MENU_TITLE='ARCVALE SAGA ～ミレナ覚醒～'   # the main menu and both edit dialogs
ROAD_NOTES_TITLE='利用上での注意点'
ROAD_SEARCH_CAPTION='検索画面（[^ ]+）'  # the caption names the kind, whichever it is
ROAD_SEARCH_TITLE="${ROAD_SEARCH_CAPTION}( - .+)?"  # the chosen file's name follows, once there is one
ROAD_OPEN_TITLE='開く'                         # Qt's own open dialog, in Japanese
ROAD_PROGRESS_TITLE='データ検索中...'
ROAD_RESULT_TITLE='ファイル書き換え処理'        # every closing message of a run
ROAD_QUIT_TITLE='終了'
ROAD_HELP_TITLE='ヘルプ'
ROAD_ABOUT_TITLE='About...'
ROAD_HISTORY_TITLE='変更履歴'                  # the history window and its questions

# Prints the step being taken, so a failure says where the road broke.
road_step() { echo "step: $*"; }

# Starts the program $1 in the background with its output in $2 and the arguments that follow.
# Sets ROAD_PID.
road_launch() {
    local exe=$1 log=$2
    shift 2
    # Qt picks X11 itself; a platform chosen for the tests around us must not reach it.
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "$exe" "$@" >"$log" 2>&1 &
    ROAD_PID=$!
}

# Answers the usage notes with Yes from the keyboard (the notes text holds the focus, Tab moves
# it to "はい(&Y)") and waits for the main menu. Sets ROAD_NOTES and ROAD_MAIN.
road_accept_notes() {
    ROAD_NOTES=$(x_wait_window "$ROAD_NOTES_TITLE" 30) || return 1
    x_keys "$ROAD_NOTES" Tab Return || return 1
    x_wait_closed "$ROAD_NOTES" || return 1
    ROAD_MAIN=$(x_wait_window "$ROAD_MENU_TITLE" 30) || return 1
}

# In the main menu, with the focus on the radio group's first item, picks item $1 (0 national
# power, 1 status) and presses "次へ". Sets ROAD_SEARCH to the search screen.
road_open_search() {
    local keys=(space)
    [ "$1" = 1 ] && keys=(Down space)
    x_keys "$ROAD_MAIN" "${keys[@]}" Tab Return || return 1
    ROAD_SEARCH=$(x_wait_window "$ROAD_SEARCH_TITLE" 30) || return 1
}

# Types the values that follow into window $1, one field after another, from the focused field
# on: all of the field's text is selected first so the value replaces it, then Tab moves on.
road_fill() {
    local id=$1 v
    shift
    for v in "$@"; do
        x_keys "$id" ctrl+a || return 1
        x_type "$id" "$v" || return 1
        x_keys "$id" Tab || return 1
    done
}

# Opens the save file $2 from search screen $1: Ctrl+O, the path typed into the open dialog,
# Enter.
road_choose_file() {
    local search=$1 path=$2 dialog
    x_keys "$search" ctrl+o || return 1
    dialog=$(x_wait_window "$ROAD_OPEN_TITLE" 30) || return 1
    x_type "$dialog" "$path" || return 1
    x_keys "$dialog" Return || return 1
    x_wait_closed "$dialog" || return 1
}

# Waits for the edit dialog a search shows: the window with the main menu's title that is not
# the main menu. Sets ROAD_EDIT.
road_wait_edit() {
    ROAD_EDIT=$(x_wait_window "$ROAD_MENU_TITLE" 30 "$ROAD_MAIN") || return 1
}

# Waits for a run's closing message. Sets ROAD_RESULT.
road_wait_result() {
    ROAD_RESULT=$(x_wait_window "$ROAD_RESULT_TITLE" 30) || return 1
}

# From search screen $1: File(&F) → 変更履歴(&R)..., then in the history window (the newest row
# is selected) Tab to "元に戻す", Enter, Yes in its question, Enter on its message, and Escape
# closes the window.
road_undo_newest() {
    local search=$1 history
    x_keys "$search" alt+f r || return 1
    history=$(x_wait_window "$ROAD_HISTORY_TITLE" 30) || return 1
    x_keys "$history" Tab Return || return 1
    road_history_yes "$history" || return 1
    x_keys "$history" Escape || return 1
    x_wait_closed "$history" || return 1
}

# Answers the question of the history window that is not window $1 with Yes, then its message
# with Enter.
road_history_yes() {
    local history=$1 question told
    question=$(x_wait_window "$ROAD_HISTORY_TITLE" 30 "$history") || return 1
    x_keys "$question" Return || return 1
    x_wait_closed "$question" || return 1
    told=$(x_wait_window "$ROAD_HISTORY_TITLE" 30 "$history") || return 1
    x_keys "$told" Return || return 1
    x_wait_closed "$told" || return 1
}

# From search screen $1: 変更履歴, Down to the second row, Tab to "元に戻す", Enter, Yes; then
# Tab to "バックアップから復元", Enter, Yes; Escape closes the window.
road_undo_older_and_restore() {
    local search=$1 history
    x_keys "$search" alt+f r || return 1
    history=$(x_wait_window "$ROAD_HISTORY_TITLE" 30) || return 1
    road_step "the older row, 元に戻す, Yes"
    x_keys "$history" Down Tab Return || return 1
    road_history_yes "$history" || return 1
    road_step "バックアップから復元, Yes"
    x_keys "$history" Tab Return || return 1
    road_history_yes "$history" || return 1
    x_keys "$history" Escape || return 1
    x_wait_closed "$history" || return 1
}

# In the main menu with the focus on "次へ": "終了", then Yes in its question.
road_quit() {
    local question
    x_keys "$ROAD_MAIN" Tab Return || return 1
    question=$(x_wait_window "$ROAD_QUIT_TITLE" 30) || return 1
    x_keys "$question" Return || return 1
}

# The process state letter of the program (R, S, Z ...), empty once it is gone.
road_state() {
    sed -n 's/^[0-9]* (.*) \([A-Z]\).*/\1/p' "/proc/${ROAD_PID}/stat" 2>/dev/null || true
}

# Waits up to $1 s (20) for the program to end; prints and returns its exit code.
road_wait_exit() {
    local timeout=${1:-20}
    for _ in $(seq 1 $((timeout * 20))); do
        # An ended child stays a zombie until it is waited for, so look at its state.
        case "$(road_state)" in
        "" | Z)
            wait "$ROAD_PID"
            return $?
            ;;
        esac
        sleep 0.05
    done
    echo "road: the program did not end within ${timeout} s" >&2
    return 124
}

# Ends the road with what failed ($2...) and the program's output from its log file $1.
road_fail() {
    local log=$1
    shift
    echo "road: $* failed" >&2
    echo "--- program output ---" >&2
    cat "$log" >&2 2>/dev/null || true
    road_dump_state >&2
    exit 1
}

# What the screen and the program were doing when a step failed: the windows on the screen and
# each of the program's threads (its state and the system call it waits in, and its stack when
# gdb is there), so that a failure seen once can be read without running it again.
road_dump_state() {
    echo "--- windows ---"
    local id
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        echo "$id \"$(xdotool getwindowname "$id" 2>/dev/null)\" $(xwininfo -id "$id" 2>/dev/null | grep -oE 'geometry [^ ]+')"
    done
    echo "keyboard focus: $(xdotool getwindowfocus 2>/dev/null)"
    [ -n "${ROAD_PID:-}" ] && [ -d "/proc/$ROAD_PID" ] || return 0
    echo "--- threads of $ROAD_PID ---"
    local task
    for task in /proc/"$ROAD_PID"/task/*; do
        echo "$(cat "$task/comm" 2>/dev/null) state=$(awk '{print $3}' "$task/stat" 2>/dev/null)" \
            "wchan=$(cat "$task/wchan" 2>/dev/null) syscall=$(cut -d' ' -f1 "$task/syscall" 2>/dev/null)"
    done
    if command -v gdb >/dev/null; then
        timeout 60 gdb -batch -nx -p "$ROAD_PID" -ex 'thread apply all bt 25' 2>/dev/null |
            grep -E '^(Thread|#)' | head -200 || true
    fi
}

# The start of a road to a status search: Xvfb with a window manager, the program EXE (its
# output to LOG), the usage notes answered, the status search screen with the values VALUES...
# typed and the save SAVE chosen, and "検索開始" pressed. Sets ROAD_SEARCH; ends the road with
# road_fail at the step that failed.
road_start_status_search() {
    local exe=$1 log=$2 save=$3
    shift 3
    x_start || road_fail "$log" "starting Xvfb"
    x_start_wm || road_fail "$log" "starting the window manager"
    road_step "start $exe"
    road_launch "$exe" "$log"
    road_step "usage notes: Tab to はい(&Y), Enter"
    road_accept_notes || road_fail "$log" "the usage notes"
    road_step "main menu: ステータス変更, 次へ"
    road_open_search 1 || road_fail "$log" "opening the status search screen"
    road_step "status search screen: the values $*"
    x_keys "$ROAD_SEARCH" Tab Tab || road_fail "$log" "moving to the first field"
    road_fill "$ROAD_SEARCH" "$@" || road_fail "$log" "typing the values"
    road_step "Ctrl+O, $save, Enter"
    road_choose_file "$ROAD_SEARCH" "$save" || road_fail "$log" "choosing the save file"
    # After the last field Tab came round to "検索開始" again.
    road_step "検索開始"
    x_keys "$ROAD_SEARCH" Return || road_fail "$log" "pressing 検索開始"
}

# Ends the program if it still runs (after a failure), then the X server.
road_cleanup() {
    if [ -n "${ROAD_PID:-}" ] && kill -0 "$ROAD_PID" 2>/dev/null; then
        kill "$ROAD_PID" 2>/dev/null || true
        wait "$ROAD_PID" 2>/dev/null || true
    fi
    x_stop
}

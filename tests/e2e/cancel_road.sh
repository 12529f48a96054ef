#!/usr/bin/env bash
# Drives arcsaga-patch on a private X server with a window manager and presses 中止 with real
# input while a run works on a large save.
#   cancel_road.sh scan EXE SAVE VALUES HOW        the status search for VALUES (comma-separated,
#       found nowhere in SAVE), and 中止 pressed as soon as the progress window is up, while the
#       scan reads the file.
#   cancel_road.sh backup EXE SAVE VALUES NEW HOW  the status search for VALUES (a record near
#       the end of SAVE), the edit dialog answered with NEW and 変更, and 中止 pressed as soon as
#       the edit dialog has closed, while the backup copy of the save is made.
# HOW is the press: click (the left button on 中止, where the pointer finds it on the screen),
# return or space (the key, sent to whichever window has the focus: the progress window must
# have taken it by itself). Before it the progress window must be in front of the search screen.
# Then the closing message is read (a triple click selects its first line), answered, and the
# program left with 戻る, 終了 and Yes. Prints each step, then
#   answered: MILLISECONDS   from the press to the closing message on the screen
#   message: TEXT            the closing message's first line
# and exits 0 when the road was walked to its end and the program exited 0.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/lib/x_driver.sh
source "$here/../../scripts/lib/x_driver.sh"
# shellcheck source=../../scripts/lib/road.sh
source "$here/../../scripts/lib/road.sh"

phase=$1
exe=$2
save=$3
IFS=, read -r -a values <<<"$4"
if [ "$phase" = backup ]; then
    IFS=, read -r -a new <<<"$5"
    how=$6
else
    how=$5
fi
log=${ROAD_LOG:-$(mktemp)}
trap road_cleanup EXIT

# 中止 in the progress window's own area, as the window is laid out (a 75 x 25 button at 88, 88).
cancel_x=125
cancel_y=100

fail() { road_fail "$log" "$@"; }

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Presses 中止 in progress window $1 the way $how says; prints the time of the press.
press_cancel() {
    local progress=$1 at
    x_above "$progress" "$search" || fail "finding the progress window in front of the search screen"
    case "$how" in
    click)
        x_point_at "$progress" "$cancel_x" "$cancel_y" || fail "pointing at 中止"
        at=$(now_ms)
        xdotool click 1 >&2 || fail "clicking 中止"
        ;;
    return | space)
        x_wait_focus "$progress" 5 || fail "the progress window taking the focus"
        local key=Return
        [ "$how" = space ] && key=space
        at=$(now_ms)
        xdotool key --clearmodifiers "$key" >&2 || fail "pressing $key"
        ;;
    *) fail "unknown press $how:" ;;
    esac
    echo "$at"
}

road_start_status_search "$exe" "$log" "$save" "${values[@]}"
search=$ROAD_SEARCH
case "$phase" in
scan)
    progress=$(x_wait_window "$ROAD_PROGRESS_TITLE" 30) || fail "waiting for the progress window"
    road_step "中止 ($how) during the scan"
    pressed=$(press_cancel "$progress") || exit 1
    ;;
backup)
    road_wait_edit || fail "waiting for the edit dialog"
    progress=$(x_wait_window "$ROAD_PROGRESS_TITLE" 5) || fail "finding the progress window"
    road_step "edit dialog: the values ${new[*]}, 変更"
    x_keys "$ROAD_EDIT" Tab Tab Tab || fail "moving to the first field of the edit dialog"
    road_fill "$ROAD_EDIT" "${new[@]}" || fail "typing the new values"
    # Tab after the last field came round to "変更", where Return writes the change.
    x_keys "$ROAD_EDIT" Return || fail "pressing 変更"
    x_wait_closed "$ROAD_EDIT" 5 || fail "closing the edit dialog"
    road_step "中止 ($how) during the backup copy"
    pressed=$(press_cancel "$progress") || exit 1
    ;;
*)
    fail "unknown phase $phase:"
    ;;
esac
road_wait_result || fail "waiting for the closing message"
echo "answered: $(($(now_ms) - pressed))"
road_step "closing message: its text, Enter"
line=$(x_message_line "$ROAD_RESULT") || fail "reading the closing message"
echo "message: $line"
x_keys "$ROAD_RESULT" Return || fail "answering the closing message"
x_wait_closed "$ROAD_RESULT" || fail "closing the closing message"

# The search screen has the focus on "検索開始" again; "戻る" is next.
road_step "戻る"
x_keys "$search" Tab Return || fail "pressing 戻る"
x_wait_closed "$search" || fail "closing the search screen"
road_step "終了, Yes"
road_quit || fail "leaving with 終了"
road_wait_exit 20
code=$?
[ "$code" -eq 0 ] || fail "the program's exit ($code)"
road_step "ended with exit code 0"

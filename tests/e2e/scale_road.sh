#!/usr/bin/env bash
# Drives arcsaga-patch on a private X server (1280 x 1024) with a window manager at two scales, as
# a player whose desktop's scale changed between two runs.
#   scale_road.sh place EXE    at scale 1: the usage notes, the main menu and the status search
#       screen are each moved (xdotool windowmove, as a user drags a window) far to the right and
#       down, where at scale 2 only their title bars would be on the screen; then 戻る, 終了 and
#       Yes, so the program stores those placements itself.
#   scale_road.sh scaled EXE   at QT_SCALE_FACTOR=2 the same windows open: each must lie wholly
#       on the screen, and its buttons answer the mouse where they are seen: はい in the notes,
#       戻る in the search screen, 終了 in the main menu (its question answered by Enter).
# Prints each step and each window's place on the screen; exits 0 when the road was walked to its
# end and the program exited 0. The program's output goes to $ROAD_LOG (shown on a failure).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/lib/x_driver.sh
source "$here/../../scripts/lib/x_driver.sh"
# shellcheck source=../../scripts/lib/road.sh
source "$here/../../scripts/lib/road.sh"

mode=$1 exe=$2
log=${ROAD_LOG:-$(mktemp)}
trap road_cleanup EXIT

fail() { road_fail "$log" "$@"; }

screen_width=1280
screen_height=1024

# Moves window $1 to ($2, $3) on the screen and waits until it stands there.
move_to() {
    xdotool windowmove --sync "$1" "$2" "$3" >/dev/null 2>&1 || return 1
    sleep 0.3  # the program takes its new place from the window manager's notice
}

# Fails unless window $1 (named $2) lies wholly on the screen; prints where it is.
on_screen() {
    x_geometry "$1" || return 1
    echo "$2: ${WIDTH}x${HEIGHT} at ${X},${Y}"
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$screen_width" ] &&
        [ $((Y + HEIGHT)) -le "$screen_height" ]
}

# Clicks the point ($2, $3) of window $1's own area, in the window's designed pixels: the scale
# ($4) makes them the screen's.
click_at() {
    local id=$1 x=$2 y=$3 scale=$4
    x_point_at "$id" $((x * scale)) $((y * scale)) || return 1
    xdotool click 1
}

x_start || fail "starting Xvfb"
x_start_wm || fail "starting the window manager"
case "$mode" in
place)
    road_step "start $exe at scale 1"
    road_launch "$exe" "$log"
    notes=$(x_wait_window "$ROAD_NOTES_TITLE" 30) || fail "waiting for the usage notes"
    road_step "usage notes moved to 520,400"
    move_to "$notes" 520 400 || fail "moving the usage notes"
    road_step "usage notes: Tab to はい(&Y), Enter"
    x_keys "$notes" Tab Return || fail "answering the usage notes"
    x_wait_closed "$notes" || fail "closing the usage notes"
    ROAD_MAIN=$(x_wait_window "$ROAD_MENU_TITLE" 30) || fail "waiting for the main menu"
    road_step "main menu moved to 560,420"
    move_to "$ROAD_MAIN" 560 420 || fail "moving the main menu"
    road_step "main menu: ステータス変更, 次へ"
    road_open_search 1 || fail "opening the status search screen"
    road_step "status search screen moved to 600,300"
    move_to "$ROAD_SEARCH" 600 300 || fail "moving the search screen"
    # The screen opens with the focus on "検索開始"; "戻る" is next.
    road_step "戻る"
    x_keys "$ROAD_SEARCH" Tab Return || fail "pressing 戻る"
    x_wait_closed "$ROAD_SEARCH" || fail "closing the search screen"
    road_step "終了, Yes"
    road_quit || fail "leaving with 終了"
    ;;
scaled)
    road_step "start $exe at QT_SCALE_FACTOR=2"
    export QT_SCALE_FACTOR=2
    road_launch "$exe" "$log"
    unset QT_SCALE_FACTOR
    notes=$(x_wait_window "$ROAD_NOTES_TITLE" 30) || fail "waiting for the usage notes"
    sleep 1  # the window manager may still move a window it has just mapped
    on_screen "$notes" "usage notes" || fail "the usage notes lying wholly on the screen"
    road_step "usage notes: a click on はい(&Y)"
    # はい at 16,182 (137 x 25).
    click_at "$notes" 84 194 2 || fail "clicking はい"
    x_wait_closed "$notes" || fail "closing the usage notes by はい"
    ROAD_MAIN=$(x_wait_window "$ROAD_MENU_TITLE" 30) || fail "waiting for the main menu"
    sleep 1
    on_screen "$ROAD_MAIN" "main menu" || fail "the main menu lying wholly on the screen"
    road_step "main menu: ステータス変更, 次へ"
    road_open_search 1 || fail "opening the status search screen"
    sleep 1
    on_screen "$ROAD_SEARCH" "status search screen" || fail "the search screen lying wholly on the screen"
    # 戻る at 18,310 (167 x 28) of the body, below the menu bar's 19 pixels.
    road_step "status search screen: a click on 戻る"
    click_at "$ROAD_SEARCH" 101 343 2 || fail "clicking 戻る"
    x_wait_closed "$ROAD_SEARCH" || fail "closing the search screen by 戻る"
    sleep 0.5
    on_screen "$ROAD_MAIN" "main menu" || fail "the main menu lying wholly on the screen"
    road_step "main menu: a click on 終了, Enter in its question"
    # 終了 at 144,120 (113 x 25).
    click_at "$ROAD_MAIN" 200 132 2 || fail "clicking 終了"
    question=$(x_wait_window "$ROAD_QUIT_TITLE" 30) || fail "waiting for the question"
    on_screen "$question" "question" || fail "the question lying wholly on the screen"
    x_keys "$question" Return || fail "answering the question"
    ;;
*)
    fail "unknown mode $mode:"
    ;;
esac
road_wait_exit 20
code=$?
[ "$code" -eq 0 ] || fail "the program's exit ($code)"
road_step "ended with exit code 0"

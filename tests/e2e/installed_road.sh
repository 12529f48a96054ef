#!/usr/bin/env bash
# Drives the installed arcsaga-patch on a private X server with real key presses.
#   installed_road.sh change EXE SAVE OLD NEW   one whole status change: the usage notes, the
#       main menu, the status search screen with the seven values OLD (comma-separated), the save
#       file SAVE typed into the open dialog, the search, the edit dialog with the values NEW,
#       the closing message, "戻る", "終了" and Yes.
#   installed_road.sh change-undo EXE SAVE OLD NEW   the same change, then File(&F) →
#       変更履歴(&R)..., 元に戻す on the newest row, Yes, the message, Escape; then as above.
#   installed_road.sh two-changes EXE SAVE OLD NEW NOLD NNEW   the status change, then "戻る"
#       and a national-power change of the realm NOLD to NNEW in the same save (chosen already),
#       each edit dialog by Tab alone (Tab ×3, the values with Tab after each, Tab, Return);
#       then in 変更履歴 元に戻す on the older row (the status change) only, and
#       バックアップから復元; then as above.
#   installed_road.sh help EXE                  F1 on the status search screen shows the help
#       window; then "戻る", "終了" and Yes.
#   installed_road.sh help-close EXE            the same, and Escape closes the help window while
#       the search screen is open.
#   installed_road.sh preselect EXE NAME [FILE]  EXE started with the arguments FILE: the status
#       search screen opens with the save NAME chosen (its title names it); then "戻る", "終了"
#       and Yes.
#   installed_road.sh hand-over EXE NAME FILE  while the status search screen is open, EXE FILE
#       started again ("open with"): that start ends at once with exit code 0 and no output or
#       message of its own, and the running copy's search screen chooses FILE (its title names
#       NAME); then "戻る", "終了" and Yes.
# Prints each step; exits 0 when the road was walked to its end and the program exited 0.
# The program's output goes to $ROAD_LOG (shown on a failure).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/lib/x_driver.sh
source "$here/../../scripts/lib/x_driver.sh"
# shellcheck source=../../scripts/lib/road.sh
source "$here/../../scripts/lib/road.sh"

mode=$1
exe=$2
log=${ROAD_LOG:-$(mktemp)}
trap road_cleanup EXIT

fail() { road_fail "$log" "$@"; }

arguments=()
[ "$mode" = preselect ] && arguments=("${@:4}")

x_start || fail "starting Xvfb"
road_step "start $exe ${arguments[*]}"
road_launch "$exe" "$log" "${arguments[@]}"
road_step "usage notes: Tab to はい(&Y), Enter"
road_accept_notes || fail "the usage notes"
road_step "main menu: ステータス変更, 次へ"
road_open_search 1 || fail "opening the status search screen"
search=$ROAD_SEARCH

# From the search screen $1 with the focus on "検索開始": the search, the edit dialog with the
# values that follow, "変更", and the closing message answered.
change_found_record() {
    local screen=$1
    shift
    road_step "検索開始"
    x_keys "$screen" Return || fail "pressing 検索開始"
    road_wait_edit || fail "waiting for the edit dialog"
    road_step "edit dialog: the values $*, 変更"
    # "変更" holds the focus; "スキップ" and "書き換え中止" come before the first field.
    x_keys "$ROAD_EDIT" Tab Tab Tab || fail "moving to the first field of the edit dialog"
    road_fill "$ROAD_EDIT" "$@" || fail "typing the new values"
    # Tab after the last field came round to "変更", where Return writes the change.
    x_keys "$ROAD_EDIT" Return || fail "pressing 変更"
    road_wait_result || fail "waiting for the closing message"
    road_step "closing message, Enter"
    x_keys "$ROAD_RESULT" Return || fail "answering the closing message"
    x_wait_closed "$ROAD_RESULT" || fail "closing the closing message"
}

case "$mode" in
change | change-undo | two-changes)
    save=$3
    IFS=, read -r -a old <<<"$4"
    IFS=, read -r -a new <<<"$5"
    # The screen opens with the focus on "検索開始"; "戻る" and then the first field follow it.
    road_step "status search screen: the values ${old[*]}"
    x_keys "$search" Tab Tab || fail "moving to the first field"
    road_fill "$search" "${old[@]}" || fail "typing the values"
    road_step "Ctrl+O, $save, Enter"
    road_choose_file "$search" "$save" || fail "choosing the save file"
    # After the last field Tab came round to "検索開始" again.
    change_found_record "$search" "${new[@]}"
    if [ "$mode" = change-undo ]; then
        road_step "File(&F), 変更履歴(&R)..."
        road_undo_newest "$search" || fail "undoing the change through 変更履歴"
    fi
    if [ "$mode" = two-changes ]; then
        IFS=, read -r -a nold <<<"$6"
        IFS=, read -r -a nnew <<<"$7"
        road_step "戻る; main menu: 国力変更, 次へ"
        x_keys "$search" Tab Return || fail "pressing 戻る"
        x_wait_closed "$search" || fail "closing the status search screen"
        # The focus is on "次へ"; the radio group holds ステータス変更 before it.
        x_keys "$ROAD_MAIN" shift+Tab Up Tab Return || fail "choosing 国力変更"
        search=$(x_wait_window "$ROAD_SEARCH_TITLE" 30 "$search") || fail "opening the national-power screen"
        road_step "national-power search screen (the save is chosen already): the values ${nold[*]}"
        road_fill "$search" "${nold[@]}" || fail "typing the realm's values"
        change_found_record "$search" "${nnew[@]}"
        road_step "変更履歴: the older row, 元に戻す; then バックアップから復元"
        road_undo_older_and_restore "$search" || fail "undoing the first change and restoring the backup"
    fi
    ;;
help | help-close)
    road_step "F1"
    x_keys "$search" F1 || fail "pressing F1"
    help=$(x_wait_window "$ROAD_HELP_TITLE" 30) || fail "waiting for the help window"
    # A missing page would be told in a small message box of the same title; the help window
    # is a page-sized window.
    height=$(xwininfo -id "$help" | sed -n 's/^ *Height: *//p')
    [ "${height:-0}" -ge 300 ] || fail "finding the help page (a ${height}-pixel high window came)"
    if [ "$mode" = help-close ]; then
        road_step "help window, Escape"
        x_keys "$help" Escape || fail "focusing the help window"
        x_wait_closed "$help" 5 || fail "closing the help window with Escape"
    fi
    ;;
hand-over)
    road_step "a second start with $4"
    second_log=$(mktemp)
    # A second start that showed 「すでに起動しています」 would wait for its OK until the timeout.
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY timeout 30 "$exe" "$4" >"$second_log" 2>&1
    code=$?
    cat "$second_log" >&2
    [ "$code" -eq 0 ] || fail "the second start's exit ($code)"
    [ -s "$second_log" ] && fail "the second start's silence"
    road_step "the running copy's search screen names $3"
    x_wait_window "$ROAD_SEARCH_CAPTION - $3" 10 >/dev/null || fail "finding $3 chosen"
    ;;
preselect)
    road_step "the search screen's title names $3"
    x_wait_window "$ROAD_SEARCH_CAPTION - $3" 5 >/dev/null || fail "finding $3 chosen"
    ;;
*)
    fail "unknown mode $mode:"
    ;;
esac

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

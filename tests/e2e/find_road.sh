#!/usr/bin/env bash
# Drives arcsaga-patch on a private X server with a window manager, by real key presses, through
# the searches for a record the user can only half read. Each mode starts the program, answers
# the usage notes, opens the status search screen, types the values VALUES (comma-separated; "?"
# for an unknown one) and chooses the save SAVE; at the end "戻る", "終了" and Yes.
#   find_road.sh change EXE SAVE VALUES NEW   the search, the edit dialog of the first match,
#       the values NEW typed into its fields from the first on (one per field; an empty one
#       leaves a field as the dialog shows it), 変更 and the closing message.
#   find_road.sh refused EXE SAVE VALUES      the search is refused with its message, answered;
#       no edit dialog comes.
#   find_road.sh failed EXE SAVE VALUES       the search ends with a closing message at once, no
#       edit dialog; its lines are printed ("message: " and then one a line), and it is
#       answered.
#   find_road.sh compare EXE SAVE VALUES OTHER NEW   the search; in the edit dialog 一覧, in the
#       list 別のセーブと比べる with the save OTHER, 違う候補だけ, Enter; then NEW as in change.
# Prints each step; exits 0 when the road was walked to its end and the program exited 0.
# The program's output goes to $ROAD_LOG (shown on a failure).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/lib/x_driver.sh
source "$here/../../scripts/lib/x_driver.sh"
# shellcheck source=../../scripts/lib/road.sh
source "$here/../../scripts/lib/road.sh"

mode=$1 exe=$2 save=$3
IFS=, read -r -a values <<<"$4"
log=${ROAD_LOG:-$(mktemp)}
trap road_cleanup EXIT

fail() { road_fail "$log" "$@"; }

# Splits the comma-separated values $2 into the array named $1, keeping empty ones at the end
# (one per field).
edit_values() {
    mapfile -t -d , "$1" < <(printf '%s,' "$2")
}

# Types the values that follow into the edit dialog's fields from the first on; an empty one
# only passes the field by.
fill_edit() {
    local v
    for v in "$@"; do
        if [ -n "$v" ]; then
            x_keys "$ROAD_EDIT" ctrl+a || return 1
            x_type "$ROAD_EDIT" "$v" || return 1
        fi
        x_keys "$ROAD_EDIT" Tab || return 1
    done
}

# In the edit dialog, with the focus on "変更": to the first field past "スキップ" and
# "書き換え中止", the values, 変更, and the closing message answered.
change_in_edit() {
    road_step "edit dialog: the values $*, 変更"
    x_keys "$ROAD_EDIT" Tab Tab Tab || fail "moving to the first field of the edit dialog"
    fill_edit "$@" || fail "typing the new values"
    # Tab after the last field came round to "変更", where Return writes the change.
    x_keys "$ROAD_EDIT" Return || fail "pressing 変更"
    road_wait_result || fail "waiting for the closing message"
    road_step "closing message, Enter"
    x_keys "$ROAD_RESULT" Return || fail "answering the closing message"
    x_wait_closed "$ROAD_RESULT" || fail "closing the closing message"
}

road_start_status_search "$exe" "$log" "$save" "${values[@]}"
search=$ROAD_SEARCH

case "$mode" in
change)
    edit_values new "$5"
    road_wait_edit || fail "waiting for the edit dialog"
    change_in_edit "${new[@]}"
    ;;
failed)
    # An edit dialog in its place is never answered here: the wait fails.
    road_wait_result || fail "waiting for the closing message"
    road_step "closing message: its lines, Enter"
    text=$(x_message_lines "$ROAD_RESULT") || fail "reading the closing message"
    printf 'message: %s\n' "$text"
    x_keys "$ROAD_RESULT" Return || fail "answering the closing message"
    x_wait_closed "$ROAD_RESULT" || fail "closing the closing message"
    ;;
refused)
    road_step "the message 入力確認, Enter"
    box=$(x_wait_window '入力確認' 30) || fail "waiting for the message"
    x_keys "$box" Return || fail "answering the message"
    x_wait_closed "$box" || fail "closing the message"
    road_step "no edit dialog"
    if x_wait_window "$ROAD_MENU_TITLE" 2 "$ROAD_MAIN" >/dev/null 2>&1; then
        fail "a search that was refused showed an edit dialog:"
    fi
    ;;
compare)
    other=$5
    edit_values new "$6"
    road_wait_edit || fail "waiting for the edit dialog"
    road_step "edit dialog: 一覧(&L)"
    x_keys "$ROAD_EDIT" alt+l || fail "pressing 一覧"
    list=$(x_wait_window '候補一覧' 30) || fail "waiting for the candidate list"
    road_step "candidate list: 別のセーブと比べる(&C), $other, Enter"
    x_keys "$list" alt+c || fail "pressing 別のセーブと比べる"
    dialog=$(x_wait_window "$ROAD_OPEN_TITLE" 30) || fail "waiting for the open dialog"
    x_type "$dialog" "$other" || fail "typing the other save"
    x_keys "$dialog" Return || fail "choosing the other save"
    x_wait_closed "$dialog" || fail "closing the open dialog"
    road_step "candidate list: 違う候補だけ(&D), Enter"
    x_keys "$list" alt+d || fail "checking 違う候補だけ"
    sleep 0.5  # a mnemonic clicks its check box a moment later
    x_keys "$list" Return || fail "going to the candidate"
    x_wait_closed "$list" || fail "closing the candidate list"
    change_in_edit "${new[@]}"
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

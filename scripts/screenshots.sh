#!/usr/bin/env bash
# Makes the pictures of the README: builds arcsaga-patch, starts it on a private X server (Xvfb)
# with settings of its own, walks through every screen with a made-up save file and captures each
# window to docs/screenshots/<name>.png. Installs missing Debian packages first (ImageMagick's
# `import` takes the pictures).
#   scripts/screenshots.sh            build in build/release (ARCSAGA_BUILD_DIR names another)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh
if ! command -v import >/dev/null; then
  echo "Installing missing packages: imagemagick"
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq || true
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends imagemagick
fi

build=${ARCSAGA_BUILD_DIR:-build/release}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DARCSAGA_BUILD_TESTS=OFF -DARCSAGA_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target arcsaga-patch sample_save
exe=$(cd "$build/shell" && pwd)/arcsaga-patch
sample_save=$(cd "$build/tools" && pwd)/sample_save

source scripts/lib/x_driver.sh
source scripts/lib/road.sh

# A home of its own: the program's settings, its lock and Qt's file-dialog state stay in here.
work=$(mktemp -d "${TMPDIR:-/tmp}/saga.XXXXXX")
trap 'road_cleanup; rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/runtime" "$work/saves"
chmod 700 "$work/runtime"
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime

# A save file with one national-power record and one status record in made-up bytes, written by
# the sample-save tool from the program's own record kinds; the game's own words between the
# status fields are planted too.
national=(720 340 75 12)   # 金 宝玉 家畜 劣鬼
status=(87 64 92 45 78 850 66)  # 武力 知力 魅力 外交 忠誠 兵数 士気
new_national=(999 340 99 12)
new_status=(100 64 92 45 100 999 66)
save=$work/saves/avsave01.dat
joined() { local IFS=,; echo "$*"; }
"$sample_save" "$save" 65536 "national@9000=$(joined "${national[@]}")" \
  "status@40001=$(joined "${status[@]}")" words@40009=0x4444 words@40013=0x6666,0x7777 words@40019=0x9999

# Six generals who share the four values a player could read; an earlier save in which the
# second, third and fifth of them had more troops, and a later one in which the third has more
# than even then (a round compares its save with the round before's): for the candidate list
# compared with another save, and narrowed over two rounds.
now=() before=() after=()
for k in 0 1 2 3 4 5; do
  at=$((2000 + 700 * k)) troops=$((400 + 50 * k))
  game=("words@$((at + 8))=$((0x1000 + k))" "words@$((at + 12))=$((0x2A00 + k)),$((0x100 * k))"
        "words@$((at + 18))=$((0xC000 + k))")
  record() { echo "status@$at=70,60,50,40,$((55 + 3 * k)),$1,$((30 + k))"; }
  now+=("$(record $troops)" "${game[@]}")
  case $k in 1 | 2 | 4) before+=("$(record $((troops + 120)))" "${game[@]}") ;; *) before+=("$(record $troops)" "${game[@]}") ;; esac
  case $k in 2) after+=("$(record $((troops + 150)))" "${game[@]}") ;; *) after+=("$(record $troops)" "${game[@]}") ;; esac
done
"$sample_save" "$work/saves/avsave00.dat" 16384 "${before[@]}"
"$sample_save" "$work/saves/avsave02.dat" 16384 "${now[@]}"
"$sample_save" "$work/saves/avsave03.dat" 16384 "${after[@]}"
# Saved in that order: the list takes the older file as the earlier moment.
touch -d '2 hours ago' "$work/saves/avsave00.dat"
touch -d '1 hour ago' "$work/saves/avsave02.dat"

out=$root/docs/screenshots
mkdir -p "$out"
# Brings window $1 to the top, lets it repaint and writes it to $out/$2.png.
shot() {
  xdotool windowraise "$1"
  sleep 0.5
  import -window "$1" "$out/$2.png"
  echo "captured $2.png"
}

x_start
cd "$work/saves"  # the open dialog starts in the current folder and lists the save file
road_launch "$exe" "$work/program.log"

ROAD_NOTES=$(x_wait_window "$ROAD_NOTES_TITLE" 30)
shot "$ROAD_NOTES" usage_notes
road_accept_notes
shot "$ROAD_MAIN" main_menu

# National power: the focus opens in the "金" field.
road_open_search 0
search=$ROAD_SEARCH
road_fill "$search" "${national[@]}"
x_keys "$search" ctrl+o
dialog=$(x_wait_window "$ROAD_OPEN_TITLE" 10)
x_type "$dialog" "$(basename "$save")"
shot "$dialog" open_dialog
x_keys "$dialog" Return
x_wait_closed "$dialog"
shot "$search" national_power_search
x_keys "$search" Return   # "検索開始", where Tab came round after the last field
road_wait_edit
# The progress dialog stands under the edit dialog, at the screen centre: move the edit aside.
progress=$(x_wait_window "$ROAD_PROGRESS_TITLE" 5)
xdotool windowmove "$ROAD_EDIT" 40 40
shot "$progress" progress_dialog
shot "$ROAD_EDIT" national_power_edit
x_keys "$ROAD_EDIT" Tab Tab Tab   # past "スキップ" and "書き換え中止" to the first field
road_fill "$ROAD_EDIT" "${new_national[@]}"
# Tab after the last field came round to "変更", where Return writes the change.
x_keys "$ROAD_EDIT" Return
road_wait_result
shot "$ROAD_RESULT" closing_message
x_keys "$ROAD_RESULT" Return
x_wait_closed "$ROAD_RESULT"

# The About box, from the menu bar's "About..." (clicked: it has no accelerator).
xdotool mousemove --window "$search" 138 9 click 1
about=$(x_wait_window "$ROAD_ABOUT_TITLE" 10)
sleep 2   # let the credits scroll in
shot "$about" about_box
x_keys "$about" Return
x_wait_closed "$about"

# The help window, at the side so that it hides nothing else.
x_keys "$search" F1
help=$(x_wait_window "$ROAD_HELP_TITLE" 10)
xdotool windowmove "$help" 700 500
shot "$help" help_window

x_keys "$search" Tab Return   # "戻る"
x_wait_closed "$search"

# Status: back in the radio group, the second item, "次へ".
x_keys "$ROAD_MAIN" shift+Tab Down Tab Return
search=$(x_wait_window "$ROAD_SEARCH_TITLE" 10)
x_keys "$search" Tab Tab   # from "検索開始" past "戻る" to the first field
road_fill "$search" "${status[@]}"
road_choose_file "$search" "$save"
shot "$search" status_search
x_keys "$search" Return
road_wait_edit
shot "$ROAD_EDIT" status_edit
x_keys "$ROAD_EDIT" Tab Tab Tab
road_fill "$ROAD_EDIT" "${new_status[@]}"
x_keys "$ROAD_EDIT" Return
road_wait_result
x_keys "$ROAD_RESULT" Return
x_wait_closed "$ROAD_RESULT"

# The change history of the save: both changes, newest first.
x_keys "$search" alt+f r
history=$(x_wait_window "$ROAD_HISTORY_TITLE" 10)
shot "$history" history_window
x_keys "$history" Escape
x_wait_closed "$history"

# The candidate list of a search with three values unknown, compared with the earlier save.
road_choose_file "$search" "$work/saves/avsave02.dat"
x_keys "$search" Tab Tab
road_fill "$search" 70 60 50 40 '?' '?' '?'
x_keys "$search" Return
road_wait_edit
x_keys "$ROAD_EDIT" alt+l
list=$(x_wait_window '候補一覧' 10)
x_keys "$list" alt+c
dialog=$(x_wait_window "$ROAD_OPEN_TITLE" 10)
x_type "$dialog" "$work/saves/avsave00.dat"
x_keys "$dialog" Return
x_wait_closed "$dialog"
x_keys "$list" End   # the table scrolled to its right end: the troops, the game's own words
shot "$list" candidate_list
# Narrowed: 兵数 減った and the other fields 同じ (from the table, Tab goes to each field's
# condition in turn: 同じ is one down, 減った four), 条件に合う候補だけ; then the later save,
# 兵数 増えた, 条件に合う候補だけ: the rounds listed, one general left.
x_keys "$list" Tab Down Tab Down Tab Down Tab Down Tab Down Tab Down Down Down Down Tab Down
x_keys "$list" alt+m
sleep 0.5  # a mnemonic clicks its check box a moment later
x_keys "$list" alt+n
dialog=$(x_wait_window "$ROAD_OPEN_TITLE" 10)
x_type "$dialog" "$work/saves/avsave03.dat"
x_keys "$dialog" Return
x_wait_closed "$dialog"
x_keys "$list" Tab Tab Tab Tab Tab Tab Down Down Down
x_keys "$list" alt+m
sleep 0.5
shot "$list" candidate_list_narrowing
x_keys "$list" Escape
x_wait_closed "$list"
x_keys "$ROAD_EDIT" Tab Tab Return   # "書き換え中止"
road_wait_result
x_keys "$ROAD_RESULT" Return
x_wait_closed "$ROAD_RESULT"
x_keys "$search" Tab Return
x_wait_closed "$search"

x_keys "$ROAD_MAIN" Tab Return   # "終了"
question=$(x_wait_window "$ROAD_QUIT_TITLE" 10)
shot "$question" quit_question
x_keys "$question" Return
road_wait_exit 20
echo "pictures in ${out#"$root"/}"

#!/usr/bin/env bash
# Times the real program on a private X server (Xvfb with a window manager), each figure beside
# its baseline in the same run, pairs taken in turn:
#   first window  from the start of the program to its first window (the usage notes) on the
#                 screen, beside the same for a minimal Qt Widgets window (bench/minimal_window);
#   search        a status search of a 64 MiB save through the program's windows, from the press
#                 of 検索開始 to the edit dialog on the screen (the record lies at the save's start,
#                 so the whole save is scanned), beside the same search without a window
#                 (bench/search_alone: the run's own time, and its process from start to end).
#   percent steps the progress window's 101 percent steps of a scan (each a repaint at once),
#                 through the run's own Qt adapter (bench/percent_repaints), with the program's
#                 plain image put beside Qt's shared-memory put (the median round of each process).
#   large search  the same search of a 4 GiB save (the record at its start, the rest zeros), from
#                 検索開始 to the edit dialog: warm beside memchr over a forward pread of the save
#                 (bench/read_alone), and cold (its pages dropped from the cache just before the
#                 press) beside cat of the cold save.
# A window is "on the screen" when the X server maps it viewable, and the press is the moment the
# server hands the key to the search screen: bench/window_watch, connected before and waiting for
# the server's events, takes both times, so neither side pays for a tool's start or a poll.
# Each program runs pinned to one core (ARCSAGA_BENCH_CORE, the last one unless given); the X
# server, the window manager and the watch to ARCSAGA_BENCH_X_CORE when it is given (another
# kept core: on a busy machine they otherwise wait behind its builds). The save is read once
# before, so both searches find it in the page cache. Prints every pair, then min / median / max
# of the ratios and the load average. Not run by CI.
#   scripts/bench-window.sh [PAIRS]   (5 pairs of each unless given)
# ARCSAGA_BENCH_PROGRAM names another build of the program to time in place of this one.
# ARCSAGA_BENCH_ONLY=window or =search times only the first window or only the 64 MiB search
# (a quicker look while working on one of them).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
pairs=${1:-5}
core=${ARCSAGA_BENCH_CORE:-$(($(nproc) - 1))}

bash scripts/install-deps.sh
build=build/bench-window
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DARCSAGA_BUILD_TESTS=OFF -DARCSAGA_SANITIZE=OFF >/dev/null
cmake --build "$build" -j "${ARCSAGA_JOBS:-$(nproc)}" \
  --target arcsaga-patch search_alone read_alone minimal_window percent_repaints window_watch sample_save >/dev/null
# ARCSAGA_BENCH_PROGRAM: another build of the program to time in its place (an older one, say).
exe=${ARCSAGA_BENCH_PROGRAM:-$root/$build/shell/arcsaga-patch}
[ -x "$build/bench/window_watch" ] || { echo "bench-window: bench/window_watch was not built (libxcb1-dev)" >&2; exit 1; }
x_core=${ARCSAGA_BENCH_X_CORE:-}
only=${ARCSAGA_BENCH_ONLY:-}
case "$only" in
"" | window | search) ;;
*) echo "bench-window: ARCSAGA_BENCH_ONLY is window or search, not $only" >&2; exit 2 ;;
esac

# shellcheck source=lib/x_driver.sh
source scripts/lib/x_driver.sh
# shellcheck source=lib/road.sh
source scripts/lib/road.sh

work=$(mktemp -d)
trap 'road_cleanup; rm -rf "$work"' EXIT
# The program's settings, history and lock in a folder of this run's own, never the user's.
mkdir -p "$work/config" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime

values=(10 20 30 40 50 60 70)
save=$work/avsave01.dat
"$build/tools/sample_save" "$save" $((64 << 20)) "status@0=$(IFS=,; echo "${values[*]}")" >/dev/null
cat "$save" >/dev/null  # in the page cache for both searches

now_us() { echo $(($(date +%s%N) / 1000)); }

# Starts bench/window_watch with the arguments given (see there) and waits until it listens; its
# answer is read from WATCH later.
start_watch() {
    local pin=()
    [ -n "$x_core" ] && pin=(taskset -c "$x_core")
    coproc WATCH { "${pin[@]}" "$build/bench/window_watch" "$@"; }
    local ready
    read -r ready <&"${WATCH[0]}" && [ "$ready" = ready ] || {
        echo "bench-window: window_watch did not start" >&2
        return 1
    }
}

# The watch's answer: the times it printed, or a failure after its 30 s.
read_watch() {
    local answer
    read -r answer <&"${WATCH[0]}" || return 1
    wait "$WATCH_PID" 2>/dev/null || true
    echo "$answer"
}

# Ends the program started last (ROAD_PID) and waits for it.
end_program() {
    kill "$ROAD_PID" 2>/dev/null || true
    wait "$ROAD_PID" 2>/dev/null || true
}

# Microseconds from the start of the program $1 (its arguments after the title $2) to a visible
# window titled $2.
first_window() {
    local program=$1 title=$2 start seen
    shift 2
    start_watch "$title" || road_fail "$work/log" "starting the watch"
    start=$(now_us)
    taskset -c "$core" env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "$program" "$@" >"$work/log" 2>&1 &
    ROAD_PID=$!
    seen=$(read_watch) || road_fail "$work/log" "waiting for the first window of $program"
    echo $((seen - start))
    end_program
}

# Microseconds from 検索開始 to the edit dialog, through the program's windows, searching the save
# $1 ($save unless given); with $2 "cold" its pages are dropped from the cache just before the press.
search_through_windows() {
    local file=${1:-$save} times pressed seen
    taskset -c "$core" env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "$exe" >"$work/log" 2>&1 &
    ROAD_PID=$!
    road_accept_notes || road_fail "$work/log" "the usage notes"
    road_open_search 1 || road_fail "$work/log" "opening the status search screen"
    x_keys "$ROAD_SEARCH" Tab Tab || road_fail "$work/log" "moving to the first field"
    road_fill "$ROAD_SEARCH" "${values[@]}" >&2 || road_fail "$work/log" "typing the values"
    road_choose_file "$ROAD_SEARCH" "$file" || road_fail "$work/log" "choosing the save file"
    # After the last field Tab came round to "検索開始".
    x_focus "$ROAD_SEARCH" || road_fail "$work/log" "focusing the search screen"
    if [ "${2:-}" = cold ]; then
        "$build/bench/read_alone" drop "$file"
    fi
    start_watch --key-on "$ROAD_SEARCH" --except "$ROAD_MAIN" "$ROAD_MENU_TITLE" ||
        road_fail "$work/log" "starting the watch"
    xdotool key --clearmodifiers Return
    times=$(read_watch) || road_fail "$work/log" "waiting for the edit dialog"
    read -r pressed seen <<<"$times"
    echo $((seen - pressed))
    end_program
}

# The same search without a window: "RUN PROCESS", the microseconds of the run itself (as
# search_alone times it) and of its process from its start to its end.
search_alone() {
    local start said end
    start=$(now_us)
    said=$(taskset -c "$core" "$build/bench/search_alone" status "$save" "$(IFS=,; echo "${values[*]}")")
    end=$(now_us)
    awk -v said="$said" -v process=$((end - start)) \
        'BEGIN {split(said, w, " "); printf "%d %d\n", w[2] * 1000, process}'
}

# Microseconds of the 4 GiB save read alone: memchr over a forward pread of it while it is in the
# page cache, or (with "cold") cat of it once its pages were dropped.
read_large() {
    local start
    if [ "${1:-}" = cold ]; then
        "$build/bench/read_alone" drop "$large"
        start=$(now_us)
        taskset -c "$core" cat "$large" >/dev/null
    else
        start=$(now_us)
        taskset -c "$core" "$build/bench/read_alone" memchr "$large" >/dev/null
    fi
    echo $(($(now_us) - start))
}

# The median microseconds of 10 rounds of the 101 percent steps in one process; with $1
# "--shared-memory" through Qt's shared-memory put.
percent_steps() {
    taskset -c "$core" env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "$build/bench/percent_repaints" "$@" 10 |
        sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'
}

# "min / median / max" of the numbers on standard input, two decimals.
spread() {
    sort -g | awk '{v[NR] = $1} END {printf "%.2f / %.2f / %.2f", v[1], v[int((NR + 1) / 2)], v[NR]}'
}

x_start || { echo "bench-window: Xvfb did not start" >&2; exit 1; }
x_start_wm || { echo "bench-window: the window manager did not start" >&2; exit 1; }
if [ -n "$x_core" ]; then
    taskset -p -c "$x_core" "$XVFB_PID" >/dev/null
    taskset -p -c "$x_core" "$WM_PID" >/dev/null
fi

echo "program pinned to core $core, X server to ${x_core:-any core}; load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
first_window "$exe" "$ROAD_NOTES_TITLE" >/dev/null  # once unmeasured: the libraries into the cache
first_window "$build/bench/minimal_window" minimal minimal >/dev/null
window_ratios=()
search_ratios=()
process_ratios=()
large_warm=()
large_cold=()
window_pairs=$pairs search_pairs=$pairs large_pairs=$pairs
[ "$only" = search ] && window_pairs=0
[ "$only" = window ] && search_pairs=0
[ -n "$only" ] && large_pairs=0
for i in $(seq 1 "$window_pairs"); do
    program=$(first_window "$exe" "$ROAD_NOTES_TITLE")
    minimal=$(first_window "$build/bench/minimal_window" minimal minimal)
    window_ratios+=("$(awk -v a="$program" -v b="$minimal" 'BEGIN {printf "%.3f", a / b}')")
    echo "pair $i: first window $((program / 1000)) ms, minimal Qt window $((minimal / 1000)) ms"
done
for i in $(seq 1 "$search_pairs"); do
    through=$(search_through_windows)
    read -r run process <<<"$(search_alone)"
    search_ratios+=("$(awk -v a="$through" -v b="$run" 'BEGIN {printf "%.3f", a / b}')")
    process_ratios+=("$(awk -v a="$through" -v b="$process" 'BEGIN {printf "%.3f", a / b}')")
    echo "pair $i: search of 64 MiB through the windows $((through / 1000)) ms, without a window $((run / 1000)) ms (its process $((process / 1000)) ms)"
done
step_ratios=()
for i in $(seq 1 "$search_pairs"); do
    plain=$(percent_steps)
    shared=$(percent_steps --shared-memory)
    step_ratios+=("$(awk -v a="$plain" -v b="$shared" 'BEGIN {printf "%.3f", a / b}')")
    echo "pair $i: 101 percent steps with the plain image put $(awk -v a="$plain" 'BEGIN {printf "%.1f", a / 1000}') ms, with the shared-memory put $(awk -v b="$shared" 'BEGIN {printf "%.1f", b / 1000}') ms"
done
# The record in a save's first 64 bytes, which hold no 0xFF (the byte memchr looks for), then
# zeros written out (no holes).
large=$work/avsave02.dat
if [ "$large_pairs" -gt 0 ]; then
    "$build/tools/sample_save" "$large" 64 "status@0=$(IFS=,; echo "${values[*]}")" >/dev/null
    head -c $(((4 << 30) - 64)) /dev/zero >>"$large"
fi
for i in $(seq 1 "$large_pairs"); do
    cat "$large" >/dev/null
    through=$(search_through_windows "$large")
    alone=$(read_large)
    large_warm+=("$(awk -v a="$through" -v b="$alone" 'BEGIN {printf "%.3f", a / b}')")
    echo "pair $i: warm search of 4 GiB through the windows $((through / 1000)) ms, memchr over pread $((alone / 1000)) ms"
done
for i in $(seq 1 "$large_pairs"); do
    through=$(search_through_windows "$large" cold)
    alone=$(read_large cold)
    large_cold+=("$(awk -v a="$through" -v b="$alone" 'BEGIN {printf "%.3f", a / b}')")
    echo "pair $i: cold search of 4 GiB through the windows $((through / 1000)) ms, cat $((alone / 1000)) ms"
done
if [ "$window_pairs" -gt 0 ]; then
    echo "ratio first-window/minimal-window $(printf '%s\n' "${window_ratios[@]}" | spread)   (min / median / max; goal <= 1.30)"
fi
if [ "$search_pairs" -gt 0 ]; then
    echo "ratio search-64MiB-window/alone $(printf '%s\n' "${search_ratios[@]}" | spread)   (min / median / max; goal <= 1.50)"
    echo "ratio search-64MiB-window/alone-process $(printf '%s\n' "${process_ratios[@]}" | spread)   (the alone side with its process start)"
    echo "ratio percent-steps-plain-put/shared-memory-put $(printf '%s\n' "${step_ratios[@]}" | spread)   (min / median / max; the program's choice over Qt's default)"
fi
if [ "$large_pairs" -gt 0 ]; then
    echo "ratio search-warm-4GiB-window/memchr $(printf '%s\n' "${large_warm[@]}" | spread)   (min / median / max; goal <= 1.10)"
    echo "ratio search-cold-4GiB-window/cat $(printf '%s\n' "${large_cold[@]}" | spread)   (min / median / max; goal <= 1.10)"
fi
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

#!/usr/bin/env bash
# Builds the optimised benchmark and runs it: the scan beside memchr and the plain loop, the
# whole run beside its unavoidable I/O, the whole search of a 4 GiB save warm and cold, then one
# "ratio ..." line per figure with its goal and the figure of the run before (kept in
# build/bench/ratios.txt; ARCSAGA_BENCH_BEFORE names another file of ratio lines). Run it alone on
# the machine; it needs about 5 GiB free in the temporary folder. Extra arguments go to the
# benchmark (e.g. --benchmark_filter=64MiB). ARCSAGA_BENCH_CORE pins the benchmark to that one
# core (the README's figures are of a pinned run: pick a core that serves no disk interrupts,
# see /proc/interrupts).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --core-only
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DARCSAGA_WITH_QT=OFF -DARCSAGA_BUILD_TESTS=OFF \
  -DARCSAGA_SANITIZE=OFF >/dev/null
cmake --build build/bench -j "$(nproc)" --target scan_bench
if [ -f build/bench/ratios.txt ]; then
  mv build/bench/ratios.txt build/bench/ratios-before.txt
fi
export ARCSAGA_BENCH_BEFORE="${ARCSAGA_BENCH_BEFORE:-build/bench/ratios-before.txt}"
pin=()
if [ -n "${ARCSAGA_BENCH_CORE:-}" ]; then
  pin=(taskset -c "$ARCSAGA_BENCH_CORE")
fi
"${pin[@]}" build/bench/bench/scan_bench --benchmark_repetitions=3 "$@" | tee build/bench/output.txt
grep '^ratio ' build/bench/output.txt >build/bench/ratios.txt || true

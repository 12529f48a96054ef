#!/usr/bin/env bash
# Builds the optimised benchmark and runs it: the scan beside memchr and the plain loop, the
# whole run beside its unavoidable I/O, then one "ratio ..." line per figure. Run it alone on the
# machine. Extra arguments go to the benchmark (e.g. --benchmark_filter=64MiB).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --core-only
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DARCSAGA_WITH_QT=OFF -DARCSAGA_BUILD_TESTS=OFF \
  -DARCSAGA_SANITIZE=OFF >/dev/null
cmake --build build/bench -j "$(nproc)" --target scan_bench
build/bench/bench/scan_bench --benchmark_repetitions=3 "$@"

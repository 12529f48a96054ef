#!/usr/bin/env bash
# Builds arcsaga-patch and runs every test. Installs missing Debian packages first.
#   scripts/test.sh              optimised build in build/test
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build/asan
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=OFF
build=build/test
if [ "${1:-}" = "--sanitize" ]; then sanitize=ON; build=build/asan; fi

bash scripts/install-deps.sh
jobs=${ARCSAGA_JOBS:-$(nproc)}  # ARCSAGA_JOBS limits the parallel jobs on a shared machine

# The house style first: a source that drifted from .clang-format fails the run.
bash scripts/check-format.sh

# The patching core on its own, without Qt: it must build and pass its tests there too.
cmake -S . -B build/core -DARCSAGA_WITH_QT=OFF -DARCSAGA_BUILD_BENCH=OFF -DARCSAGA_SANITIZE="$sanitize" >/dev/null
cmake --build build/core -j "$jobs"
ctest --test-dir build/core --output-on-failure -j "$jobs"

# The whole program.
cmake -S . -B "$build" -DARCSAGA_SANITIZE="$sanitize" >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600

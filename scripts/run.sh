#!/usr/bin/env bash
# Builds arcsaga-patch and starts it. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."

# ARCSAGA_BUILD_DIR names another build folder; one that is already set up keeps its settings.
build=${ARCSAGA_BUILD_DIR:-build/release}

bash scripts/install-deps.sh
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DARCSAGA_BUILD_TESTS=OFF -DARCSAGA_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target arcsaga-patch

exe=$build/shell/arcsaga-patch
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: arcsaga-patch is a desktop program and needs one." >&2
  echo "To start it on a virtual X server:  xvfb-run -a $exe" >&2
  exit 1
fi
exec "$exe"

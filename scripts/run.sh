#!/usr/bin/env bash
# Builds arcsaga-patch and starts it. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DARCSAGA_BUILD_TESTS=OFF -DARCSAGA_BUILD_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: arcsaga-patch is a desktop program and needs one." >&2
  echo "To start it on a virtual X server:  xvfb-run -a build/release/shell/arcsaga-patch" >&2
  exit 1
fi
exec build/release/shell/arcsaga-patch

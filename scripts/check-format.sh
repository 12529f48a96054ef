#!/usr/bin/env bash
# Checks that every tracked C++ source keeps the house style (.clang-format); prints the places
# that do not and fails. `scripts/check-format.sh --fix` rewrites them instead.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${sources[@]}"
  exit 0
fi
if ! clang-format --dry-run -Werror "${sources[@]}"; then
  echo "check-format: the sources above are not in the house style; scripts/check-format.sh --fix rewrites them" >&2
  exit 1
fi

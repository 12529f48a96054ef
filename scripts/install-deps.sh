#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test arcsaga-patch.
# Only packages that are missing are installed; nothing happens when all are present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config libsqlite3-dev clang-format
  # the launchers' files: YAML (Lutris, Bottles) and JSON (Heroic)
  libyaml-cpp-dev nlohmann-json3-dev
  # the save search's test of a network mount that never answers (a FUSE file system)
  fuse3 libfuse3-dev
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-gothic xvfb xauth xdotool x11-utils
  # the window benchmark's watch of the X server's events
  libxcb1-dev
  # the end-to-end tests' window manager, and the X selection they read a message's text from
  openbox xclip
  # the desktop's own checks of the installed files, and the Debian package (cpack -G DEB) and
  # its checks (lintian; hardening-check, from devscripts; blhc)
  desktop-file-utils appstream shared-mime-info groff-base dpkg-dev file lintian devscripts blhc
)
if [ "${1:-}" = "--core-only" ]; then
  packages=(build-essential cmake libsqlite3-dev libyaml-cpp-dev nlohmann-json3-dev fuse3 libfuse3-dev libgtest-dev libgmock-dev
            libbenchmark-dev clang-format)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq || true
"${sudo[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=900 --no-install-recommends "${missing[@]}"

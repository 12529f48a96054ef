#!/usr/bin/env bash
# Builds the Debian package as the README's route does, in a folder of its own: the program alone
# (configured without GoogleTest and Google Benchmark), in the default build type, then
# `cpack -G DEB`. Every compile and link command is kept (kept_command.sh) and gathered into
# build.log for blhc; a second run rebuilds only what changed and keeps the log whole.
#   package_build.sh SOURCE_DIR BUILD_DIR CPACK JOBS
set -euo pipefail
source_dir=$1 build=$2 cpack=$3 jobs=$4
launcher="$(dirname "$(readlink -f "$0")")/kept_command.sh"
commands=$build/commands
mkdir -p "$commands"

cmake -S "$source_dir" -B "$build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    "-DCMAKE_CXX_COMPILER_LAUNCHER=sh;$launcher;$commands" \
    "-DCMAKE_CXX_LINKER_LAUNCHER=sh;$launcher;$commands"
cmake --build "$build" -j "$jobs"
# A command kept for a file the build no longer makes (a source removed since) is no part of it.
for kept in "$commands"/*.cmd; do
    made=$(basename "$kept" .cmd | tr '%' '/')
    [ -e "$made" ] || rm -f "$kept"
done
# blhc reads a build log from its first "dpkg-buildpackage: " line on and takes the host
# architecture from it (the hardening flags it expects depend on it): the log begins with that
# line as dpkg-buildpackage writes it, naming this machine's architecture.
{
    printf 'dpkg-buildpackage: info: host architecture %s\n' "$(dpkg-architecture -qDEB_HOST_ARCH)"
    find "$commands" -name '*.cmd' -print0 | sort -z | xargs -0 cat
} >"$build/build.log"
rm -f "$build"/*.deb
(cd "$build" && "$cpack" -G DEB)

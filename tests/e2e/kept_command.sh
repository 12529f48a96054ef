#!/bin/sh
# A compiler and linker launcher for the package build: keeps the command it is given in
# $1/<folder and output>.cmd, one line, then runs it. The kept commands are the build log of the
# files as they are now, also after a build that remade only some of them.
dir=$1
shift
out=
previous=
for word in "$@"; do
    [ "$previous" = -o ] && out=$word
    previous=$word
done
case $out in
/*) ;;
*) out=$PWD/$out ;;
esac
printf '%s\n' "$*" >"$dir/$(printf '%s' "$out" | tr '/' '%').cmd"
exec "$@"

#!/bin/sh
# A second package of the same sources, copied elsewhere and built in a
# directory of another name, with SOURCE_DATE_EPOCH set to the last commit's
# time (the first build, without it, took that time from git): the two .deb
# files must be byte-identical. The copy and its build stay in WORK_DIR, so
# that a rerun rebuilds only what changed.
# Usage: reproducible_test.sh PACKAGE_DIR SOURCE_DIR WORK_DIR
set -eu
dir=$1 src=$2 work=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
set -- "$dir"/kvorrimelatuna_*_"$(dpkg --print-architecture)".deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "not one package in $dir: $*"
first=$1

SOURCE_DATE_EPOCH=$(git -C "$src" log -1 --format=%ct) || fail "$src is not a git checkout"
export SOURCE_DATE_EPOCH
# The working tree as it is (uncommitted changes too), file times kept.
mkdir -p "$work/sources"
(cd "$src" && tar --exclude='./build*' --exclude=./.git --exclude=./.cache -cf - .) |
  tar -C "$work/sources" -xf -
second=$("$work/sources/scripts/package.sh" "$work/build-elsewhere" 2>"$work/log") ||
  { cat "$work/log" >&2; fail "the second package build"; }
if ! cmp "$first" "$second"; then
  dpkg-deb --fsys-tarfile "$first" | tar -tv >"$work/first.list"
  dpkg-deb --fsys-tarfile "$second" | tar -tv >"$work/second.list"
  diff "$work/first.list" "$work/second.list" >&2 || true
  fail "$first and $second differ"
fi
echo "$first and $second: identical"

#!/bin/sh
# cmake --install into a fresh prefix: exactly the program, its manual page
# and the licence documents, each where it belongs and equal to its source,
# and the installed program runs and its page is found by man.
# Usage: install_test.sh CMAKE BUILD_DIR SOURCE_DIR VERSION
set -eu
cmake=$1 build=$2 src=$3 version=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$tmp/log" 2>&1 || { cat "$tmp/log" >&2; fail "install"; }

expected="./bin/kvorrimelatuna
./share/doc/kvorrimelatuna/copyright
./share/doc/kvorrimelatuna/license.txt
./share/doc/kvorrimelatuna/sources.txt
./share/man/man1/kvorrimelatuna.1"
got=$(cd "$prefix" && find . -type f -o -type l | LC_ALL=C sort)
[ "$got" = "$expected" ] || fail "installed files:
$got"

[ -x "$prefix/bin/kvorrimelatuna" ] || fail "the program is not executable"
cmp -s "$build/kvorrimelatuna" "$prefix/bin/kvorrimelatuna" || fail "bin/kvorrimelatuna differs from the build"
cmp -s "$build/kvorrimelatuna.1" "$prefix/share/man/man1/kvorrimelatuna.1" || fail "manual page differs"
cmp -s "$src/data/license.txt" "$prefix/share/doc/kvorrimelatuna/license.txt" || fail "license.txt differs"
cmp -s "$src/data/license.txt" "$prefix/share/doc/kvorrimelatuna/copyright" || fail "copyright differs"
cmp -s "$src/data/sources.txt" "$prefix/share/doc/kvorrimelatuna/sources.txt" || fail "sources.txt differs"

# The installed page carries the version, and man finds it under the prefix.
grep -q "^\.TH KVORRIMELATUNA 1 .*\"kvorrimelatuna $version\"" "$prefix/share/man/man1/kvorrimelatuna.1" ||
  fail "the manual page does not name version $version"
found=$(MANPATH="$prefix/share/man" man -w kvorrimelatuna) || fail "man -w"
[ "$found" = "$prefix/share/man/man1/kvorrimelatuna.1" ] || fail "man found $found"

# The installed program runs away from the build tree, without a terminal.
first=$(HOME="$tmp" "$prefix/bin/kvorrimelatuna" --version </dev/null | head -n 1)
[ "$first" = "kvorrimelatuna $version" ] || fail "--version printed: $first"
echo "installed into $prefix: ok"

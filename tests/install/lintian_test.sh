#!/bin/sh
# lintian on the package scripts/package.sh built, with the informational
# and pedantic tags too: fails on any error or warning, and prints every
# tag. Exits 77 (skipped) when lintian is not installed.
# Usage: lintian_test.sh PACKAGE_DIR
set -eu
dir=$1
command -v lintian >/dev/null || { echo "lintian is not installed: skipped"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
set -- "$dir"/kvorrimelatuna_*_"$(dpkg --print-architecture)".deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "FAIL: not one package in $dir: $*" >&2; exit 1; }
status=0
lintian --info --display-info --pedantic --tag-display-limit 0 "$1" >"$tmp/out" 2>"$tmp/err" || status=$?
# As root it warns about that on standard error, which is not about the package.
grep -v '^running with root privileges is not recommended!$' "$tmp/err" >&2 || true
cat "$tmp/out"
if [ "$status" -ne 0 ] || grep -q '^[EW]: ' "$tmp/out"; then
  echo "FAIL: lintian (status $status) on $1" >&2
  exit 1
fi
echo "$1: lintian: $(grep -c '^[IPX]: ' "$tmp/out" || true) informational tags, no error or warning"

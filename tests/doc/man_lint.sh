#!/bin/sh
# Fails when `man --warnings -l PAGE` or groff with all warnings on reports
# anything about the page, or when it does not format.
# Usage: man_lint.sh PAGE
set -eu
page=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" >"$tmp/out" 2>"$tmp/man.err" || status=$?
if [ "$status" -ne 0 ] || [ -s "$tmp/man.err" ]; then
  echo "man --warnings -l $page (status $status):" >&2
  cat "$tmp/man.err" >&2
  exit 1
fi
grep -q "kvorrimelatuna - Finnish-English dictionary for the terminal" "$tmp/out" || {
  echo "the formatted page lacks its NAME line" >&2
  exit 1
}
groff -man -ww -z -K utf8 "$page" 2>"$tmp/groff.err" || true
if [ -s "$tmp/groff.err" ]; then
  echo "groff -man -ww:" >&2
  cat "$tmp/groff.err" >&2
  exit 1
fi
echo "$page: no warnings"

#!/bin/sh
# cmake --install into a fresh prefix: exactly the program, its manual page,
# the shell completions and the documents, each where it belongs and equal
# to its source; the installed program runs, man finds its page, and each
# shell finds its completion where it looks under the prefix.
# Usage: install_test.sh CMAKE BUILD_DIR SOURCE_DIR VERSION
set -eu
cmake=$1 build=$2 src=$3 version=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$tmp/log" 2>&1 || { cat "$tmp/log" >&2; fail "install"; }

expected="./bin/kvorrimelatuna
./share/bash-completion/completions/kvorrimelatuna
./share/doc/kvorrimelatuna/changelog.gz
./share/doc/kvorrimelatuna/copyright
./share/doc/kvorrimelatuna/sources.txt
./share/fish/vendor_completions.d/kvorrimelatuna.fish
./share/man/man1/kvorrimelatuna.1.gz
./share/zsh/vendor-completions/_kvorrimelatuna"
got=$(cd "$prefix" && find . -type f -o -type l | LC_ALL=C sort)
[ "$got" = "$expected" ] || fail "installed files:
$got"

[ -x "$prefix/bin/kvorrimelatuna" ] || fail "the program is not executable"
cmp -s "$build/kvorrimelatuna" "$prefix/bin/kvorrimelatuna" || fail "bin/kvorrimelatuna differs from the build"
gzip -dc "$prefix/share/man/man1/kvorrimelatuna.1.gz" | cmp -s "$build/kvorrimelatuna.1" - ||
  fail "manual page differs"
gzip -dc "$prefix/share/doc/kvorrimelatuna/changelog.gz" | cmp -s "$src/doc/changelog" - ||
  fail "changelog differs"
cmp -s "$src/doc/copyright" "$prefix/share/doc/kvorrimelatuna/copyright" || fail "copyright differs"
cmp -s "$src/data/sources.txt" "$prefix/share/doc/kvorrimelatuna/sources.txt" || fail "sources.txt differs"

# The installed page carries the version, and man finds it under the prefix.
gzip -dc "$prefix/share/man/man1/kvorrimelatuna.1.gz" |
  grep -q "^\.TH KVORRIMELATUNA 1 .*\"kvorrimelatuna $version\"" ||
  fail "the manual page does not name version $version"
found=$(MANPATH="$prefix/share/man" man -w kvorrimelatuna) || fail "man -w"
[ "$found" = "$prefix/share/man/man1/kvorrimelatuna.1.gz" ] || fail "man found $found"

# The completions: bash defines one when the file is sourced (bash-completion
# loads it by the command's name), fish and zsh find theirs in the
# directories they search under the prefix's share/.
share=$prefix/share
complete=$(bash -c '. "$1" && complete -p kvorrimelatuna' _ "$share/bash-completion/completions/kvorrimelatuna") ||
  fail "bash: $complete"
[ "$complete" = "complete -F _kvorrimelatuna kvorrimelatuna" ] || fail "bash: $complete"
if command -v fish >/dev/null; then
  got=$(PATH="$prefix/bin:$PATH" XDG_DATA_DIRS="$share" HOME="$tmp" fish -c 'complete --do-complete "kvorrimelatuna --j"') ||
    fail "fish: $got"
  [ "$got" = "$(printf -- '--json\tprint one JSON object per word, each on its own line')" ] ||
    fail "fish completes --j as: $got"
fi
if command -v zsh >/dev/null; then
  got=$(HOME="$tmp" zsh -fc 'fpath=("$1" $fpath); autoload -Uz compinit; compinit -u -d "$2"; print -r -- $_comps[kvorrimelatuna]' \
        _ "$share/zsh/vendor-completions" "$tmp/zcompdump") || fail "zsh: $got"
  [ "$got" = "_kvorrimelatuna" ] || fail "zsh's completion for kvorrimelatuna: '$got'"
fi

# The installed program runs away from the build tree, without a terminal.
first=$(HOME="$tmp" "$prefix/bin/kvorrimelatuna" --version </dev/null | head -n 1)
[ "$first" = "kvorrimelatuna $version" ] || fail "--version printed: $first"
echo "installed into $prefix: ok"

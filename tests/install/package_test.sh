#!/bin/sh
# The package scripts/package.sh built: its control fields (name, version,
# architecture, maintainer, section, priority, description, and
# dependencies computed by dpkg-shlibdeps), its files under /usr, the
# copyright file naming every source and licence of the data, the
# changelog of this version, the hardening of the program, and the packaged
# (stripped) program running.
# Usage: package_test.sh PACKAGE_DIR SOURCE_DIR VERSION
set -eu
dir=$1 src=$2 version=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

arch=$(dpkg --print-architecture)
deb=$dir/kvorrimelatuna_${version}_${arch}.deb
[ -f "$deb" ] || fail "no $deb; the directory holds: $(ls "$dir")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = kvorrimelatuna ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = text ] || fail "Section: $(field Section)"
[ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
field Maintainer | grep -Eq '^[^<>]+ <[^@<> ]+@[^@<> ]+>$' || fail "Maintainer: $(field Maintainer)"

# Dependencies come from the libraries the program links, with versions.
depends=$(field Depends)
for lib in libc6 libstdc++6 libzstd1 libtermkey1 libutf8proc2; do
  pattern=$(echo "$lib" | sed 's/[+.]/\\&/g')
  echo "$depends" | grep -Eq "(^|, )$pattern \(>= [^)]+\)" || fail "Depends lacks $lib: $depends"
done

# The synopsis, then a long description in lines of terminal width.
description=$(field Description)
[ "$(echo "$description" | head -n 1)" = "Finnish-English dictionary for the terminal" ] ||
  fail "Description: $description"
[ "$(echo "$description" | wc -l)" -gt 2 ] || fail "no long description"
echo "$description" | awk 'length > 80 { exit 1 }' || fail "description lines over 80 columns"

# Files with the install's layout under /usr, and the checksums dpkg keeps.
expected="./usr/bin/kvorrimelatuna
./usr/share/bash-completion/completions/kvorrimelatuna
./usr/share/doc/kvorrimelatuna/changelog.gz
./usr/share/doc/kvorrimelatuna/copyright
./usr/share/doc/kvorrimelatuna/sources.txt
./usr/share/fish/vendor_completions.d/kvorrimelatuna.fish
./usr/share/man/man1/kvorrimelatuna.1.gz
./usr/share/zsh/vendor-completions/_kvorrimelatuna"
got=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | LC_ALL=C sort)
[ "$got" = "$expected" ] || fail "package files:
$got"
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -qx './md5sums' || fail "no md5sums"

mkdir "$tmp/root"
dpkg-deb -x "$deb" "$tmp/root"
doc=$tmp/root/usr/share/doc/kvorrimelatuna
cmp -s "$src/doc/copyright" "$doc/copyright" || fail "copyright differs from doc/copyright"
cmp -s "$src/data/sources.txt" "$doc/sources.txt" || fail "sources.txt differs"

# The copyright file names every source the data build records, with its
# version, and every licence it names.
# ("NAME VERSION (Debian)" or "(npm", wherever the lines break).
tr -s ' \n' '  ' <"$src/data/SOURCES.txt" |
  grep -Eo '[@a-z0-9][@a-z0-9/.+-]* [0-9][^ ]* \((Debian|npm)' | sed 's/ (.*//' >"$tmp/sources"
[ "$(wc -l <"$tmp/sources")" -ge 5 ] || fail "sources read from data/SOURCES.txt: $(cat "$tmp/sources")"
tr -s ' \n' '  ' <"$doc/copyright" >"$tmp/copyright.flat"
while read -r source; do
  grep -qF "$source" "$tmp/copyright.flat" || fail "copyright does not name '$source' of data/SOURCES.txt"
done <"$tmp/sources"
for licence in "CC BY-SA 3.0:CC-BY-SA-3.0" "GPL-2+:GPL-2+" "LGPL-3.0:LGPL-3" "MIT:Expat"; do
  named=${licence%%:*} short=${licence#*:}
  grep -qF "$named" "$src/data/SOURCES.txt" || fail "data/SOURCES.txt no longer names $named"
  grep -qx "License: $short" "$doc/copyright" || fail "copyright has no licence text for $short"
done

# The changelog's newest entry is this version.
top=$(gzip -dc "$doc/changelog.gz" | head -n 1)
[ "$top" = "kvorrimelatuna ($version) unstable; urgency=medium" ] || fail "changelog begins: $top"
gzip -dc "$tmp/root/usr/share/man/man1/kvorrimelatuna.1.gz" | grep -q "^\.TH KVORRIMELATUNA 1 .*\"kvorrimelatuna $version\"" ||
  fail "the packaged manual page does not name version $version"

# Hardened as dpkg-buildflags asks, and stripped to what runs.
exe=$tmp/root/usr/bin/kvorrimelatuna
readelf -d "$exe" | grep -q 'FLAGS.*BIND_NOW' || fail "not linked with -z now"
readelf -l "$exe" | grep -q 'GNU_RELRO' || fail "no relro"
nm -D "$exe" | grep -q '__[a-z]*_chk' || fail "no fortified functions"
sections=$(readelf -S -W "$exe")
for section in .comment .note .symtab .debug_info; do
  echo "$sections" | grep -q " \\$section " && fail "$section left in the program"
done

first=$(HOME="$tmp" "$exe" --version </dev/null | head -n 1)
[ "$first" = "kvorrimelatuna $version" ] || fail "packaged --version printed: $first"
echo "$deb: ok"

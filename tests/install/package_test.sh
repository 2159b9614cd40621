#!/bin/sh
# cpack -G DEB from the build directory: the package's control fields (name,
# version, architecture, maintainer, section, priority, description, and
# dependencies computed by dpkg-shlibdeps), its files under /usr, and the
# packaged (stripped) program running.
# Usage: package_test.sh CPACK BUILD_DIR SOURCE_DIR VERSION
set -eu
cpack=$1 build=$2 src=$3 version=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && "$cpack" -G DEB -B "$tmp/out") >"$tmp/log" 2>&1 || { cat "$tmp/log" >&2; fail "cpack"; }
if grep -q "Warning" "$tmp/log"; then cat "$tmp/log" >&2; fail "cpack warned"; fi
arch=$(dpkg --print-architecture)
deb=$tmp/out/kvorrimelatuna_${version}_${arch}.deb
[ -f "$deb" ] || fail "no $deb; cpack wrote: $(ls "$tmp/out")"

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
./usr/share/doc/kvorrimelatuna/copyright
./usr/share/doc/kvorrimelatuna/license.txt
./usr/share/doc/kvorrimelatuna/sources.txt
./usr/share/man/man1/kvorrimelatuna.1"
got=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | LC_ALL=C sort)
[ "$got" = "$expected" ] || fail "package files:
$got"
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -qx './md5sums' || fail "no md5sums"

mkdir "$tmp/root"
dpkg-deb -x "$deb" "$tmp/root"
cmp -s "$src/data/license.txt" "$tmp/root/usr/share/doc/kvorrimelatuna/copyright" || fail "copyright differs"
first=$(HOME="$tmp" "$tmp/root/usr/bin/kvorrimelatuna" --version </dev/null | head -n 1)
[ "$first" = "kvorrimelatuna $version" ] || fail "packaged --version printed: $first"
echo "$deb: ok"

#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when missing,
# and any further packages named as arguments (the data build's).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  libzstd-dev libtomlplusplus-dev libtermkey-dev libutf8proc-dev
  libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev tmux procps util-linux
  # the first-frame benchmark's floor: a bare decompression by the zstd program
  zstd
  libvoikko-dev voikko-fi zlib1g-dev nlohmann-json3-dev libmarisa-dev
  # the manual page's lint; dpkg-shlibdeps and file for cpack's Depends
  man-db groff-base dpkg-dev file
  # the fuzz drivers (scripts/fuzz.sh): clang with libFuzzer and the sanitizers
  clang-14 libclang-rt-14-dev
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"

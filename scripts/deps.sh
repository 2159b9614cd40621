#!/usr/bin/env bash
# Installs the Debian packages of the named sets, when missing, and any
# further packages named as arguments (the data build's):
#
#   scripts/deps.sh [--build | --package | --bench | --test | --fuzz]... [PACKAGE]...
#
#   --build    building and running the program (scripts/run.sh)
#   --package  --build, and building the Debian package (scripts/package.sh)
#   --bench    --build, the data tools and the benchmarks (scripts/bench.sh)
#   --test     all of the above, and the tests (scripts/test.sh; the default)
#   --fuzz     --test, and clang with libFuzzer and the sanitizers (scripts/fuzz.sh)
set -euo pipefail

build=(build-essential cmake ninja-build pkg-config
       libzstd-dev libtomlplusplus-dev libtermkey-dev libutf8proc-dev nlohmann-json3-dev)
# dpkg-buildflags, dpkg-shlibdeps and file for cpack's Depends, git for the
# date of the last commit
package=(dpkg-dev file git)
# the lexicon builders read Finnish through Voikko
tools=(libvoikko-dev voikko-fi zlib1g-dev)
# zstd: the first-frame benchmark's floor, a bare decompression by the
# zstd program
bench=(libbenchmark-dev libmarisa-dev procps zstd)
# the end-to-end tests' terminal, the manual page's and the package's lint,
# the shells whose completions are tested
test=(libgtest-dev libgmock-dev libvterm-dev tmux procps util-linux
      man-db groff-base lintian zsh fish)
fuzz=(clang-14 libclang-rt-14-dev)

packages=()
sets=0
for arg in "$@"; do
  case "$arg" in
    --build) packages+=("${build[@]}"); sets=1 ;;
    --package) packages+=("${build[@]}" "${package[@]}"); sets=1 ;;
    --bench) packages+=("${build[@]}" "${tools[@]}" "${bench[@]}"); sets=1 ;;
    --test) packages+=("${build[@]}" "${package[@]}" "${tools[@]}" "${bench[@]}" "${test[@]}"); sets=1 ;;
    --fuzz) packages+=("${build[@]}" "${package[@]}" "${tools[@]}" "${bench[@]}" "${test[@]}" "${fuzz[@]}"); sets=1 ;;
    -*) echo "usage: scripts/deps.sh [--build | --package | --bench | --test | --fuzz]... [PACKAGE]..." >&2; exit 2 ;;
    *) packages+=("$arg") ;;
  esac
done
[ "$sets" = 1 ] || packages+=("${build[@]}" "${package[@]}" "${tools[@]}" "${bench[@]}" "${test[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
# One name once, in the order given.
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')
echo "installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"

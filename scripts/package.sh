#!/usr/bin/env bash
# Builds the Debian package of the program in build-package/, or in BUILD_DIR,
# with the `package` preset: Debian's hardening flags, and no path of the
# checkout in the binary. Every file in it takes the time of the last commit
# unless SOURCE_DATE_EPOCH says otherwise, so one commit packs to the same
# bytes wherever it is built. Prints the package's path.
#
#   scripts/package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --package
build="${1:-build-package}"
cmake --preset package -B "$build" >/dev/null
cmake --build "$build" >&2
out="$(cd "$build" && cpack -G DEB)"
deb="$(echo "$out" | sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p')"
[ -n "$deb" ] || { echo "$out" >&2; echo "cpack named no package" >&2; exit 1; }
echo "$deb"

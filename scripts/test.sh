#!/usr/bin/env bash
# Builds everything and runs all tests, in the normal build and under
# AddressSanitizer + UndefinedBehaviorSanitizer. `scripts/test.sh default`
# or `scripts/test.sh asan` runs one configuration only; CI runs `werror`
# (the default build with warnings as errors) and `asan`.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(default asan)
for preset in "${presets[@]}"; do
  echo "== $preset" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" -j "$(nproc)"
done

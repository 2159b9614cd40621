#!/usr/bin/env bash
# Builds the fuzz drivers (the `fuzz` preset: clang, libFuzzer, ASan and
# UBSan) and runs each one for SECONDS (default 20) from its seed corpus,
# JOBS drivers at a time (default: the number of cores, at most 9). A driver
# that finds a crash, a leak or a failed check fails the run; its input is
# kept in build-fuzz/fuzz-findings/. The corpora grow in build-fuzz/fuzz-corpus/.
#
#   scripts/fuzz.sh [SECONDS [JOBS]]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
jobs="${2:-$(nproc)}"
[ "$jobs" -le 9 ] || jobs=9
scripts/deps.sh --fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

build=build-fuzz
mkdir -p "$build/fuzz-corpus" "$build/fuzz-findings" "$build/fuzz-logs"
drivers=()
for exe in "$build"/fuzz/*/*_fuzz; do
  [ -x "$exe" ] && drivers+=("$exe")
done
[ ${#drivers[@]} -gt 0 ] || { echo "no fuzz drivers built" >&2; exit 1; }

run_driver() {
  local exe="$1" name
  name="$(basename "$exe")"
  mkdir -p "$build/fuzz-corpus/$name"
  # -timeout: one input taking longer than that is a finding (a hang).
  if "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$build/fuzz-findings/$name-" \
       "$build/fuzz-corpus/$name" "$build/fuzz-seeds/$name" >"$build/fuzz-logs/$name.log" 2>&1; then
    echo "$name: $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$build/fuzz-logs/$name.log" | grep -o '[0-9]*$') executions, no finding"
  else
    echo "$name: FINDING, see $build/fuzz-logs/$name.log" >&2
    tail -40 "$build/fuzz-logs/$name.log" >&2
    return 1
  fi
}
export -f run_driver
export build seconds
printf '%s\n' "${drivers[@]}" | xargs -P "$jobs" -I{} bash -c 'run_driver "$1"' _ {}

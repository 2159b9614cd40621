#!/usr/bin/env bash
# Runs every benchmark on the embedded lexicon (data/) and on a generated one
# at the shipped scale (242,109 headwords, 24,527,395 forms; generated once
# into the build directory), and prints the table of figures against their
# peers, floors and targets. Besides the replay of words the lexicon offers,
# the keystroke replay types the most frequent words of a real Finnish text
# (by default the Finnish GIMP manual of Debian's gimp-help-fi). One-shot
# look-ups are timed against sdcv on the FreeDict dictionary the embedded
# lexicon is built from (converted to StarDict with kvm-dictd-tab and
# stardict-tools' tabfile), and the full-screen program's first frame against
# a bare `zstd -d` of its record frame. Run it under `taskset -c ...` for
# figures on fewer cores; the header of the output names the cores and the
# machine's load.
#
#   scripts/bench.sh [--text PATH]...
#                                    the `release` preset's build, full run
#   scripts/bench.sh --smoke --bin DIR
#                                    a tiny generated lexicon only, with the
#                                    binaries of an existing build (CI)
set -euo pipefail
cd "$(dirname "$0")/.."

smoke=0
bin=""
texts=()
while [ $# -gt 0 ]; do
  case "$1" in
    --smoke) smoke=1 ;;
    --bin) bin="$2"; shift ;;
    --text) texts+=("$(realpath "$2")"); shift ;;
    *) echo "usage: scripts/bench.sh [--smoke] [--bin BUILD_DIR] [--text PATH]..." >&2; exit 2 ;;
  esac
  shift
done

if [ -z "$bin" ]; then
  scripts/deps.sh --bench sdcv stardict-tools dict-freedict-fin-eng gimp-help-fi
  bin=build-release
  cmake --preset release >/dev/null
  cmake --build --preset release --target kvorrimelatuna kvm-bench-host kvm-lexgen kvm-dictd-tab \
    keystroke_bench peer_bench startup_bench oneshot_bench pty_replay first_frame_bench table_bench
fi
bin="$(cd "$bin" && pwd)"

if [ "$smoke" = 1 ]; then
  gen_args=(--headwords 3000 --forms 60000 --zstd-level 3)
  words=12; rounds=2; startup_rounds=3
  peer_flags=(--benchmark_repetitions=2 --benchmark_min_time=0.001)
  # Any text exercises the replay of a text's words.
  [ ${#texts[@]} -gt 0 ] || texts=("$PWD/data/sources.txt")
else
  gen_args=()
  words=300; rounds=5; startup_rounds=21
  peer_flags=()
  [ ${#texts[@]} -gt 0 ] || texts=(/usr/share/gimp/2.0/help/fi)
fi
text_args=()
for t in "${texts[@]}"; do text_args+=(--text "$t"); done
out="$bin/bench-results"
mkdir -p "$out"
gen="$bin/lexgen-$([ "$smoke" = 1 ] && echo smoke || echo shipped)"
if [ ! -f "$gen/inflections.fst" ] || [ ! -f "$gen/english.bin" ]; then
  "$bin/tools/lexgen/kvm-lexgen" "$gen" "${gen_args[@]}" >&2
fi

{
  echo "cores: $(taskset -pc $$ | sed 's/.*: //') of $(nproc --all); load before: $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "text: ${texts[*]}"
} | tee "$out/machine.txt" >&2

# run NAME DATA_DIR PROGRAM...: every benchmark on one lexicon, the RESULT
# lines into $out/NAME.txt.
run() {
  local name="$1" data="$2"
  shift 2
  local file="$out/$name.txt"
  : >"$file"
  echo "== $name: $data" >&2
  "$bin/bench/keystroke/keystroke_bench" "$data" --rounds "$rounds" --words "$words" | tee -a "$file" >&2
  "$bin/bench/keystroke/keystroke_bench" "$data" --rounds "$rounds" --words "$words" "${text_args[@]}" |
    sed 's/^RESULT /RESULT text_/' | tee -a "$file" >&2
  "$bin/bench/index/peer_bench" "$data" --benchmark_color=false ${peer_flags[@]+"${peer_flags[@]}"} \
    2>/dev/null | grep -E '^(RESULT|keys)' | tee -a "$file" >&2
  "$bin/bench/startup/startup_bench" "$data" --rounds "$startup_rounds" | tee -a "$file" >&2
  "$bin/bench/pty/first_frame_bench" "$data" --rounds "$startup_rounds" -- "$@" | tee -a "$file" >&2
  "$bin/bench/pty/pty_replay" "$data" --words "$words" -- "$@" | tee -a "$file" >&2
  # The inflection table of every headword, where the lexicon has the tags.
  if [ -f "$data/inflections-tags.bin" ]; then
    "$bin/bench/morphology/table_bench" "$data" --rounds "$rounds" | tee -a "$file" >&2
  fi
}

# oneshot NAME: the one-shot look-ups and --version against sdcv's, on the
# FreeDict dictionary the embedded lexicon is built from, into $out/NAME.txt.
oneshot_words=(talo olla kirjoittaa tietokone mennä hyvä päivä koira vesi aamu)
oneshot() {
  local file="$out/$1.txt"
  local dic="$bin/stardict-fin-eng"
  if [ ! -f "$dic/fin-eng.ifo" ]; then
    mkdir -p "$dic"
    "$bin/bench/peer/kvm-dictd-tab" /usr/share/dictd/freedict-fin-eng.index \
      /usr/share/dictd/freedict-fin-eng.dict.dz "$dic/fin-eng.tab"
    (cd "$dic" && /usr/lib/stardict-tools/tabfile fin-eng.tab >/dev/null 2>&1)
    rm "$dic/fin-eng.tab"
  fi
  local word_args=()
  for w in "${oneshot_words[@]}"; do word_args+=(--word "$w"); done
  "$bin/bench/startup/oneshot_bench" --rounds "$startup_rounds" --label lookup "${word_args[@]}" \
    -- "$bin/kvorrimelatuna" -- sdcv -n --data-dir "$dic" | tee -a "$file" >&2
  "$bin/bench/startup/oneshot_bench" --rounds "$startup_rounds" --label version \
    -- "$bin/kvorrimelatuna" --version -- sdcv --version | tee -a "$file" >&2
}

if [ "$smoke" = 1 ]; then
  run generated "$gen" "$bin/bench/pty/kvm-bench-host" "$gen"
  # The peer is only the start of a process here: CI has no sdcv.
  "$bin/bench/startup/oneshot_bench" --rounds 2 --label smoke --word talo \
    -- "$bin/kvorrimelatuna" -- true >&2
  files=("$out/generated.txt")
else
  run embedded "$PWD/data" "$bin/kvorrimelatuna"
  oneshot embedded
  run generated "$gen" "$bin/bench/pty/kvm-bench-host" "$gen"
  files=("$out/embedded.txt" "$out/generated.txt")
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)" >>"$out/machine.txt"
echo
cat "$out/machine.txt"

# The table: one block per lexicon.
for f in "${files[@]}"; do
  awk -v name="$(basename "$f" .txt)" '
    $1 == "RESULT" { v[$2] = $3; have[$2] = 1 }
    function row(figure, peer, ratio, target, met) {
      printf "| %s | %s | %s | %s | %s |\n", figure, peer, ratio, target, met ? "met" : "not met"
    }
    END {
      printf "\n%s lexicon (%s keys typed)\n\n", name, v["keys"]
      print "| figure | peer or floor | ratio | target | met |"
      print "|---|---|---|---|---|"
      row(sprintf("keystroke in process, apply: p50 %.0f us, p99 %.0f us, max %.0f us", v["apply_p50_us"], v["apply_p99_us"], v["apply_max_us"]),
          "-", "-", "p99 <= 500 us", v["apply_p99_us"] <= 500)
      row(sprintf("frame compose + diff, 200x60: p50 %.0f us, p99 %.0f us, max %.0f us", v["frame_p50_us"], v["frame_p99_us"], v["frame_max_us"]),
          "-", "-", "p99 <= 300 us", v["frame_p99_us"] <= 300)
      row(sprintf("real text (%d keys), apply: p50 %.0f us, p99 %.0f us, max %.0f us", v["text_keys"], v["text_apply_p50_us"], v["text_apply_p99_us"], v["text_apply_max_us"]),
          "-", "-", "p99 <= 500 us", v["text_apply_p99_us"] <= 500)
      row(sprintf("real text, frame compose + diff: p50 %.0f us, p99 %.0f us, max %.0f us", v["text_frame_p50_us"], v["text_frame_p99_us"], v["text_frame_max_us"]),
          "-", "-", "p99 <= 300 us", v["text_frame_p99_us"] <= 300)
      row(sprintf("keystroke through a pty: p50 %.0f us, p99 %.0f us, max %.0f us", v["pty_key_p50_us"], v["pty_key_p99_us"], v["pty_key_max_us"]),
          sprintf("pty round trip p50 %.0f us, p99 %.0f us", v["pty_echo_p50_us"], v["pty_echo_p99_us"]),
          sprintf("%.1fx (p99 over round-trip p99)", v["pty_key_p99_us"] / v["pty_echo_p99_us"]), "p99 <= 1000 us", v["pty_key_p99_us"] <= 1000)
      row(sprintf("first 100 keys under a 1-6 byte prefix: %.2f us", v["prefix100_fst_us"]),
          sprintf("marisa %.2f us; sorted vector %.2f us", v["prefix100_marisa_us"], v["prefix100_sorted_us"]),
          sprintf("%.2fx faster than marisa", v["prefix100_marisa_over_fst"]), ">= 2x faster than marisa", v["prefix100_marisa_over_fst"] >= 2)
      row(sprintf("exact lookup, present: %.0f ns; absent: %.0f ns", v["exact_present_fst_ns"], v["exact_absent_fst_ns"]),
          sprintf("marisa %.0f / %.0f ns; sorted vector %.0f / %.0f ns", v["exact_present_marisa_ns"], v["exact_absent_marisa_ns"], v["exact_present_sorted_ns"], v["exact_absent_sorted_ns"]),
          sprintf("%.2fx faster than marisa", v["exact_present_marisa_over_fst"]), "keep (faster than marisa)", v["exact_present_marisa_over_fst"] > 1)
      row(sprintf("index file size (%d forms): %d bytes", v["index_keys"], v["index_bytes_fst"]),
          sprintf("marisa trie %d bytes", v["index_bytes_marisa"]),
          sprintf("%.1fx smaller", v["index_bytes_marisa"] / v["index_bytes_fst"]), "keep (smaller than marisa)", v["index_bytes_marisa"] > v["index_bytes_fst"])
      row(sprintf("start-up, both loaders: %.1f ms", v["startup_loaders_us"] / 1000),
          sprintf("bare ZSTD_decompress %.1f ms", v["startup_bare_decompress_us"] / 1000),
          sprintf("%.2fx", v["startup_ratio"]), "<= 1.3x", v["startup_ratio"] <= 1.3)
      row(sprintf("first frame in a pty: %.1f ms", v["first_frame_us"] / 1000),
          sprintf("zstd -d of the frame %.1f ms", v["first_frame_bare_zstd_us"] / 1000),
          sprintf("%.2fx", v["first_frame_ratio"]), "<= 1.2x", v["first_frame_ratio"] <= 1.2)
      if (have["lookup_ratio_median"]) {
        for (k in v) if (k ~ /^lookup_.*_ratio$/) {
          w = substr(k, 8, length(k) - 13)
          row(sprintf("one-shot look-up %s: %.1f ms", w, v["lookup_" w "_ours_us"] / 1000),
              sprintf("sdcv -n %.1f ms", v["lookup_" w "_peer_us"] / 1000),
              sprintf("%.2fx", v[k]), "<= 2x", v[k] <= 2)
        }
        row(sprintf("one-shot look-ups, %s", "all words"), "sdcv -n",
            sprintf("median %.2fx, largest %.2fx", v["lookup_ratio_median"], v["lookup_ratio_max"]),
            "<= 2x", v["lookup_ratio_max"] <= 2)
        row(sprintf("--version: %.1f ms", v["version_ours_us"] / 1000),
            sprintf("sdcv --version %.1f ms", v["version_peer_us"] / 1000),
            sprintf("%.2fx", v["version_ratio"]), "<= 2x", v["version_ratio"] <= 2)
      }
      row(sprintf("peak RSS after the replay: %.1f MB", v["rss_peak_bytes"] / 1e6),
          sprintf("files + records %.1f MB", v["rss_floor_bytes"] / 1e6),
          sprintf("%.2fx", v["rss_ratio"]), "<= 1.25x", v["rss_ratio"] <= 1.25)
      if ("table_p99_us" in v)
        row(sprintf("inflection table of every headword (cells and lines): p99 %.0f us", v["table_p99_us"]),
            sprintf("entry_of p99 %.1f us", v["table_entry_p99_us"]),
            sprintf("%.1fx (median of per-round totals)", v["table_ratio"]), "p99 <= 2000 us", v["table_p99_us"] <= 2000)
      row(sprintf("unchanged cells rewritten: %d", v["unchanged_cells_rewritten"]), "-", "-", "0", v["unchanged_cells_rewritten"] == 0)
    }' "$f"
done

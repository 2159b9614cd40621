// Lookups and prefix streams on a large generated map (2 million synthetic
// forms), and the writer on 1 million keys.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/index/synthetic_forms.h"
#include "index/fst_map.h"
#include "index/fst_stream.h"
#include "tools/fst/fst_writer.h"

namespace {

// The map is opened on the bytes in file, so the two are kept together; file is declared first and
// therefore destroyed last.
struct Fixture {
  std::vector<uint8_t> file;
  kvm::FstMap map;
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

// Built once, on the first call. Each benchmark that uses it calls it before its timed loop, so
// the build is not measured.
const Fixture& fixture() {
  static const Fixture f = [] {
    Fixture f;
    kvm::tools::FstWriter writer;
    kvm::bench::SyntheticForms forms(2'000'000);
    std::string key;
    uint64_t value, n = 0;
    while (forms.next(key, value)) {
      (void)writer.insert(key, value);
      // Samples keys 0, 487, 974 and so on, spreading the lookups over the whole map; 2,000,000
      // keys give 4107 samples.
      if (n++ % 487 == 0) {
        f.present.push_back(key);
        // A miss made this way shares all its leading bytes with a stored key, so the lookup
        // cannot fail at the first byte.
        f.absent.push_back(key + "x");
      }
    }
    f.file = std::move(*writer.finish());
    f.map = *kvm::FstMap::open(f.file);
    return f;
  }();
  return f;
}

void BM_FstOpen(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(kvm::FstMap::open(f.file));
}
BENCHMARK(BM_FstOpen);

void BM_FstGetPresent(benchmark::State& state) {
  const Fixture& f = fixture();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.map.get(f.present[i]));
    // Wraps by comparison, which keeps a division out of the timed loop.
    if (++i == f.present.size()) i = 0;
  }
  state.counters["keys"] = static_cast<double>(f.map.len());
}
BENCHMARK(BM_FstGetPresent);

void BM_FstGetAbsent(benchmark::State& state) {
  const Fixture& f = fixture();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.map.get(f.absent[i]));
    if (++i == f.absent.size()) i = 0;
  }
}
BENCHMARK(BM_FstGetAbsent);

// Creating a prefix stream and pulling its first 100 results, as a list pane
// does for every keystroke.
void BM_FstStreamPrefix100(benchmark::State& state, const char* prefix) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    // Created inside the loop, so the cost of finding the prefix counts along with the results
    // pulled.
    auto stream = kvm::stream_prefix(f.map, prefix);
    int n = 0;
    while (n < 100 && stream.next()) ++n;
    // Uses the count, so that the compiler cannot discard the loop that produced it.
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK_CAPTURE(BM_FstStreamPrefix100, empty, "");
BENCHMARK_CAPTURE(BM_FstStreamPrefix100, k, "k");
BENCHMARK_CAPTURE(BM_FstStreamPrefix100, kal, "kal");
BENCHMARK_CAPTURE(BM_FstStreamPrefix100, one_stem, "kalka");
BENCHMARK_CAPTURE(BM_FstStreamPrefix100, absent, "xyzzy");

void BM_FstStreamAll(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    auto stream = kvm::stream_all(f.map);
    uint64_t n = 0;
    while (stream.next()) ++n;
    benchmark::DoNotOptimize(n);
  }
  // Reports keys per second: 3 iterations over 2,000,000 keys count as 6,000,000 items.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.map.len()));
}
BENCHMARK(BM_FstStreamAll)->Unit(benchmark::kMillisecond);

void BM_FstWriter1M(benchmark::State& state) {
  // Each iteration starts with a new writer and generator, so the time includes generating the
  // keys as well as inserting them.
  for (auto _ : state) {
    kvm::tools::FstWriter writer;
    kvm::bench::SyntheticForms forms(1'000'000);
    std::string key;
    uint64_t value;
    while (forms.next(key, value)) (void)writer.insert(key, value);
    // Finishing is part of the measured work, not only the insertions.
    benchmark::DoNotOptimize(writer.finish());
  }
}
BENCHMARK(BM_FstWriter1M)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

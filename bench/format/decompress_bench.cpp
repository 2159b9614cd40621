// Decompressing the record area of the configured glosses.bin: the loader's
// decompress_records beside its floor, one bare ZSTD_decompress into a
// buffer of the plain size (which must be zero-filled first, being a
// std::vector). Their ratio is what the loader's bounds and its not
// zero-filling cost or save.
#include <benchmark/benchmark.h>
#include <zstd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "format/gloss_store.h"

namespace kvm {
namespace {

const std::vector<uint8_t>& file() {
  static const std::vector<uint8_t> bytes = [] {
    std::ifstream in(KVM_GLOSSES_BIN, std::ios::binary);
    std::vector<uint8_t> b(std::istreambuf_iterator<char>(in), {});
    if (b.empty()) {
      std::fprintf(stderr, "cannot read %s\n", KVM_GLOSSES_BIN);
      std::exit(1);
    }
    return b;
  }();
  return bytes;
}

GlossHeader header() {
  auto h = parse_gloss_header(file());
  if (!h) std::exit(1);
  return *h;
}

void BM_DecompressRecords(benchmark::State& state) {
  const GlossHeader h = header();
  for (auto _ : state) {
    auto records = decompress_records(h.frame, h.plain_size);
    if (!records || records->size() != h.plain_size) state.SkipWithError("wrong size");
    benchmark::DoNotOptimize(records);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * h.plain_size);
}
BENCHMARK(BM_DecompressRecords)->Unit(benchmark::kMillisecond);

void BM_BareZstdDecompress(benchmark::State& state) {
  const GlossHeader h = header();
  for (auto _ : state) {
    std::vector<uint8_t> records(h.plain_size);
    const size_t n = ZSTD_decompress(records.data(), records.size(), h.frame.data(), h.frame.size());
    if (ZSTD_isError(n) || n != h.plain_size) state.SkipWithError("wrong size");
    benchmark::DoNotOptimize(records);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * h.plain_size);
}
BENCHMARK(BM_BareZstdDecompress)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kvm

BENCHMARK_MAIN();

// The table the data build's compression level of the record frame is
// chosen from: the record area of a glosses.bin compressed at each level
// (and, for the fast levels, with smaller windows), the frame's size, and
// how long decompressing it takes here, whole and up to its middle (what a
// one-shot look-up of a word halfway through the alphabet decompresses).
// Every configuration is timed once per round, the rounds interleaving
// them, so that a noisy machine slows them alike; the medians are printed,
// and each time over that of the file's own frame.
//
// With --write, the program instead writes OUT: the same glosses.bin with
// its records compressed as the data build compresses them now (for
// measuring the chosen level before the data is regenerated).
//
//   level_table GLOSSES_BIN [--rounds R] [--levels L,L,...]
//   level_table GLOSSES_BIN --write OUT
#include <zstd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "format/gloss_store.h"
#include "tools/lexdata/gloss_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Config {
  int level = 19;
  int window_log = 0;  // 0: the level's own
  std::vector<uint8_t> frame;
  std::vector<double> whole_ms, half_ms;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::vector<uint8_t> compress(const std::vector<uint8_t>& records, int level, int window_log) {
  std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> cctx(ZSTD_createCCtx(), ZSTD_freeCCtx);
  ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_compressionLevel, level);
  ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_contentSizeFlag, 1);
  ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_checksumFlag, 0);
  if (window_log) ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_windowLog, window_log);
  std::vector<uint8_t> out(ZSTD_compressBound(records.size()));
  const size_t n = ZSTD_compress2(cctx.get(), out.data(), out.size(), records.data(), records.size());
  if (ZSTD_isError(n)) {
    std::fprintf(stderr, "level %d: %s\n", level, ZSTD_getErrorName(n));
    std::exit(2);
  }
  out.resize(n);
  return out;
}

// Decompresses `frame` by streaming until `want` bytes are out; the time.
double decompress_ms(ZSTD_DCtx* dctx, const std::vector<uint8_t>& frame, std::vector<uint8_t>& out,
                     size_t want) {
  const auto t0 = Clock::now();
  ZSTD_DCtx_reset(dctx, ZSTD_reset_session_only);
  ZSTD_inBuffer in{frame.data(), frame.size(), 0};
  ZSTD_outBuffer o{out.data(), want, 0};
  while (o.pos < want) {
    const size_t r = ZSTD_decompressStream(dctx, &o, &in);
    if (ZSTD_isError(r)) {
      std::fprintf(stderr, "%s\n", ZSTD_getErrorName(r));
      std::exit(2);
    }
    if (r == 0) break;
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: level_table GLOSSES_BIN [--rounds R] [--levels L,L,...]\n", stderr);
    return 2;
  }
  size_t rounds = 15;
  std::string write_to;
  std::vector<int> levels = {-5, -1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 15, 17, 19, 22};
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string_view a = argv[i];
    if (a == "--rounds") {
      rounds = std::strtoul(argv[i + 1], nullptr, 10);
    } else if (a == "--write") {
      write_to = argv[i + 1];
    } else if (a == "--levels") {
      levels.clear();
      std::stringstream ss(argv[i + 1]);
      std::string item;
      while (std::getline(ss, item, ',')) levels.push_back(std::atoi(item.c_str()));
    }
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> file(std::istreambuf_iterator<char>(in), {});
  auto header = kvm::parse_gloss_header(file);
  if (!header) {
    std::fprintf(stderr, "%s: %s\n", argv[1], header.error().message.c_str());
    return 2;
  }
  auto area = kvm::decompress_records(header->frame, header->plain_size);
  if (!area) {
    std::fprintf(stderr, "%s: %s\n", argv[1], area.error().message.c_str());
    return 2;
  }
  const std::vector<uint8_t> records(area->begin(), area->end());
  if (!write_to.empty()) {
    const std::vector<std::string> names(header->pos_names.begin(), header->pos_names.end());
    auto rebuilt = kvm::lexdata::write_glosses_bin(names, records);
    if (!rebuilt) {
      std::fprintf(stderr, "%s\n", rebuilt.error().message.c_str());
      return 2;
    }
    std::ofstream out(write_to, std::ios::binary);
    out.write(reinterpret_cast<const char*>(rebuilt->data()),
              static_cast<std::streamsize>(rebuilt->size()));
    std::printf("%s: %zu bytes, level %d\n", write_to.c_str(), rebuilt->size(),
                kvm::lexdata::kRecordFrameLevel);
    return out ? 0 : 2;
  }

  std::vector<Config> configs;
  configs.push_back(Config{0, 0, std::vector<uint8_t>(header->frame.begin(), header->frame.end()), {}, {}});
  for (int level : levels) {
    configs.push_back(Config{level, 0, compress(records, level, 0), {}, {}});
    // Smaller windows matter only where the level's own is larger than the
    // cache: the fast levels.
    if (level <= 3)
      for (int w : {17, 20}) configs.push_back(Config{level, w, compress(records, level, w), {}, {}});
  }
  std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> dctx(ZSTD_createDCtx(), ZSTD_freeDCtx);
  std::vector<uint8_t> out(records.size());
  for (size_t r = 0; r < rounds; ++r) {
    for (size_t i = 0; i < configs.size(); ++i) {
      Config& c = configs[(i + r) % configs.size()];
      c.whole_ms.push_back(decompress_ms(dctx.get(), c.frame, out, out.size()));
      c.half_ms.push_back(decompress_ms(dctx.get(), c.frame, out, out.size() / 2));
    }
  }
  const double base = median(configs[0].whole_ms);
  std::printf("record area: %zu bytes; %zu rounds\n", records.size(), rounds);
  std::printf("| level | window | frame bytes | ratio | decompress whole | to the middle | time / file's |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const Config& c : configs) {
    const double whole = median(c.whole_ms);
    char level[32], window[32];
    if (c.level == 0 && c.frame.size() == header->frame.size() && &c == &configs[0])
      std::snprintf(level, sizeof level, "file");
    else
      std::snprintf(level, sizeof level, "%d", c.level);
    if (c.window_log) std::snprintf(window, sizeof window, "2^%d", c.window_log);
    else std::snprintf(window, sizeof window, "own");
    std::printf("| %s | %s | %zu | %.2f | %.2f ms (%.0f MB/s) | %.2f ms | %.2f |\n", level, window,
                c.frame.size(), double(records.size()) / double(c.frame.size()), whole,
                double(records.size()) / whole / 1e3, median(c.half_ms), whole / base);
  }
  return 0;
}

// kvm-lexgen OUT_DIR [--headwords N] [--forms N] [--seed N] [--zstd-level N]:
// writes a synthetic lexicon (see lexgen.h) and prints what it holds.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/lexgen/lexgen.h"

int main(int argc, char** argv) {
  kvm::lexgen::Options options;
  const char* out = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto number = [&](uint64_t& field) {
      if (i + 1 >= argc) return false;
      field = std::strtoull(argv[++i], nullptr, 10);
      return true;
    };
    uint64_t level = 0;
    bool ok = true;
    if (arg == "--headwords") ok = number(options.headwords);
    else if (arg == "--forms") ok = number(options.forms);
    else if (arg == "--seed") ok = number(options.seed);
    else if (arg == "--zstd-level") ok = number(level), options.zstd_level = static_cast<int>(level);
    else if (!arg.starts_with("--") && !out) out = argv[i];
    else ok = false;
    if (!ok) out = nullptr, i = argc;
  }
  if (!out) {
    std::fputs("usage: kvm-lexgen OUT_DIR [--headwords N] [--forms N] [--seed N] [--zstd-level N]\n",
               stderr);
    return 2;
  }
  const auto t0 = std::chrono::steady_clock::now();
  auto summary = kvm::lexgen::generate(options, out);
  if (!summary) {
    std::fputs(kvm::format_report(summary.error()).c_str(), stderr);
    return 1;
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("%s: %llu headwords, %llu forms (%llu with several bases), %llu record bytes, %.1f s\n",
              out, static_cast<unsigned long long>(summary->headwords),
              static_cast<unsigned long long>(summary->forms),
              static_cast<unsigned long long>(summary->multi_forms),
              static_cast<unsigned long long>(summary->record_bytes), s);
  return 0;
}

// kvm-lexgen OUT_DIR [--headwords N] [--forms N] [--seed N] [--zstd-level N]:
// writes a synthetic lexicon (see lexgen.h) and prints what it holds.
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/lexgen/lexgen.h"
#include "util/options.h"

namespace {

using kvm::Ok;
using kvm::Option;
using kvm::Status;

struct Args {
  kvm::lexgen::Options options;
  bool help = false;
};

// The setters write straight into the options that generate later takes, so a switch that is not
// given leaves the default from the struct. The compression level is the one number with bounds at
// this point: set_number gets 1 and 22 for it.
constexpr Option<Args> kOptions[] = {
    {{"headwords", 0, "N", "headwords, at least 64 (default 242109)"},
     [](Args& a, std::string_view v) { return kvm::set_number(a.options.headwords, v); }},
    {{"forms", 0, "N", "inflected forms to aim at (default 24527395)"},
     [](Args& a, std::string_view v) { return kvm::set_number(a.options.forms, v); }},
    {{"seed", 0, "N", "the seed of the generator (default 1)"},
     [](Args& a, std::string_view v) { return kvm::set_number(a.options.seed, v); }},
    {{"zstd-level", 0, "N", "compression of the gloss records, 1 to 22 (default: the level data/SOURCES.txt gives)"},
     [](Args& a, std::string_view v) { return kvm::set_number(a.options.zstd_level, v, 1, 22); }},
    {{"help", 'h', "", "show this help and exit"},
     [](Args& a, std::string_view) -> Status {
       a.help = true;
       return Ok{};
     }},
};

}  // namespace

int main(int argc, char** argv) {
  // The program name is skipped only when there is one: with argc 0, argv + 1 would lie past the
  // end of the range.
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  Args a;
  auto operands = kvm::parse_options<Args>(args, kOptions, a);
  // Asking for help lifts the demand for an operand, but a command line that failed to parse ends
  // here even then.
  if (!operands || (!a.help && operands->size() != 1)) {
    const std::string message =
        operands ? "needs one OUT_DIR" : operands.error().message;
    std::fputs(kvm::usage_error_text("kvm-lexgen", message).c_str(), stderr);
    return 2;
  }
  if (a.help) {
    std::fputs(("usage: kvm-lexgen [options] OUT_DIR\n" +
                kvm::options_help(kvm::names_of<Option<Args>>(kOptions)))
                   .c_str(),
               stdout);
    return 0;
  }
  const std::string out(operands->front());
  // The clock starts after parsing, so the printed time covers the generation alone.
  const auto t0 = std::chrono::steady_clock::now();
  auto summary = kvm::lexgen::generate(a.options, out);
  // A failed generation exits with 1, a wrong command line with 2, so a script can tell them
  // apart.
  if (!summary) {
    std::fputs(kvm::format_report(summary.error()).c_str(), stderr);
    return 1;
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // The casts match %llu exactly, since uint64_t may be another integer type on some platforms.
  std::printf("%s: %llu headwords, %llu forms (%llu with several bases), %llu record bytes, %.1f s\n",
              out.c_str(), static_cast<unsigned long long>(summary->headwords),
              static_cast<unsigned long long>(summary->forms),
              static_cast<unsigned long long>(summary->multi_forms),
              static_cast<unsigned long long>(summary->record_bytes), s);
  return 0;
}

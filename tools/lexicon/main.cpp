// kvm-lexicon: builds the five data files from WikDict dictd dictionaries,
// wiktextract extracts and word lists, with Voikko confirming every form.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <string>
#include <thread>

#include "tools/lexicon/build.h"

namespace {

constexpr const char* kUsage =
    "usage: kvm-lexicon [options] OUT_DIR\n"
    "  --fin-eng INDEX DICT   a Finnish-English dictd dictionary (repeatable)\n"
    "  --eng-fin INDEX DICT   an English-Finnish dictd dictionary (repeatable)\n"
    "  --wiktextract FILE     a Finnish wiktextract JSON Lines extract (repeatable)\n"
    "  --word-list FILE       words to analyse and learn endings from (repeatable)\n"
    "  --threads N            analysing threads (default: all cores)\n"
    "  --no-generate          only word-list, extract and headword forms\n"
    "  --zstd-level N         compression of the gloss records (default 19)\n"
    "  --report FILE          write the counts of the build to FILE\n"
    "  --tsv FILE             also write the lexicon as kvm-build TSV\n"
    "  --english-time FILE    write the seconds that building english.bin took\n";

int fail(const kvm::Error& e) {
  std::fputs(kvm::format_report(e).c_str(), stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kvm::tools;
  BuildInputs inputs;
  BuildOptions options;
  options.threads = std::max(1u, std::thread::hardware_concurrency());
  int zstd_level = 19;
  std::string out_dir, report_path, tsv_path, english_time_path;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto need = [&](int n) {
      if (i + n >= argc) {
        std::fprintf(stderr, "%s needs %d argument(s)\n%s", arg.c_str(), n, kUsage);
        std::exit(2);
      }
    };
    if (arg == "--fin-eng" || arg == "--eng-fin") {
      need(2);
      DictdSource s{argv[i + 1], argv[i + 2]};
      (arg == "--fin-eng" ? inputs.fin_eng : inputs.eng_fin).push_back(s);
      i += 2;
    } else if (arg == "--wiktextract") {
      need(1);
      inputs.wiktextract.emplace_back(argv[++i]);
    } else if (arg == "--word-list") {
      need(1);
      inputs.word_lists.emplace_back(argv[++i]);
    } else if (arg == "--threads") {
      need(1);
      options.threads = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--zstd-level") {
      need(1);
      zstd_level = std::atoi(argv[++i]);
    } else if (arg == "--no-generate") {
      options.generate = false;
    } else if (arg == "--report") {
      need(1);
      report_path = argv[++i];
    } else if (arg == "--tsv") {
      need(1);
      tsv_path = argv[++i];
    } else if (arg == "--english-time") {
      need(1);
      english_time_path = argv[++i];
    } else if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    } else if (out_dir.empty()) {
      out_dir = arg;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (out_dir.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  AnalyserFactory voikko = []() -> kvm::Result<std::unique_ptr<Analyser>> {
    auto a = VoikkoAnalyser::open();
    if (!a) return std::move(a).error();
    return std::unique_ptr<Analyser>(std::move(*a));
  };
  auto lexicon = build_lexicon(inputs, options, voikko);
  if (!lexicon) return fail(lexicon.error());
  if (!tsv_path.empty()) {
    std::ofstream f(tsv_path, std::ios::binary);
    write_tsv(*lexicon, f);
    if (!f) return fail(kvm::Error("cannot write " + tsv_path));
  }
  auto files = write_lexicon(*lexicon, zstd_level);
  if (!files) return fail(files.error());
  if (auto st = kvm::lexdata::write_lexicon_files(*files, out_dir); !st) return fail(st.error());
  std::string report = report_lines(lexicon->report) + english_report_lines(files->english_stats);
  std::fputs(report.c_str(), stderr);
  std::fprintf(stderr, "english index built in %.2f s\n", files->english_stats.seconds);
  if (!english_time_path.empty()) {
    std::ofstream f(english_time_path, std::ios::binary);
    f << std::fixed << std::setprecision(2) << files->english_stats.seconds << '\n';
    if (!f) return fail(kvm::Error("cannot write " + english_time_path));
  }
  if (!report_path.empty()) {
    std::ofstream f(report_path, std::ios::binary);
    f << report;
    if (!f) return fail(kvm::Error("cannot write " + report_path));
  }
  return 0;
}

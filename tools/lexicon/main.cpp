// kvm-lexicon: builds the five data files from WikDict dictd dictionaries,
// wiktextract extracts and word lists, with Voikko confirming every form.
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <string>
#include <thread>

#include "data/data_dir.h"
#include "tools/lexdata/gloss_writer.h"
#include "tools/lexicon/build.h"
#include "util/options.h"

namespace {

using namespace kvm;
using namespace kvm::tools;

constexpr std::string_view kProgram = "kvm-lexicon";

// What the command line fills in. The defaults stand for options that are not given, and an empty
// path means that the file is not written.
struct Args {
  BuildInputs inputs;
  BuildOptions options;
  int zstd_level = lexdata::kRecordFrameLevel;
  std::string report_path, tsv_path, english_time_path;
  bool help = false;
};

// Appends, so repeated options keep their command-line order. A dictionary that cannot be resolved
// adds nothing and its error goes back to the option parser.
Status add_dictd(std::vector<DictdSource>& to, std::string_view dict) {
  Result<DictdSource> source = dictd_source(dict);
  if (!source) return std::move(source).error();
  to.push_back(*source);
  return Ok{};
}

// The member pointer is a template argument, so each instance is a plain function that fits the
// option table without a capture. Given twice, the later path replaces the earlier one.
template <std::string Args::*field>
Status set_path(Args& a, std::string_view v) {
  a.*field = std::string(v);
  return Ok{};
}

// Each row pairs the option's name, short letter, value name and help text with its handler. The
// handlers capture nothing and reach the state only through the Args they are handed. The same
// table drives both parsing and the help text, so a new row appears in both.
constexpr Option<Args> kOptions[] = {
    {{"fin-eng", 0, "DICT", "a Finnish-English dictd dictionary (repeatable)"},
     [](Args& a, std::string_view v) { return add_dictd(a.inputs.fin_eng, v); }},
    {{"eng-fin", 0, "DICT", "an English-Finnish dictd dictionary (repeatable)"},
     [](Args& a, std::string_view v) { return add_dictd(a.inputs.eng_fin, v); }},
    {{"wiktextract", 0, "FILE", "a Finnish wiktextract JSON Lines extract (repeatable)"},
     [](Args& a, std::string_view v) -> Status {
       a.inputs.wiktextract.emplace_back(v);
       return Ok{};
     }},
    {{"word-list", 0, "FILE", "words to analyse and learn endings from (repeatable)"},
     [](Args& a, std::string_view v) -> Status {
       a.inputs.word_lists.emplace_back(v);
       return Ok{};
     }},
    {{"frequency-list", 0, "FILE", "a frequency-ranked word list (repeatable)"},
     [](Args& a, std::string_view v) -> Status {
       a.inputs.frequency_lists.emplace_back(v);
       return Ok{};
     }},
    {{"threads", 0, "N", "analysing threads (default: all cores)"},
     [](Args& a, std::string_view v) {
       // Zero is outside the accepted range, so a given count leaves at least one worker.
       return set_number(a.options.threads, v, size_t{1}, size_t{1024});
     }},
    {{"no-generate", 0, "", "only word-list, extract and headword forms"},
     [](Args& a, std::string_view) -> Status {
       a.options.generate = false;
       return Ok{};
     }},
    {{"zstd-level", 0, "N", "compression of the gloss records, 1 to 22 (default: the level data/SOURCES.txt gives)"},
     [](Args& a, std::string_view v) { return set_number(a.zstd_level, v, 1, 22); }},
    {{"report", 0, "FILE", "write the counts of the build to FILE"}, set_path<&Args::report_path>},
    {{"tsv", 0, "FILE", "also write the lexicon as kvm-build TSV"}, set_path<&Args::tsv_path>},
    {{"english-time", 0, "FILE", "write the seconds that building english.bin took"},
     set_path<&Args::english_time_path>},
    {{"help", 'h', "", "show this help and exit"},
     [](Args& a, std::string_view) -> Status {
       a.help = true;
       return Ok{};
     }},
};

std::string help_text() {
  return "usage: kvm-lexicon [options] OUT_DIR\n" + options_help(names_of<Option<Args>>(kOptions)) +
         "DICT is a .dict or .dict.dz file with its .index beside it. A frequency\n"
         "list is a JSON array of words or one word a line, the commonest first.\n";
}

// Exit status 1 means that the build or a write failed; a wrong command line gives 2 instead.
int fail(const Error& e) {
  std::fputs(format_report(e).c_str(), stderr);
  return 1;
}

int usage_error(std::string_view message) {
  std::fputs(usage_error_text(kProgram, message).c_str(), stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1. Set before
  // parsing, so that --threads can replace it.
  a.options.threads = std::max(1u, std::thread::hardware_concurrency());
  // Skips the program name, but an argc of 0 is legal and must give an empty range rather than one
  // that starts past its end.
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  auto operands = parse_options<Args>(args, kOptions, a);
  if (!operands) return usage_error(operands.error().message);
  // Tested before the operand count, so that --help works without an OUT_DIR.
  if (a.help) {
    std::fputs(help_text().c_str(), stdout);
    return 0;
  }
  if (operands->size() != 1)
    return usage_error(operands->empty() ? "no OUT_DIR given" : "more than one OUT_DIR given");
  const std::string out_dir(operands->front());

  // A factory rather than one analyser, so that the build can open one wherever it needs it. A
  // failure to open comes back as an error value through build_lexicon.
  AnalyserFactory voikko = []() -> Result<std::unique_ptr<Analyser>> {
    auto v = VoikkoAnalyser::open();
    if (!v) return std::move(v).error();
    return std::unique_ptr<Analyser>(std::move(*v));
  };
  auto lexicon = build_lexicon(a.inputs, a.options, voikko);
  if (!lexicon) return fail(lexicon.error());
  // Written before the binary files are made, so the TSV is there to look at even when a later
  // step fails. A stream that did not open is already in the failed state, so the test after
  // writing catches that too.
  if (!a.tsv_path.empty()) {
    std::ofstream f(a.tsv_path, std::ios::binary);
    write_tsv(*lexicon, f);
    if (!f) return fail(Error("cannot write " + a.tsv_path));
  }
  auto files = write_lexicon(*lexicon, a.zstd_level);
  if (!files) return fail(files.error());
  if (auto st = write_data_dir(*files, out_dir); !st) return fail(st.error());
  // One string serves both stderr and the --report file, so the two carry the same counts.
  std::string report = report_lines(lexicon->report) + english_report_lines(files->english_stats);
  std::fputs(report.c_str(), stderr);
  std::fprintf(stderr, "english index built in %.2f s\n", files->english_stats.seconds);
  if (!a.english_time_path.empty()) {
    std::ofstream f(a.english_time_path, std::ios::binary);
    // Always two decimals: 3.5 seconds is written as 3.50.
    f << std::fixed << std::setprecision(2) << files->english_stats.seconds << '\n';
    if (!f) return fail(Error("cannot write " + a.english_time_path));
  }
  if (!a.report_path.empty()) {
    std::ofstream f(a.report_path, std::ios::binary);
    f << report;
    if (!f) return fail(Error("cannot write " + a.report_path));
  }
  return 0;
}

#include "app/cli.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <istream>
#include <optional>
#include <ostream>

#include "core/analysis_view.h"
#include "core/layout_file.h"
#include "util/utf8.h"

#ifndef KVM_VERSION
#error "KVM_VERSION must be defined by the build"
#endif

namespace kvm {

namespace {

constexpr std::string_view kProgram = "kvorrimelatuna";

constexpr std::string_view kUsage =
    "Usage: kvorrimelatuna\n"
    "       kvorrimelatuna [--english | --table] [--json] [--] WORD...\n"
    "       kvorrimelatuna [--english | --table] [--json] -\n"
    "       kvorrimelatuna --help | --version\n";

constexpr std::string_view kAbout =
    "A Finnish-English dictionary for the terminal. Without arguments it runs\n"
    "full screen. Given words, it prints for each the entry the full-screen\n"
    "program would show first for it, and exits; with '-' the words are the\n"
    "lines of standard input. With --english the words are English, and it\n"
    "prints the Finnish headwords that English mode (ctrl+e) lists for each.\n"
    "With --table it prints the inflection table (ctrl+t) of each word's headword.\n";

constexpr std::string_view kKeys =
    "Keys of the full-screen program:\n"
    "  typing, Backspace    edit the word searched for\n"
    "  Up, Down             move the selection (scroll in full screen)\n"
    "  ctrl+Up, ctrl+Down   scroll the entry (also the mouse wheel)\n"
    "  Tab                  switch between matches and inflections\n"
    "  Enter                matches: keep the entry, start a new word;\n"
    "                       inflections: search for the row's base word\n"
    "  ctrl+e               English mode: type English, get Finnish headwords\n"
    "                       (Enter on one looks it up in Finnish); and back\n"
    "  ctrl+t               the inflection table of the shown word and back (Esc\n"
    "                       too); click a form to search for it\n"
    "  ctrl+f               entry pane full screen and back\n"
    "  ctrl+l               licence, privacy, sources and verification documents\n"
    "  Esc, ctrl+c          quit (close the documents or the table when open)\n"
    "Click a row to select it, a link to search for it, the entry pane's top\n"
    "border to toggle full screen; drag the pane borders to resize the panes.\n";

constexpr std::string_view kExitStatus =
    "Exit status: 0 when every word got an entry, 1 when at least one did not,\n"
    "2 for a usage error or a failure.\n";

void usage_error(std::string_view message) {
  std::cerr << kProgram << ": " << message << "\nTry '" << kProgram
            << " --help' for more information.\n";
}

std::string help_text() {
  std::string out(kUsage);
  out += "\n";
  out += kAbout;
  out += "\nOptions:\n";
  out += options_help();
  out += "\n";
  out += kKeys;
  // The file this run uses: an installed copy's is in the user's
  // configuration, a copy of the user's own keeps it beside itself.
  out += "\nThe full-screen program keeps the pane sizes in the layout file\n";
  const std::optional<std::filesystem::path> beside = exe_layout_path();
  const std::string home = "  " + printable(home_layout_path().string()) + "\n";
  if (beside && layout_file_writable(*beside))
    out += "  " + printable(beside->string()) + "\nor, when that cannot be written, in\n" + home;
  else if (beside)
    out += home + "as it cannot write " + printable(beside->string()) +
           "; of the two it reads the newer.\n";
  else
    out += home;
  out += "\n";
  out += kExitStatus;
  out += "See kvorrimelatuna(1) for the JSON fields and more.\n";
  return out;
}

std::string version_text(const Lexicon& lexicon) {
  return std::string(kProgram) + " " + KVM_VERSION + "\nlexicon: " +
         std::to_string(lexicon.headword_count()) + " headwords, " +
         std::to_string(lexicon.form_count()) + " inflected forms\n";
}

// Colours follow the no-color.org convention: NO_COLOR set to anything but
// the empty text turns them off.
TextStyle stdout_style() {
  TextStyle style;
  if (!::isatty(STDOUT_FILENO)) return style;
  const char* no_color = std::getenv("NO_COLOR");
  style.colour = no_color == nullptr || no_color[0] == '\0';
  struct winsize ws {};
  style.width = ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 ? ws.ws_col : 80;
  return style;
}

}  // namespace

int run_look_ups(const Lexicon& lexicon, const CommandLine& cl, std::istream& in,
                 std::ostream& out, std::ostream& err, const TextStyle& style,
                 const EnglishIndex* english) {
  if (cl.english && !english) {
    err << kProgram << ": this build has no English index\n";
    return kExitTrouble;
  }
  if (cl.table && !lexicon.has_tags()) {
    err << kProgram << ": this build has no inflection tables\n";
    return kExitTrouble;
  }
  InflectionTable table;
  bool all_found = true;
  bool text_written = false;
  auto one_english = [&](std::string_view word) {
    EnglishLookUp result;
    if (!is_utf8(word)) {
      err << kProgram << ": '" << printable(word) << "' is not valid UTF-8\n";
      result.query = std::string(word);
      all_found = false;
    } else {
      result = look_up_english(lexicon, *english, word);
      if (!result.found()) {
        err << kProgram << ": no English word begins with '" << printable(word) << "'\n";
        all_found = false;
      }
    }
    if (cl.json) {
      out << english_look_up_json(result);
    } else if (result.found()) {
      if (text_written) out << '\n';
      out << english_look_up_text(result, style);
      text_written = true;
    }
  };
  auto one = [&](std::string_view word) {
    if (cl.english) return one_english(word);
    LookUp result;
    if (!is_utf8(word)) {
      err << kProgram << ": '" << printable(word) << "' is not valid UTF-8\n";
      result.query = std::string(word);
      all_found = false;
    } else {
      result = look_up(lexicon, word);
      const Analysis& a = result.analysis;
      if (!result.found() && a.kind != AnalysisKind::None && a.kind != AnalysisKind::Case) {
        // What the analysis derives is shown, but the word is still not one
        // of the lexicon's.
        err << kProgram << ": '" << printable(word) << "' is not in the lexicon; "
            << printable(describe_analysis(lexicon, a, word).summary) << "\n";
        all_found = false;
      } else if (!result.found()) {
        err << kProgram << ": no entry for '" << printable(word) << "'\n";
        all_found = false;
      }
    }
    if (cl.table) {
      if (result.found() && !make_inflection_table(lexicon, *result.headword, table)) {
        err << kProgram << ": no inflection table for '" << printable(*result.headword) << "'\n";
        all_found = false;
      }
      if (!result.found()) table = InflectionTable{};
      if (cl.json) {
        out << table_json(lexicon, result, table);
      } else if (std::string text = table_text(lexicon, result, table, style); !text.empty()) {
        if (text_written) out << '\n';
        out << text;
        text_written = true;
      }
    } else if (cl.json) {
      out << look_up_json(lexicon, result);
    } else if (std::string text = look_up_text(lexicon, result, style); !text.empty()) {
      if (text_written) out << '\n';
      out << text;
      text_written = true;
    }
  };

  if (cl.from_stdin) {
    std::string line;
    while (out && std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      one(line);
      out.flush();
    }
  } else {
    for (const std::string& word : cl.words) {
      if (!out) break;
      one(word);
    }
  }
  out.flush();
  err.flush();
  if (!out) {
    err << kProgram << ": cannot write to standard output\n";
    return kExitTrouble;
  }
  if (in.bad()) {
    err << kProgram << ": cannot read standard input\n";
    return kExitTrouble;
  }
  return all_found ? kExitFound : kExitNotFound;
}

int command_line_main(const DataFiles& files, std::span<const std::string_view> args) {
  Result<CommandLine> parsed = parse_command_line(args);
  if (!parsed.ok()) {
    usage_error(parsed.error().message);
    return kExitTrouble;
  }
  const CommandLine& cl = *parsed;
  if (cl.mode == RunMode::Help) {
    std::cout << help_text() << std::flush;
    return std::cout ? kExitFound : kExitTrouble;
  }

  Result<Lexicon> lexicon = load_lexicon(files);
  if (!lexicon.ok()) {
    std::cerr << format_report(lexicon.error()) << std::flush;
    return kExitTrouble;
  }
  if (cl.mode == RunMode::Version) {
    std::cout << version_text(*lexicon) << std::flush;
    return std::cout ? kExitFound : kExitTrouble;
  }
  std::optional<EnglishIndex> english;
  if (cl.english) {
    Result<std::optional<EnglishIndex>> opened = load_english_index(files);
    if (!opened.ok()) {
      std::cerr << format_report(opened.error()) << std::flush;
      return kExitTrouble;
    }
    english = std::move(opened).value();
  }
  return run_look_ups(*lexicon, cl, std::cin, std::cout, std::cerr, stdout_style(),
                      english ? &*english : nullptr);
}

}  // namespace kvm

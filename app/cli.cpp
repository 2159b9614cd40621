#include "app/cli.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <ostream>

#include "app/key_help.h"
#include "app/study_list.h"
#include "core/analysis_view.h"
#include "core/layout_file.h"
#include "util/line_reader.h"
#include "util/utf8.h"

#ifndef KVM_VERSION
#error "KVM_VERSION must be defined by the build"
#endif

namespace kvm {

namespace {

constexpr std::string_view kProgram = "kvorrimelatuna";

constexpr std::string_view kUsage =
    "Usage: kvorrimelatuna\n"
    "       kvorrimelatuna [--english | --table] [--json] [--expand] [--] WORD...\n"
    "       kvorrimelatuna [--english | --table] [--json] [--expand] -\n"
    "       kvorrimelatuna --text [--count] [--json] [FILE...]\n"
    "       kvorrimelatuna --help | --version\n";

constexpr std::string_view kAbout =
    "A Finnish-English dictionary for the terminal. Without arguments it runs\n"
    "full screen. Given words, it prints for each the entry the full-screen\n"
    "program would show for it as a complete word, and exits; with '-' the\n"
    "words are the lines of standard input. A word gets an entry when it is a\n"
    "headword or an inflected form, also in another case or without the\n"
    "punctuation around it; any other word gets its analysis (a compound, a\n"
    "clitic, a word of phrases, an English word, other spellings), never the\n"
    "entry of a longer headword. The entry is compact: its glosses and the\n"
    "entries of the words its form-of glosses name; --expand prints the whole\n"
    "expansion tree of the entry pane. With --english the words are English,\n"
    "and it prints the Finnish headwords that English mode (ctrl+e) lists.\n"
    "With --table it prints the inflection table (ctrl+g) of each word's headword.\n"
    "With --text it reads running text (the files, or standard input) and\n"
    "prints a study list: one line per distinct word, in the order of first\n"
    "appearance, with four tab-separated fields: the word as written, its\n"
    "base, the form's name (where the data names it) and the base's first\n"
    "gloss; --count adds a fifth, the number of occurrences. A word without\n"
    "an answer has an empty base.\n";

constexpr std::string_view kExitStatus =
    "Exit status: 0 when every word got an entry, 1 when at least one did not\n"
    "(an analysis is no entry), 2 for a usage error or a failure. A study list\n"
    "exits with 0 once the whole text is read and listed, whatever its words got.\n";

// The licences in short; data/license.txt (ctrl+l) has them in full.
constexpr std::string_view kCopyright =
    "Copyright (c) 2026 the Kvorrimelatuna authors; the program's licence: MIT.\n"
    "The lexicon: the Wiktionary contributors through WikDict, CC BY-SA 3.0;\n"
    "its inflected forms confirmed with Voikko (GPL-2+). Full texts: ctrl+l.\n";

// The message quotes what the user typed: it is escaped, so that control
// characters in an argument never reach the terminal.
void usage_error(std::string_view message) {
  std::cerr << kProgram << ": " << printable(message) << "\nTry '" << kProgram
            << " --help' for more information.\n";
}

}  // namespace

std::string version_text(const LexiconCounts& counts) {
  return std::string(kProgram) + " " + KVM_VERSION + "\nlexicon: " +
         std::to_string(counts.headwords) + " headwords, " + std::to_string(counts.forms) +
         " inflected forms\n" + std::string(kCopyright);
}

std::string help_text() {
  std::string out(kUsage);
  out += "\n";
  out += kAbout;
  out += "\nOptions:\n";
  out += options_help();
  out += "\n";
  out += "Keys and mouse of the full-screen program:\n";
  out += key_help_text();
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

namespace {

// Colours follow the no-color.org convention: NO_COLOR set to anything but
// the empty text turns them off; so does a terminal that names no type or
// says it has none ("dumb").
TextStyle stdout_style() {
  TextStyle style;
  if (!::isatty(STDOUT_FILENO)) return style;
  const char* no_color = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  style.colour = (no_color == nullptr || no_color[0] == '\0') && term != nullptr &&
                 term[0] != '\0' && std::string_view(term) != "dumb";
  struct winsize ws {};
  style.width = ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 ? ws.ws_col : 80;
  return style;
}

// The text of --help or --version on standard output, and the exit status:
// a write that fails is reported as the look-ups report it.
int print(const std::string& text) {
  std::cout << text << std::flush;
  if (std::cout) return kExitFound;
  std::cerr << kProgram << ": cannot write to standard output\n";
  return kExitTrouble;
}

}  // namespace

int run_look_ups(const Lexicon& lexicon, const CommandLine& cl, LineReader& in,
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
  // One session for every word: its caches serve the next word.
  Session session = make_session(lexicon, english);
  session.complete_words = true;
  const bool compact = !cl.expand;
  // Look-ups read the data only as far as they need it: damage met on the
  // way ends the run as damage at start-up would, before the word's answer
  // (which it may have spoilt) is written.
  bool damaged = false;
  auto stop_if_damaged = [&] {
    if (std::optional<Error> damage = lexicon.damage()) {
      err << format_report(*damage);
      damaged = true;
    }
    return damaged;
  };
  auto one_english = [&](std::string_view word) {
    EnglishLookUp result;
    std::string note;
    if (!is_utf8(word)) {
      note = std::string(kProgram) + ": '" + printable(word) + "' is not valid UTF-8\n";
      result.query = std::string(word);
    } else {
      result = look_up_english(lexicon, *english, word);
      if (!result.found())
        note = std::string(kProgram) + ": no English word begins with '" + printable(word) + "'\n";
    }
    const std::string printed = cl.json ? english_look_up_json(result)
                                        : english_look_up_text(result, style);
    if (stop_if_damaged()) return;
    if (!note.empty()) all_found = false;
    err << note;
    if (cl.json) {
      out << printed;
    } else if (result.found()) {
      if (text_written) out << '\n';
      out << printed;
      text_written = true;
    }
  };
  auto one = [&](std::string_view word) {
    if (cl.english) return one_english(word);
    LookUp result;
    std::string note;
    if (!is_utf8(word)) {
      note = std::string(kProgram) + ": '" + printable(word) + "' is not valid UTF-8\n";
      result.query = std::string(word);
    } else {
      // Links only change how coloured text looks.
      result = look_up(session, word, compact, !cl.json && style.colour);
      const Analysis& a = result.analysis;
      if (!result.found() && shows_derived_analysis(a, word)) {
        // What the analysis derives is shown, but the word is still not one
        // of the lexicon's.
        note = std::string(kProgram) + ": '" + printable(word) + "' is not in the lexicon; " +
               printable(describe_analysis(lexicon, a, word).summary()) + "\n";
      } else if (!result.found()) {
        note = std::string(kProgram) + ": no entry for '" + printable(word) + "'\n";
      }
    }
    if (cl.table) {
      if (result.found() && !make_inflection_table(lexicon, *result.headword, table)) {
        note += std::string(kProgram) + ": no inflection table for '" +
                printable(*result.headword) + "'\n";
      }
      if (!result.found()) table = InflectionTable{};
    }
    const std::string printed =
        cl.table ? (cl.json ? table_json(lexicon, result, table, compact)
                            : table_text(lexicon, result, table, style))
                 : (cl.json ? look_up_json(lexicon, result, compact)
                            : look_up_text(lexicon, result, style, compact));
    if (stop_if_damaged()) return;
    if (!note.empty()) all_found = false;
    err << note;
    if (cl.json) {
      out << printed;
    } else if (!printed.empty()) {
      if (text_written) out << '\n';
      out << printed;
      text_written = true;
    }
  };

  std::optional<std::string> read_failure;
  if (cl.from_stdin) {
    while (out && !damaged) {
      const LineReader::Item item = in.next();
      if (const auto* line = std::get_if<LineReader::Line>(&item)) {
        if (line->text.empty()) continue;
        one(line->text);
        out.flush();
      } else if (std::holds_alternative<LineReader::TooLong>(item)) {
        err << kProgram << ": line " << in.line_number() << " is too long (more than "
            << kMaxLineBytes << " bytes)\n";
        all_found = false;
      } else if (std::holds_alternative<LineReader::NotText>(item)) {
        read_failure = "standard input is not text (a NUL byte in line " +
                       std::to_string(in.line_number()) + ")";
        break;
      } else if (const auto* failed = std::get_if<LineReader::Failed>(&item)) {
        read_failure = std::string("cannot read standard input: ") + std::strerror(failed->error);
        break;
      } else {
        break;
      }
    }
  } else {
    for (const std::string& word : cl.words) {
      if (!out || damaged) break;
      one(word);
    }
  }
  out.flush();
  err.flush();
  if (damaged) return kExitTrouble;
  if (!out) {
    err << kProgram << ": cannot write to standard output\n";
    return kExitTrouble;
  }
  if (read_failure) {
    err << kProgram << ": " << *read_failure << "\n";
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
  if (cl.mode == RunMode::Help) return print(help_text());
  if (cl.mode == RunMode::Version) {
    // The counts are the index files' own: no record is read for them.
    Result<LexiconCounts> counts = lexicon_counts(files);
    if (!counts.ok()) {
      std::cerr << format_report(counts.error()) << std::flush;
      return kExitTrouble;
    }
    return print(version_text(*counts));
  }

  // What the words need is read when they need it (LoadDepth::OnDemand).
  Result<Lexicon> lexicon = load_lexicon(files, LoadDepth::OnDemand);
  if (!lexicon.ok()) {
    std::cerr << format_report(lexicon.error()) << std::flush;
    return kExitTrouble;
  }
  if (cl.mode == RunMode::StudyList) {
    LineReader text(STDIN_FILENO, kMaxTextLineBytes);
    return run_study_list(*lexicon, cl, text, std::cout, std::cerr);
  }
  // Opening the English index reads its header and nothing else. Finnish
  // look-ups use it for English words in Finnish text; without it they do
  // without that analysis.
  std::optional<EnglishIndex> english;
  if (Result<std::optional<EnglishIndex>> opened = load_english_index(files); opened.ok()) {
    english = std::move(opened).value();
  } else if (cl.english) {
    std::cerr << format_report(opened.error()) << std::flush;
    return kExitTrouble;
  }
  LineReader in(STDIN_FILENO, kMaxLineBytes);
  return run_look_ups(*lexicon, cl, in, std::cout, std::cerr, stdout_style(),
                      english ? &*english : nullptr);
}

}  // namespace kvm

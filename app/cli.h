// Command-line use: looking words up from scripts, editors and pipes (text or
// JSON Lines on standard output, a note on standard error for each word
// without an entry), the help and the version. None of it touches the
// terminal's modes; the full-screen program is app/entry's.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "core/inflection_table.h"
#include "core/morphology.h"
#include "data/embedded.h"
#include "search/english.h"
#include "search/lookup.h"
#include "tui/style.h"
#include "util/line_reader.h"

namespace kvm {

// Exit statuses of command-line use.
inline constexpr int kExitFound = 0;     // every word got an entry
inline constexpr int kExitNotFound = 1;  // at least one word did not
inline constexpr int kExitTrouble = 2;   // a usage error, or the program failed

// How text output looks: colours and attributes only for a terminal, and
// wrapped to its width; otherwise plain and unwrapped, one line per gloss.
struct TextStyle {
  static constexpr uint16_t kNoWrap = UINT16_MAX;
  bool colour = false;
  uint16_t width = kNoWrap;
};

// The entry of one look-up as the entry pane lays it out (headword, groups,
// glosses, the expansions of the look-up indented beneath), preceded by a
// line naming what the query is as an inflected form of other words when it
// is one ("taloissa: inessive plural of talo", form_line). A
// word the lexicon lacks gives its analysis as the entry pane shows it (the
// folded spelling's entry under "talossa (as typed: Talossa)", or the word
// marked "(not in the lexicon)" with "compound: kohde + valikko", a line
// per part and the parts' entries, without what those mention when
// `compact`). Each line ends in a newline; a look-up with neither gives no
// text.
std::string look_up_text(const Lexicon& lexicon, const LookUp& look_up, const TextStyle& style,
                         bool compact = false);

// One JSON object on one line, ending in a newline. The fields, always
// present and in this order: "query", "headword" (null when not found),
// "bases", "forms" ({"base", "tags"}: what the query is as a form of each of
// its bases, itself included, "tags" the names of the tags, empty without a
// tags file), "groups" ({"pos", "glosses"}), "expansions" (those of the
// look-up: {"gloss", "phrase", "base", "groups", "expansions"}, the nested
// ones with "group" in place of "gloss" and without "expansions"),
// "analysis" (null, or {"kind", "word", "folded", "parts" ({"text",
// "target"}), "spellings", "nearest", "summary", "lines", "expansions"} for
// a word the lexicon lacks; its expansions without nested ones when
// `compact`). Bytes of the query that are not UTF-8 appear as U+FFFD.
std::string look_up_json(const Lexicon& lexicon, const LookUp& look_up, bool compact = false);

// The inflection table of a look-up's headword as the entry pane shows it
// (core/table_view.h), after the line naming the word as a form when it is
// one; no text without a table.
std::string table_text(const Lexicon& lexicon, const LookUp& look_up, const InflectionTable& table,
                       const TextStyle& style);

// look_up_json with a last field "table": null without a table, else
// {"headword", "sections"}, each section {"title", "columns", "rows"}, each
// row {"label", "cells"}, each cell the list of its forms (a row with one
// cell in a section of several columns spans them).
std::string table_json(const Lexicon& lexicon, const LookUp& look_up, const InflectionTable& table,
                       bool compact = false);

// The Finnish headwords of an English look-up as English mode lists them:
// the key the word selects, an empty line, then one line per headword, best
// first, with the gloss the key came from ("rautatieasema  railway station"; on a
// terminal the gloss wraps behind the headword). A look-up without a key
// gives no text.
std::string english_look_up_text(const EnglishLookUp& look_up, const TextStyle& style);

// One JSON object on one line, ending in a newline, with the fields "query",
// "key" (null when no key begins with the query) and "headwords" (objects
// with "headword" and "gloss", best first).
std::string english_look_up_json(const EnglishLookUp& look_up);

// `text` with control characters (C0, DEL and C1) and bytes that are not
// UTF-8 written as \xNN, safe to print in a message.
std::string printable(std::string_view text);

// The longest line of standard input that is looked up as a word; a longer
// one is noted as too long and counts as a word without an entry.
inline constexpr size_t kMaxLineBytes = 4096;

// Looks up cl.words, or the non-empty lines of `in` when cl.from_stdin (one
// word a line, a carriage return before the line feed dropped), writing to
// `out` and the notes to `err`. Output is flushed after every word read
// from `in`, so that a program talking through a pipe gets each answer at
// once. A line that is too long is a note ("line N is too long"); input
// that is not text (a NUL byte) or cannot be read ends the run with a
// failure ("standard input is not text", "cannot read standard input").
// With cl.english the words are looked up in `english` (a run without it is
// a failure); with cl.table each word gives the table of its headword (a run
// on a lexicon without tags is a failure, a word without a table is not
// found). Returns the exit status.
int run_look_ups(const Lexicon& lexicon, const CommandLine& cl, LineReader& in,
                 std::ostream& out, std::ostream& err, const TextStyle& style,
                 const EnglishIndex* english = nullptr);

// The text of --help: usage, options, the key table (key_help), the layout
// file, the exit statuses.
std::string help_text();

// The text of --version: the version, the lexicon's counts, and the
// copyright and licences of the program and its data.
std::string version_text(const LexiconCounts& counts);

// The whole of command-line use for the arguments after the program name
// (at least one): parse, load the lexicon when needed, run, and return the
// exit status. Reads the standard streams; whether standard output is a
// terminal, `NO_COLOR` and `TERM` decide the TextStyle.
int command_line_main(const DataFiles& files, std::span<const std::string_view> args);

}  // namespace kvm

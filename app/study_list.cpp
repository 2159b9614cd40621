/*
 * Turns running text into a list of distinct words, one output line each. run_study_list takes
 * each source line by line and feeds it to a word splitter, whose callback passes each word to
 * StudyList::add. Without counts the callback prints new words itself; with counts, printing waits
 * until the last source is done. One StudyList serves all sources, so a word met in two files gets
 * one row. Problems with a source are noted on err and remembered for the exit status, while later
 * sources are still read.
 */
#include "app/study_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/cli.h"
#include "util/lower_case.h"

namespace kvm {

namespace {

constexpr std::string_view kProgram = "kvorrimelatuna";
// Replaces one character with one space, so "a\tb" becomes "a b" and a field cannot add a column
// or a row.
void append_field(std::string& out, std::string_view field) {
  for (char c : field) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
}

}  // namespace

// The index stores a row's position, so the new row must be pushed straight after the insertion.
// With an empty list, "Talo" gets row 0 and count 1 and returns true; "talo" then finds row 0,
// raises the count to 2 and returns false.
bool StudyList::add(std::string_view word) {
  lower_case_into(word, key_);
  auto [it, fresh] = index_.try_emplace(key_, rows_.size());
  if (fresh) rows_.push_back(Row{read_word(*lexicon_, word), 0});
  ++rows_[it->second].count;
  return fresh;
}

std::string study_row_tsv(const StudyList::Row& row, bool with_count) {
  const WordReading& r = row.reading;
  std::string out;
  append_field(out, r.word);
  for (const std::string* field : {&r.base, &r.form, &r.gloss}) {
    out += '\t';
    append_field(out, *field);
  }
  if (with_count) out += "\t" + std::to_string(row.count);
  out += '\n';
  return out;
}

std::string study_row_json(const StudyList::Row& row, bool with_count) {
  const WordReading& r = row.reading;
  nlohmann::ordered_json j;
  j["word"] = r.word;
  j["base"] = r.base;
  j["form"] = r.form;
  j["gloss"] = r.gloss;
  if (with_count) j["count"] = row.count;
  // With the replace handler, invalid UTF-8 becomes U+FFFD; the default handler would throw.
  // Indent -1 keeps the object on one line.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

int run_study_list(const Lexicon& lexicon, const CommandLine& cl, LineReader& in,
                   std::ostream& out, std::ostream& err) {
  StudyList list(lexicon);
  auto line_of = [&](const StudyList::Row& row) {
    return cl.json ? study_row_json(row, cl.count) : study_row_tsv(row, cl.count);
  };
  // Without counts a word's line can go out as soon as it first appears.
  auto word = [&](std::string_view w) {
    // A fresh word's row was just pushed, so it is the last one.
    if (list.add(w) && !cl.count) out << line_of(list.rows().back());
  };
  bool trouble = false;
  auto read_text = [&](LineReader& text, const std::string& name) {
    TextWords words;
    while (out) {
      const LineReader::Item item = text.next();
      if (const auto* line = std::get_if<LineReader::Line>(&item)) {
        words.feed(line->text, word);
        words.feed("\n", word);  // a line's end ends its last word
        // Flushing per line shows results while input is still arriving, and lets a failed write
        // end the loop.
        out.flush();
      } else if (std::holds_alternative<LineReader::TooLong>(item)) {
        err << kProgram << ": " << name << ": line " << text.line_number()
            << " is longer than " << kMaxTextLineBytes << " bytes; skipped\n";
        // Only this line is lost; reading goes on with the next, unlike the cases below that give
        // up the source.
        trouble = true;
      } else if (std::holds_alternative<LineReader::NotText>(item)) {
        err << kProgram << ": " << name << " is not text (a NUL byte in line "
            << text.line_number() << ")\n";
        trouble = true;
        break;
      } else if (const auto* failed = std::get_if<LineReader::Failed>(&item)) {
        err << kProgram << ": cannot read " << name << ": " << std::strerror(failed->error)
            << "\n";
        trouble = true;
        break;
      } else {
        break;
      }
    }
    // Runs after an early stop too, so a word still pending at the end is not dropped.
    words.finish(word);
    // Skipped bytes are only noted and leave the exit status alone.
    if (words.invalid_bytes() > 0)
      err << kProgram << ": " << name << ": skipped " << words.invalid_bytes()
          << (words.invalid_bytes() == 1 ? " byte" : " bytes") << " that are not UTF-8\n";
  };

  if (cl.words.empty()) read_text(in, "standard input");
  for (const std::string& file : cl.words) {
    if (!out) break;
    if (file == "-") {
      read_text(in, "standard input");
      continue;
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      err << kProgram << ": cannot open '" << printable(file) << "': " << std::strerror(errno)
          << "\n";
      trouble = true;
      continue;
    }
    LineReader text(fd, kMaxTextLineBytes);
    read_text(text, "'" + printable(file) + "'");
    ::close(fd);
  }
  if (cl.count)
    for (const StudyList::Row& row : list.rows()) out << line_of(row);
  out.flush();
  // Checked after the flush, since buffered output may fail only then.
  if (!out) {
    err << kProgram << ": cannot write to standard output\n";
    return kExitTrouble;
  }
  return trouble ? kExitTrouble : kExitFound;
}

}  // namespace kvm

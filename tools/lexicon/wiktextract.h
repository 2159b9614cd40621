// Reader of a wiktextract (kaikki.org) JSON Lines extract of Finnish: one
// object per line with "word", "pos", "senses" (each with "glosses" and
// perhaps "form_of") and "forms" (each with "form" and "tags"). Turns each
// line into glosses for the headword table and candidate forms; the
// morphology still has to confirm every form.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/lexicon/glosses.h"
#include "util/error.h"

namespace kvm::tools {

struct WiktextractEntry {
  std::string word;
  std::optional<size_t> pos;         // absent when the pos has no counterpart
  std::vector<std::string> glosses;  // one per sense: its most specific gloss
  std::vector<std::string> forms;    // inflected forms of the word
  std::vector<std::string> form_of;  // words this one is a form of
  bool operator==(const WiktextractEntry&) const = default;
};

// Parses one line. Pseudo-forms are skipped: forms tagged "table-tags",
// "class" or "inflection-template", the form "-", and forms equal to the
// word. Entries of another language ("lang_code" other than "fi") yield
// absent. Errors: "bad json: ...", "no word".
Result<std::optional<WiktextractEntry>> parse_wiktextract_line(std::string_view line);

struct WiktextractStats {
  size_t lines = 0;
  size_t entries = 0;      // entries added to the table
  size_t unknown_pos = 0;  // entries skipped for their part of speech
  size_t forms = 0;        // candidate forms collected
};

// Reads a whole extract (plain or gzipped): glosses go into `table` and every
// form, form-of target and word goes into `candidates` (repeats are left for
// the caller). Error: "{path} line {n}" around the line's error.
Status read_wiktextract(const std::filesystem::path& path, HeadwordTable& table,
                        std::vector<std::string>& candidates, WiktextractStats& stats);

}  // namespace kvm::tools

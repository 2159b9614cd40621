// The inflection table of a headword, as facts: its forms from the tags
// file (Lexicon::forms_of: the headword's own forms, no walk over the form
// index), put into the cells of a table by their tags. Nouns, adjectives,
// pronouns and numerals get the cases by number, with the accusative and
// the comitative where the forms have them, the possessive forms on one row,
// and the degrees of comparison; verbs get the finite forms of the five
// moods and tenses by person (affirmative and connegative), the infinitives
// and the participles. What the table looks like is core/table_view.h's.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/morphology.h"
#include "format/tags.h"

namespace kvm {

// The forms of one cell: a range of InflectionTable::cell_forms.
struct TableCell {
  uint32_t begin = 0, end = 0;
  bool empty() const { return begin == end; }
};

// A row: its label and one cell per column of its section; a row of one
// cell in a section of several columns spans them all (the possessive
// forms).
struct TableRow {
  std::string_view label;
  std::vector<TableCell> cells;
};

// A part of the table with its own columns: "cases" (singular, plural),
// "present indicative" (affirmative, connegative), "infinitives" (one
// column without a header)...
struct TableSection {
  std::string_view title;
  std::vector<std::string_view> columns;  // headers; empty texts for none
  std::vector<TableRow> rows;
};

struct InflectionTable {
  std::string headword;
  HeadwordForms forms;              // the headword's forms and their tags
  std::vector<uint32_t> cell_forms;  // form numbers of the cells, cell by cell
  std::vector<TableSection> sections;

  bool empty() const { return sections.empty(); }
  // The forms of a cell, likeliest first (the paradigm's order), each once.
  std::span<const uint32_t> cell(TableCell c) const {
    return std::span<const uint32_t>(cell_forms).subspan(c.begin, c.end - c.begin);
  }
  std::string_view form(uint32_t i) const { return forms.form(i); }
};

// Fills `out` with the table of `headword`, reusing its buffers. False, with
// `out` empty but for the headword, when the lexicon has no tags file, the
// text is no headword, or it has no forms that a table shows.
//
// The cells, by tag:
// - cases, for a word with a nominative: the case and number of a form with
//   no possessive suffix, degree, participle, infinitive or mood; rows for
//   the accusative and the
//   comitative only where a form has them; the comitative cell falls back
//   to the forms with the third-person suffix ("taloineen") when the form
//   without one is missing. "possessive": the nominative singular with
//   each suffix, first-person singular to third person.
// - comparison: the nominative singular of the comparative and the
//   superlative, and the adverb.
// - the five moods and tenses (present and past indicative, conditional,
//   imperative, potential): rows for the six persons and the passive,
//   columns affirmative and connegative; the connegative has no person, so
//   every active row shows the mood's connegative (the imperative's second
//   person singular that of the present indicative, "älä ole" as "en ole").
//   A connegative column without a form is left out.
// - infinitives: first (and long first, with the third-person suffix),
//   second inessive and instructive, third inessive to instructive, fourth
//   nominative and partitive, fifth (with the third-person suffix).
// - participles: the nominative singular of each.
bool make_inflection_table(const Lexicon& lexicon, std::string_view headword,
                           InflectionTable& out);

}  // namespace kvm

// Tidying of the translation lines of the WikDict dictionaries: the Finnish
// terms that an eng-fin line names, and the English text of a fin-eng line.
// Pure text functions; which term becomes a headword is decided elsewhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvm::tools {

// Splits a translation line at the commas that separate its items (not at
// commas inside parentheses or wiki links), trimming each item.
std::vector<std::string_view> split_items(std::string_view line);

// One Finnish term as a headword, or absent when the item is not a usable
// term. Wiki links "[[target|shown]]" keep their shown text, parenthesised
// optional words standing apart ("heittää (maahan)") are dropped, and spaces
// are collapsed. Rejected: items without a letter (numbering such as "5."),
// grammar notes ("+ genitive", "..."), markup left over from the source
// ("{{", "]]", "#", "|", "=", quotes), unbalanced parentheses, slashes at
// either end, and pronunciation symbols.
std::optional<std::string> clean_finnish_term(std::string_view item);

// What an eng-fin translation line (the Finnish side of one sense of the
// English headword) yields: its Finnish terms, cleaned, in line order,
// without repeats; or nothing at all when the side is an explanation or a
// fragment of a sentence rather than a list of terms.
struct FinnishSide {
  std::vector<std::string> terms;
  size_t items = 0;        // comma-separated items of the line
  bool rejected = false;   // the whole side is no term
};

// A side is rejected whole when it explains rather than translates: a
// clause ("se, että ...", "henkilö, joka ...", a part after a comma opening
// with "että" or a relative pronoun, a side opening with a relative clause),
// grammar placeholders ("jk", "jtk", "jnk"), or an ellipsis or "}}" left
// over from the source. Commas split it into terms only when every part is
// a plausible term: a lone conjunction ("että", "kun", "ja") beside a longer
// part, under an English phrase that is no conjunction, marks the comma as
// a sentence's. A side that mirrors the English headword's commas ("kaksi
// olutta, kiitos"; "verta, hikeä ja kyyneleitä") is one term. A proverb's
// side is split only into parts that read as sentences of their own, and
// rejected otherwise. A part with far more words than the English headword
// is an explanation and is dropped; a function word beside other terms under
// an English phrase of three words or more (no conjunction) is too. `pos` is the English
// entry's part of speech (an index into kPosNames).
FinnishSide finnish_side(std::string_view line, std::string_view english, size_t pos);

// The terms of finnish_side() for a noun, for callers that need nothing else.
std::vector<std::string> finnish_terms(std::string_view line, std::string_view english = {});

// Whether a word is one of the Finnish function words (pronouns,
// conjunctions, the forms of "olla" and "ei", common particles) that a
// fragment must never make a headword of.
bool is_function_word(std::string_view word);

// A fin-eng translation line as gloss text: wiki anchors such as
// "albuminuria#Englanti" lose their "#..." part, items left empty and
// repeats of an earlier item ("cage#Englanti, cage") are dropped; the rest is
// joined again with ", ". May return the empty text.
std::string clean_english_translation(std::string_view line);

}  // namespace kvm::tools

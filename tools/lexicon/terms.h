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

// The Finnish terms of an eng-fin translation line, cleaned, in line order,
// without repeats.
std::vector<std::string> finnish_terms(std::string_view line);

// A fin-eng translation line as gloss text: wiki anchors such as
// "albuminuria#Englanti" lose their "#..." part and items left empty are
// dropped; the rest is joined again with ", ". May return the empty text.
std::string clean_english_translation(std::string_view line);

}  // namespace kvm::tools

// The names of inflected forms as the entry pane and the command line show
// them: the line that says what a form is of its bases ("taloissa:
// inessive plural of talo"). Words only: the tags come from the lexicon's
// tags file (core/morphology.h), their texts from format/inflection_tag.h.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/morphology.h"

namespace kvm {

// What `form` is of each of `bases`, in their order: "form: " and, for each
// base with tags, forms_of_text ("inessive plural of talo"), the phrases
// joined by "; ", then the bases without tags as "inflected form of A, B".
// Without a tags file every base is of the last kind ("taloissa: inflected
// form of talo"). Empty without bases.
std::string form_line(const Lexicon& lexicon, std::string_view form,
                      std::span<const std::string_view> bases);

// The line of the entry pane for a headword reached through `form`: the
// form's bases other than the form itself, `shown` first, through
// form_line. Empty when the lexicon has no tags file (the pane then shows
// no such line), when `form` is `shown` itself, or when it has no other
// base with tags.
std::string shown_form_line(const Lexicon& lexicon, std::string_view form, std::string_view shown);

}  // namespace kvm

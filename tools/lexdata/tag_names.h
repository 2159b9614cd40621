// The tags that the data build gives forms, and the way back from their
// texts: the TSV source format names a form's tags in the words tag_text
// prints ("inessive plural", "present indicative connegative"), and
// kvm-build turns them into tags again. The texts are those of
// format/inflection_tag.h, so the two never drift apart. Build-time only.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "format/inflection_tag.h"

namespace kvm::lexdata {

// Every tag the data build can give a form, in the shapes reading_tags
// makes them (tools/lexicon/tagging.h): finite forms with a person and a
// number, or passive, or connegative; infinitives with their case and, for
// the fourth and fifth, a number; nominal forms with a case and a number,
// a degree, a participle and a possessive suffix; the adverb; the empty
// tag. No two have the same tag_text.
const std::vector<InflectionTag>& known_tags();

// The known tag whose tag_text is `text` (the empty text: the empty tag);
// absent for any other text.
std::optional<InflectionTag> tag_of_text(std::string_view text);

}  // namespace kvm::lexdata

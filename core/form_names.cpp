/*
 * Builds the text line that relates an inflected form to its bases. shown_form_line picks and
 * orders the bases, then hands them to form_line, which writes the tagged phrases as it goes and
 * holds the untagged bases back for one closing phrase.
 */
#include "core/form_names.h"

#include <vector>

namespace kvm {

std::string form_line(const Lexicon& lexicon, std::string_view form,
                      std::span<const std::string_view> bases) {
  if (bases.empty()) return {};
  std::string out(form);
  out += ": ";
  std::string untagged;
  bool phrase = false;
  for (std::string_view base : bases) {
    const std::vector<InflectionTag> tags = lexicon.tags_of(form, base).to_vector();
    if (tags.empty()) {
      untagged += untagged.empty() ? "inflected form of " : ", ";
      untagged += base;
      continue;
    }
    if (phrase) out += "; ";
    out += forms_of_text(tags, base);
    phrase = true;
  }
  if (!untagged.empty()) {
    if (phrase) out += "; ";
    out += untagged;
  }
  return out;
}

std::string shown_form_line(const Lexicon& lexicon, std::string_view form, std::string_view shown) {
  if (!lexicon.has_tags() || form.empty() || form == shown) return {};
  std::vector<std::string_view> bases;
  bool has_shown = false, tagged = false;
  for (std::string_view base : lexicon.bases_of(form)) {
    if (base == form) continue;
    if (base == shown) has_shown = true;
    else bases.push_back(base);
    // One tagged base is enough for a line; untagged ones then still appear, in form_line's
    // closing phrase. A tagged `shown` counts too.
    tagged = tagged || !lexicon.tags_of(form, base).empty();
  }
  if (!tagged) return {};
  if (has_shown) bases.insert(bases.begin(), shown);
  return form_line(lexicon, form, bases);
}

}  // namespace kvm

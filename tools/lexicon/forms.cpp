/*
 * Pairs word forms with the headwords that their analyses confirm. confirm_forms analyses the
 * candidates and lets confirmed_bases filter the result; it only appends, so normalise_pairs must
 * run before code that expects sorted, distinct pairs, such as by_form.
 */
#include "tools/lexicon/forms.h"

#include <algorithm>

#include "util/utf8.h"

namespace kvm::tools {

namespace {

// Upper case among the letters Finnish text meets (Latin, Latin-1, Latin
// Extended-A, Greek and Cyrillic capitals); everything else counts as lower.
bool is_capital(char32_t c) {
  if (c >= 'A' && c <= 'Z') return true;
  // 0xD7 is the multiplication sign, which sits among the Latin-1 capitals.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return true;
  if (c >= 0x100 && c <= 0x17F) return c % 2 == 0 && c != 0x138;
  if (c >= 0x391 && c <= 0x3AB) return true;
  if (c >= 0x400 && c <= 0x42F) return true;
  return false;
}

bool starts_capital(std::string_view s) {
  // Empty or malformed text counts as not capital, and is ruled out before next_char decodes it.
  if (s.empty() || !is_utf8(s)) return false;
  size_t pos = 0;
  return is_capital(next_char(s, pos));
}

}  // namespace

bool same_initial_case(std::string_view a, std::string_view b) {
  return starts_capital(a) == starts_capital(b);
}

std::vector<uint32_t> confirmed_bases(std::string_view form,
                                      const std::vector<Analysis>& analyses,
                                      const HeadwordIds& headwords) {
  std::vector<uint32_t> ids;
  auto consider = [&](const std::string& base) {
    // The case test keeps a capitalised name from being paired with a lower-case word, and the
    // reverse.
    if (base.empty() || !same_initial_case(form, base)) return;
    auto it = headwords.find(base);
    if (it != headwords.end()) ids.push_back(it->second);
  };
  for (const Analysis& a : analyses) {
    if (a.clitic) continue;
    consider(a.baseform);
    consider(a.participle_of);
  }
  // unique() drops only neighbours, hence the sort: 7, 3, 7 becomes 3, 7.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

void confirm_forms(Analyser& analyser, const std::vector<std::string>& candidates,
                   const HeadwordIds& headwords, std::vector<FormPair>& out) {
  for (const std::string& form : candidates)
    for (uint32_t id : confirmed_bases(form, analyser.analyse(form), headwords))
      out.push_back({form, id});
}

void normalise_pairs(std::vector<FormPair>& pairs) {
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
}

}  // namespace kvm::tools

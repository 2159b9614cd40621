/*
 * Finds headwords and inflected forms inside gloss text by a greedy scan from left to right: at
 * each word it tries windows of five words down to one and resumes after the window it takes.
 * expand_scan turns hits into nested entries and link_gloss turns them into byte spans; both get
 * windows from scan_windows and candidates from GlossLookup, which remembers its answers.
 * Expansion also grows a seen set, so an entry's glosses must be expanded in order.
 * EntryExpansions runs both scans on demand, ExpansionCache keeps its results for recent
 * headwords, and compact_expansions picks the targets of form-of glosses out of a computed tree.
 */
#include "core/expand.h"

#include <algorithm>
#include <iterator>

#include "util/utf8.h"

namespace kvm {

namespace {

// Also the size of the per-window arrays, and so the number of prefixes looked up at each scan
// step.
constexpr size_t kMaxWindow = 5;
constexpr size_t kMinPhraseChars = 2;
constexpr size_t kMaxExpansionsPerGloss = 3;
// Counts a phrase's first candidates in order, empty ones included, so an empty candidate uses up
// a place.
constexpr size_t kCandidatesPerPhrase = 2;
// Expansions made at this depth get no children.
constexpr int kDeepestLevel = 2;

size_t leading_trim(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && is_trimmed_punctuation(s[n])) ++n;
  return n;
}

// Text made only of punctuation is counted whole here and in leading_trim, so callers cut the
// front first and measure what is left. Otherwise the bytes of "..." would be taken off twice.
size_t trailing_trim(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && is_trimmed_punctuation(s[s.size() - 1 - n])) ++n;
  return n;
}

// How many bytes trimming removed from the outer ends of a window's phrase;
// link spans leave them out.
struct Trim {
  size_t front = 0;
  size_t back = 0;
};

// Writes the phrase of `window` into `out` (reused across windows so that the
// scan of a gloss does not allocate per window).
Trim build_phrase(std::span<const GlossWord> window, std::string& out) {
  out.clear();
  Trim trim;
  if (window.empty()) return trim;
  if (window.size() == 1) {
    std::string_view w = window.front().text;
    trim.front = leading_trim(w);
    w.remove_prefix(trim.front);
    trim.back = trailing_trim(w);
    w.remove_suffix(trim.back);
    out.append(w);
    return trim;
  }
  // Only the outer ends are trimmed; punctuation between the words stays. The words "(a)," and
  // "b." give "a), b", with one byte trimmed at each end.
  for (size_t i = 0; i < window.size(); ++i) {
    std::string_view w = window[i].text;
    if (i == 0) {
      trim.front = leading_trim(w);
      w.remove_prefix(trim.front);
    } else {
      out.push_back(' ');
    }
    if (i + 1 == window.size()) {
      trim.back = trailing_trim(w);
      w.remove_suffix(trim.back);
    }
    out.append(w);
  }
  return trim;
}

// Bytes and characters differ outside ASCII: "ä" is two bytes but one character, so it passes the
// first test and is still too short by the second.
bool too_short(std::string_view phrase) {
  static_assert(kMinPhraseChars == 2);
  // More than four bytes are always two characters or more.
  return phrase.size() < kMinPhraseChars ||
         (phrase.size() <= 4 && char_count(phrase) < kMinPhraseChars);
}

// The words of a gloss into `words` (as gloss_words), reusing its room.
void split_words(std::string_view gloss, std::vector<GlossWord>& words);

// The windows that start at one word, k = 1 to count words long: their
// phrases, trims, and what the headword and form indexes hold for them.
// Every shorter window's phrase is a prefix of the longest one's (trimming
// only takes bytes off its last word's end), so the phrases are views into
// the longest, and one walk of each index along it answers for all.
struct Windows {
  size_t count = 0;
  std::string longest;
  std::string_view phrase[kMaxWindow + 1];  // by k; [0] unused
  Trim trim[kMaxWindow + 1];
  std::optional<uint64_t> headword[kMaxWindow + 1];
  std::optional<uint64_t> form[kMaxWindow + 1];
};

// Needs d < words.size(), or the subtraction below wraps around. For the words "(railway" and
// "station)" the front trim is 1 and the ends are 7 and 16; the closing parenthesis comes off the
// second, so the lengths are 7 and 15 and the phrases "railway" and "railway station".
void scan_windows(std::span<const GlossWord> words, size_t d, const Lexicon& lexicon,
                  Windows& w) {
  const size_t n = std::min(kMaxWindow, words.size() - d);
  w.count = n;
  // The longest phrase, as build_phrase makes it, and where each word ends
  // in it (before the trimming of its end).
  const std::string_view first = words[d].text;
  const size_t front = leading_trim(first);
  const std::string_view first_trimmed = first.substr(front);
  size_t ends[kMaxWindow];
  w.longest.clear();
  for (size_t i = 0; i < n; ++i) {
    std::string_view t = i == 0 ? first_trimmed : words[d + i].text;
    if (i > 0) w.longest.push_back(' ');
    w.longest.append(t);
    ends[i] = w.longest.size();
  }
  size_t lengths[kMaxWindow];
  for (size_t k = 1; k <= n; ++k) {
    // Window k ends with word k - 1, trimmed at its end (the first word
    // after its front was).
    const size_t back = trailing_trim(k == 1 ? first_trimmed : words[d + k - 1].text);
    // The lengths rise strictly with k: even when word k is all punctuation, the space before it
    // still counts, which puts the length past the end of the previous word.
    lengths[k - 1] = ends[k - 1] - back;
    w.trim[k] = Trim{front, back};
  }
  // Cut before the views are taken, since they point into this string. They hold only until the
  // next scan_windows call on the same object or until the string is moved away.
  w.longest.resize(lengths[n - 1]);
  for (size_t k = 1; k <= n; ++k)
    w.phrase[k] = std::string_view(w.longest).substr(0, lengths[k - 1]);
  std::optional<uint64_t> hv[kMaxWindow], fv[kMaxWindow];
  lexicon.glosses.index.get_prefixes(as_bytes(w.longest), std::span(lengths, n),
                                     std::span(hv, n));
  lexicon.inflections.forms.get_prefixes(as_bytes(w.longest), std::span(lengths, n),
                                         std::span(fv, n));
  for (size_t k = 1; k <= n; ++k) {
    w.headword[k] = hv[k - 1];
    w.form[k] = fv[k - 1];
  }
}

// The members of a seen set that neither index holds (texts a caller put
// there). Everything the scans add is a key of one of the indexes, so a
// phrase that neither holds can be in the set only as one of these, and the
// scans need not search the set for it.
std::vector<std::string> non_keys(const SeenSet& seen, const Lexicon& lexicon) {
  // Scans search this list linearly, which stays cheap because a set seeded with one headword
  // gives at most one item.
  std::vector<std::string> out;
  for (const std::string& m : seen)
    if (!lexicon.glosses.index.get(m) && !lexicon.inflections.forms.get(m)) out.push_back(m);
  return out;
}

std::vector<Expansion> expand_scan(std::string_view gloss, int depth, SeenSet& seen,
                                   std::span<const std::string> non_key_seen,
                                   GlossLookup& lookup);

}  // namespace

// The returned words are views into the gloss, so its text has to outlive them.
std::vector<GlossWord> gloss_words(std::string_view gloss) {
  std::vector<GlossWord> words;
  split_words(gloss, words);
  return words;
}

namespace {

// Offsets are half-open byte positions, and runs of white space make no empty words: "a  bc" gives
// "a" at 0 to 1 and "bc" at 3 to 5.
void split_words(std::string_view gloss, std::vector<GlossWord>& words) {
  words.clear();
  size_t pos = 0;
  size_t word_start = 0;
  bool in_word = false;
  while (pos < gloss.size()) {
    // Kept because reading the character moves pos past it, while a word starts or ends where the
    // character begins.
    size_t at = pos;
    const auto b = static_cast<uint8_t>(gloss[pos]);
    bool space;
    if (b < 0x80) {  // most of every gloss: no decoding needed
      ++pos;
      space = b == ' ' || (b >= 0x09 && b <= 0x0D);
    } else {
      space = is_unicode_space(next_char(gloss, pos));
    }
    if (space && in_word) {
      words.push_back({gloss.substr(word_start, at - word_start),
                       static_cast<uint32_t>(word_start),
                       static_cast<uint32_t>(at)});
      in_word = false;
    } else if (!space && !in_word) {
      word_start = at;
      in_word = true;
    }
  }
  // A word that reaches the end of the gloss has no white space after it to close it in the loop.
  if (in_word) {
    words.push_back({gloss.substr(word_start), static_cast<uint32_t>(word_start),
                     static_cast<uint32_t>(gloss.size())});
  }
}

}  // namespace

// Hyphen and slash are deliberately absent: "-maan" is a suffix headword and
// "genitive/accusative" stays one word.
bool is_trimmed_punctuation(char c) {
  // All of these are ASCII, while every byte of a multi-byte UTF-8 character is 0x80 or above, so
  // trimming byte by byte never splits a character.
  switch (c) {
    case '.': case ',': case ';': case ':': case '!': case '?':
    case '"': case '\'': case '(': case ')': case '[': case ']':
      return true;
    default:
      return false;
  }
}

std::string_view trim_punctuation(std::string_view text) {
  text.remove_prefix(leading_trim(text));
  text.remove_suffix(trailing_trim(text));
  return text;
}

std::string_view english_part(std::string_view gloss) {
  static constexpr std::string_view kDefinitions = " \xE2\x80\x94 ";  // " — "
  // The first dash with a space on each side decides, so any later one goes with the part cut off.
  // The result is a view into the gloss.
  const size_t dash = gloss.find(kDefinitions);
  return dash == std::string_view::npos ? gloss : gloss.substr(0, dash);
}

std::optional<std::string_view> form_of_word(std::string_view gloss) {
  static constexpr std::string_view kOf = " of ";
  // The last " of " counts, so "genitive of plural of talo" names "talo".
  const size_t at = gloss.rfind(kOf);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view word = trim_punctuation(gloss.substr(at + kOf.size()));
  // Outer parentheses are already trimmed, so "of (talo)" still gives "talo", but "of (rare) talo"
  // leaves "rare) talo" and is refused.
  if (word.empty() || word.find_first_of("()") != std::string_view::npos) return std::nullopt;
  return word;
}

std::string gloss_phrase(std::span<const GlossWord> window) {
  std::string out;
  build_phrase(window, out);
  return out;
}

std::vector<Candidate> phrase_candidates(const Lexicon& lexicon,
                                         std::string_view phrase) {
  GlossLookup lookup(lexicon);
  // The two calls give one range: whichever runs first stores the vector in phrases_ and the other
  // finds it there. For a phrase in neither index both spans are empty.
  const std::vector<GlossLookup::Found> found(
      lookup.candidates(phrase).begin(), lookup.candidates(phrase).end());
  std::vector<Candidate> out;
  out.reserve(found.size());
  for (const GlossLookup::Found& f : found) {
    std::optional<std::string> base;
    if (f.base) base = std::string(*f.base);
    out.push_back(Candidate{std::move(base), lookup.take_entry(f.record)});
  }
  return out;
}

std::span<const GlossLookup::Found> GlossLookup::candidates(std::string_view phrase) {
  // Only phrases found in an index are remembered, so one in neither is looked up again each time
  // it comes through this overload.
  if (auto it = phrases_.find(phrase); it != phrases_.end()) return it->second;
  return candidates(phrase, lexicon_->glosses.index.get(phrase),
                    lexicon_->inflections.forms.get(phrase));
}

std::span<const GlossLookup::Found> GlossLookup::candidates(std::string_view phrase,
                                                            std::optional<uint64_t> headword,
                                                            std::optional<uint64_t> form) {
  // Existence first: most phrases are neither a headword nor a form, and
  // those cost nothing more.
  if (!headword && !form) return {};
  if (auto it = phrases_.find(phrase); it != phrases_.end()) return it->second;
  const Lexicon& lex = *lexicon_;
  // Order matters to the callers: the phrase's own headword comes first, then its bases. Expansion
  // considers only the first two and a link takes the first non-empty one.
  std::vector<Found> found;
  if (headword && static_cast<uint32_t>(*headword) <= lex.glosses.records.size()) {
    const auto record = static_cast<uint32_t>(*headword);
    const Decoded& d = decoded(record);
    if (d.decodes) found.push_back(Found{std::nullopt, record, d.non_empty});
  }
  bases_.clear();
  if (form) {
    // The call appends, hence the clear before it. On failure whatever was added is dropped, and
    // the phrase keeps just its own headword candidate, if it has one.
    if (!lex.inflections.append_bases_of_value(*form, bases_).ok()) bases_.clear();
  }
  for (std::string_view b : bases_) {
    // A form that is its own base was already handled as the headword above and must not appear
    // twice.
    if (b == phrase) continue;
    auto record = lex.glosses.record_of(b);
    if (!record) continue;
    const Decoded& d = decoded(*record);
    if (d.decodes) found.push_back(Found{b, *record, d.non_empty});
  }
  // An empty result is stored too, so a phrase whose records do not decode is not worked out
  // again. Later insertions do not move the vector, because the map keeps its elements in place.
  return phrases_.emplace(std::string(phrase), std::move(found)).first->second;
}

GlossLookup::Decoded& GlossLookup::decoded(uint32_t record) {
  // A new record starts with both flags false and is filled in once; later calls return the stored
  // answer.
  auto [it, inserted] = records_.try_emplace(record);
  if (inserted) {
    // Checked as decode_entry checks, without copying anything out: most
    // candidates are never expanded.
    Decoded& d = it->second;
    const GlossStore& glosses = lexicon_->glosses;
    const Bytes bytes = glosses.record_at(record);
    d.decodes = first_gloss_view(bytes, glosses.pos_names.size()).has_value();
    // The first byte is read only after the record has proved decodable, so an empty record is
    // never indexed.
    d.non_empty = d.decodes && bytes[0] > 0;
  }
  return it->second;
}

// Decodes anew on each call, so the caller owns the entry and may move from it. A record that
// cannot be decoded gives an empty entry.
Entry GlossLookup::take_entry(uint32_t record) {
  return lexicon_->glosses.entry_at(record).value_or(Entry{});
}

std::vector<Expansion> expand_gloss(std::string_view gloss, int depth,
                                    SeenSet& seen, const Lexicon& lexicon) {
  GlossLookup lookup(lexicon);
  return expand_gloss(gloss, depth, seen, lookup);
}

std::vector<Expansion> expand_gloss(std::string_view gloss, int depth,
                                    SeenSet& seen, GlossLookup& lookup) {
  return expand_scan(gloss, depth, seen, non_keys(seen, lookup.lexicon()), lookup);
}

namespace {

std::vector<Expansion> expand_scan(std::string_view gloss, int depth, SeenSet& seen,
                                   std::span<const std::string> non_key_seen,
                                   GlossLookup& lookup) {
  std::vector<Expansion> made;
  // Each nesting level has its own buffers, so the recursive call below cannot overwrite the words
  // this level is still walking.
  GlossLookup::Scratch& scratch = lookup.scratch(depth);
  std::vector<GlossWord>& words = scratch.words;
  split_words(gloss, words);
  const std::span<const GlossWord> all(words);
  Windows win;
  // The string is borrowed for its capacity and handed back after the loop, when no phrase view is
  // used any more.
  win.longest = std::move(scratch.phrase);
  size_t d = 0;
  while (d < words.size() && made.size() < kMaxExpansionsPerGloss) {
    size_t consumed = 0;
    scan_windows(all, d, lookup.lexicon(), win);
    for (size_t k = win.count; k >= 1; --k) {
      const std::string_view phrase = win.phrase[k];
      if (too_short(phrase)) continue;
      const bool indexed = win.headword[k] || win.form[k];
      if (indexed ? seen.contains(phrase)
                  : std::find(non_key_seen.begin(), non_key_seen.end(), phrase) !=
                        non_key_seen.end()) {
        // A seen phrase is skipped as a whole: once "railway station" has been expanded, meeting
        // it again does not lead to expanding "railway" alone.
        consumed = k;
        break;
      }
      const std::span<const GlossLookup::Found> found =
          lookup.candidates(phrase, win.headword[k], win.form[k]);
      // With no entry to show, the window is given up and a shorter one gets its chance.
      if (std::none_of(found.begin(), found.end(),
                       [](const GlossLookup::Found& f) { return f.non_empty; }))
        continue;
      // Copied: the nested scans below add to the lookup.
      const size_t n = std::min(kCandidatesPerPhrase, found.size());
      GlossLookup::Found first[kCandidatesPerPhrase];
      std::copy_n(found.begin(), n, first);
      for (size_t i = 0; i < n; ++i) {
        const GlossLookup::Found& c = first[i];
        if (!c.non_empty || made.size() >= kMaxExpansionsPerGloss) continue;
        // The seen test goes by headword, not by the form in the text. If "talo" is already
        // expanded, the form "talossa" adds nothing, yet its window is still consumed.
        const std::string_view key = c.base ? *c.base : std::string_view(phrase);
        if (seen.contains(key)) continue;
        // Both are marked before the nested scans run. Otherwise a gloss inside this entry that
        // mentions the same word would expand it again beneath itself.
        seen.emplace(phrase);
        seen.emplace(key);
        Entry entry = lookup.take_entry(c.record);
        std::vector<std::vector<Expansion>> children;
        if (depth < kDeepestLevel) {
          children.reserve(entry.groups.size());
          for (const PosGroup& g : entry.groups) {
            // One list per group, empty ones included, so children[i] belongs to entry.groups[i].
            // The limit of three applies to each gloss, so a group with several glosses can hold
            // more.
            std::vector<Expansion>& list = children.emplace_back();
            for (const std::string& text : g.glosses) {
              std::vector<Expansion> sub =
                  expand_scan(text, depth + 1, seen, non_key_seen, lookup);
              std::move(sub.begin(), sub.end(), std::back_inserter(list));
            }
          }
        }
        std::optional<std::string> base;
        if (c.base) base = std::string(*c.base);
        // The entry may be moved only now, because the loop above reads its groups.
        made.push_back(Expansion{std::string(phrase), std::move(entry), std::move(children),
                                 std::move(base)});
      }
      consumed = k;
      break;
    }
    // Without a hit the scan moves on by one word; after a two-word hit at word 0 it continues at
    // word 2.
    d += consumed ? consumed : 1;
  }
  scratch.phrase = std::move(win.longest);
  return made;
}

}  // namespace

std::vector<GlossLink> link_gloss(std::string_view gloss, const SeenSet& seen,
                                  const Lexicon& lexicon) {
  GlossLookup lookup(lexicon);
  return link_gloss(gloss, seen, lookup);
}

// Unlike expansion, this has no limit on hits and marks nothing as seen, so a word mentioned twice
// is linked twice.
std::vector<GlossLink> link_gloss(std::string_view gloss, const SeenSet& seen,
                                  GlossLookup& lookup) {
  std::vector<GlossLink> links;
  GlossLookup::Scratch& scratch = lookup.scratch(0);
  std::vector<GlossWord>& words = scratch.words;
  split_words(gloss, words);
  const std::span<const GlossWord> all(words);
  Windows win;
  win.longest = std::move(scratch.phrase);
  size_t a = 0;
  while (a < words.size()) {
    size_t consumed = 0;
    scan_windows(all, a, lookup.lexicon(), win);
    for (size_t k = win.count; k >= 1; --k) {
      const std::string_view phrase = win.phrase[k];
      const Trim trim = win.trim[k];
      // A phrase in neither index has no candidate, seen or not.
      if (!win.headword[k] && !win.form[k]) continue;
      // A seen phrase is passed over without being consumed, so shorter windows inside it can
      // still become links.
      if (too_short(phrase) || seen.contains(phrase)) continue;
      const std::span<const GlossLookup::Found> found =
          lookup.candidates(phrase, win.headword[k], win.form[k]);
      auto hit = std::find_if(found.begin(), found.end(),
                              [](const GlossLookup::Found& f) { return f.non_empty; });
      if (hit == found.end()) continue;
      // Offsets refer to the original gloss, not to the rejoined phrase. In "see (railway
      // station)" the words span 4 to 12 and 13 to 21; with one byte trimmed at each end the link
      // covers 5 to 20.
      uint32_t start = words[a].start + static_cast<uint32_t>(trim.front);
      uint32_t end = words[a + k - 1].end - static_cast<uint32_t>(trim.back);
      if (end <= start) continue;
      // A click on an inflected form leads to its base, since the form itself may have no entry.
      links.push_back(
          GlossLink{std::string(hit->base ? *hit->base : phrase), start, end});
      consumed = k;
      break;
    }
    a += consumed ? consumed : 1;
  }
  scratch.phrase = std::move(win.longest);
  return links;
}

std::vector<std::vector<Expansion>> expand_entry(
    std::string_view headword, std::span<const std::string_view> glosses,
    const Lexicon& lexicon) {
  GlossLookup lookup(lexicon);
  return expand_entry(headword, glosses, lookup);
}

std::vector<std::vector<Expansion>> expand_entry(
    std::string_view headword, std::span<const std::string_view> glosses,
    GlossLookup& lookup) {
  // Seeding the set with the headword keeps an entry from being expanded inside its own glosses.
  // The set is shared by all glosses, so a headword appears under the first one that reaches it.
  SeenSet seen{std::string(headword)};
  const std::vector<std::string> non_key_seen = non_keys(seen, lookup.lexicon());
  std::vector<std::vector<Expansion>> out;
  out.reserve(glosses.size());
  for (std::string_view g : glosses)
    out.push_back(expand_scan(g, 1, seen, non_key_seen, lookup));
  return out;
}

std::vector<std::vector<GlossLink>> link_entry(std::string_view headword,
                                               const Entry& entry,
                                               const Lexicon& lexicon) {
  GlossLookup lookup(lexicon);
  return link_entry(headword, entry, lookup);
}

std::vector<std::vector<GlossLink>> link_entry(std::string_view headword,
                                               const Entry& entry,
                                               GlossLookup& lookup) {
  // Constant and the same for each gloss, so the links of one gloss do not depend on the others.
  const SeenSet seen{std::string(headword)};
  std::vector<std::vector<GlossLink>> out;
  for (const PosGroup& g : entry.groups)
    for (const std::string& text : g.glosses)
      out.push_back(link_gloss(text, seen, lookup));
  return out;
}

// Holds its own copies of the gloss texts, so the entry passed in need not outlive it.
struct EntryExpansions::Scan {
  Scan(const Lexicon& lexicon, std::string_view headword, const Entry& entry)
      : lookup(lexicon), expand_seen{std::string(headword)}, link_seen{std::string(headword)} {
    for (const PosGroup& g : entry.groups)
      for (const std::string& text : g.glosses) glosses.push_back(text);
    non_key_seen = non_keys(expand_seen, lexicon);
  }

  std::vector<std::string> glosses;  // entry order across the groups
  GlossLookup lookup;                // shared by both scans and every gloss
  SeenSet expand_seen;               // grows with every gloss expanded
  std::vector<std::string> non_key_seen;
  // Kept apart from expand_seen, which would suppress links to words that have already been
  // expanded.
  const SeenSet link_seen;           // the headword alone
};

EntryExpansions::EntryExpansions(const Lexicon& lexicon, std::string_view headword,
                                 const Entry& entry)
    : scan_(std::make_unique<Scan>(lexicon, headword, entry)) {
  // Sized once: what is computed never moves, so views may point into it.
  const size_t n = scan_->glosses.size();
  expansions_.resize(n);
  links_.resize(n);
  linked_.assign(n, false);
  // With no glosses both accessors return before they would touch scan_.
  if (n == 0) scan_.reset();
}

EntryExpansions::EntryExpansions(std::vector<std::vector<Expansion>> expansions,
                                 std::vector<std::vector<GlossLink>> links)
    : expansions_(std::move(expansions)), links_(std::move(links)) {
  const size_t n = std::max(expansions_.size(), links_.size());
  expansions_.resize(n);
  links_.resize(n);
  // Marking everything as computed keeps the accessors away from scan_, which is null here. The
  // shorter of the two lists is padded so that both cover the same glosses.
  linked_.assign(n, true);
  expanded_ = n;
}

// Defined here because Scan is incomplete in the header, and unique_ptr needs the complete type to
// delete it.
EntryExpansions::~EntryExpansions() = default;

const std::vector<Expansion>& EntryExpansions::expansions_of(size_t k) {
  static const std::vector<Expansion> kNone;
  if (k >= expansions_.size()) return kNone;
  // Fills every gap up to k in order: with one gloss done, asking for index 3 computes 1, 2 and 3.
  // Skipping ahead would give a different seen set and so different expansions.
  for (; expanded_ <= k; ++expanded_) {
    Scan& scan = *scan_;
    expansions_[expanded_] = expand_scan(scan.glosses[expanded_], 1, scan.expand_seen,
                                         scan.non_key_seen, scan.lookup);
  }
  return expansions_[k];
}

const std::vector<GlossLink>& EntryExpansions::links_of(size_t k) {
  static const std::vector<GlossLink> kNone;
  if (k >= links_.size()) return kNone;
  // Links can be computed in any order, hence a flag per gloss instead of a running count.
  if (!linked_[k]) {
    links_[k] = link_gloss(scan_->glosses[k], scan_->link_seen, scan_->lookup);
    linked_[k] = true;
  }
  return links_[k];
}

const std::vector<std::vector<Expansion>>& EntryExpansions::all_expansions() {
  // Asking for the last gloss computes all those before it.
  if (!expansions_.empty()) expansions_of(expansions_.size() - 1);
  return expansions_;
}

const std::vector<std::vector<GlossLink>>& EntryExpansions::all_links() {
  for (size_t k = 0; k < links_.size(); ++k) links_of(k);
  return links_;
}

ExpansionCache::Kept ExpansionCache::find(const Lexicon& lexicon, std::string_view headword) {
  // Lexicons are told apart by address, so a different object empties the cache even if its
  // contents are equal.
  if (lexicon_ != &lexicon) {
    lexicon_ = &lexicon;
    entries_.clear();
  }
  // Searches from the most recent end. Finding b in a, b, c, d leaves a, c, d, b, so the front is
  // the next to be dropped.
  for (size_t i = entries_.size(); i-- > 0;) {
    if (entries_[i].first != headword) continue;
    // Most recently used goes last.
    std::rotate(entries_.begin() + static_cast<std::ptrdiff_t>(i),
                entries_.begin() + static_cast<std::ptrdiff_t>(i) + 1, entries_.end());
    return entries_.back().second;
  }
  return nullptr;
}

void ExpansionCache::put(const Lexicon& lexicon, std::string_view headword, Kept kept) {
  if (lexicon_ != &lexicon) {
    lexicon_ = &lexicon;
    entries_.clear();
  }
  // Removing an old entry for the same headword first keeps headwords unique and avoids evicting
  // another one needlessly.
  std::erase_if(entries_, [&](const auto& e) { return e.first == headword; });
  if (entries_.size() >= kCapacity) entries_.erase(entries_.begin());
  entries_.emplace_back(std::string(headword), std::move(kept));
}

namespace {

// The expansion in the tree that stands for `word`: its phrase without a
// base, or a form of it.
const Expansion* find_expansion(std::span<const Expansion> list, std::string_view word) {
  for (const Expansion& x : list) {
    // A phrase that has a base is only a form, so it counts for its base and not for its own
    // spelling. Each node is tested before its children, and the pointer returned is into the
    // caller's tree.
    if ((x.phrase == word && !x.base) || (x.base && *x.base == word)) return &x;
    for (const std::vector<Expansion>& children : x.children)
      if (const Expansion* found = find_expansion(children, word)) return found;
  }
  return nullptr;
}

}  // namespace

std::vector<std::vector<Expansion>> compact_expansions(
    const Entry& entry, std::span<const std::vector<Expansion>> expansions) {
  std::vector<std::vector<Expansion>> out;
  SeenSet shown;
  for (const PosGroup& g : entry.groups) {
    for (const std::string& gloss : g.glosses) {
      // Added before any test can skip the gloss, so the output keeps one list per gloss in the
      // same order.
      std::vector<Expansion>& here = out.emplace_back();
      const std::optional<std::string_view> word = form_of_word(gloss);
      if (!word || shown.count(*word)) continue;
      // All lists are searched, because the shared seen set may have placed the word's expansion
      // under another gloss.
      for (const std::vector<Expansion>& list : expansions) {
        const Expansion* x = find_expansion(list, *word);
        if (!x) continue;
        // The phrase becomes the named word and the base is dropped, even where the tree reached
        // the entry through an inflected form.
        here.push_back(Expansion{std::string(*word), x->entry, {}, std::nullopt});
        shown.insert(std::string(*word));
        break;
      }
    }
  }
  return out;
}

std::vector<std::vector<Expansion>> compact_expansions(const Lexicon& lexicon, const Entry& entry,
                                                       EntryExpansions& tree) {
  // An expansion is found for a word as its phrase or its base, and both
  // are headwords: a phrase that is a headword's own, or the base of a form.
  size_t glosses = 0;
  bool names_a_headword = false;
  for (const PosGroup& g : entry.groups)
    for (const std::string& gloss : g.glosses) {
      ++glosses;
      if (names_a_headword) continue;
      const std::optional<std::string_view> word = form_of_word(gloss);
      names_a_headword = word && lexicon.glosses.index.get(*word).has_value();
    }
  // The count gives the same shape as the full computation: one empty list for each gloss.
  if (!names_a_headword) return std::vector<std::vector<Expansion>>(glosses);
  // The named word may sit anywhere in the tree, so from here every gloss has to be expanded.
  return compact_expansions(entry, tree.all_expansions());
}

}  // namespace kvm

#include "search/sentence.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "format/inflection_tag.h"
#include "search/analyse.h"
#include "search/english.h"
#include "search/search.h"
#include "util/utf8.h"

namespace kvm {

namespace {

// At most this many rows per list, as in the other modes, and readings per
// word.
constexpr size_t kPaneRows = 100;
constexpr size_t kMaxReadings = 20;

bool is_joiner(char32_t c) { return c == U'-' || c == U'\'' || c == U'\u2019' || c == U':'; }
bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool is_continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

}  // namespace

// ---- Words of running text --------------------------------------------------

bool TextWords::take_char(char32_t c) {
  const bool letter = is_unicode_letter(c);
  if (letter || is_digit(c)) {
    if (!joiners_.empty()) {
      word_ += joiners_;
      joiners_.clear();
    }
    if (word_.size() < kMaxTextWordBytes) append_utf8(word_, c);
    has_letter_ = has_letter_ || letter;
    return false;
  }
  if (is_joiner(c) && !word_.empty() && joiners_.empty()) {
    append_utf8(joiners_, c);
    return false;
  }
  return end();
}

bool TextWords::end() {
  if (!pending_.empty()) {  // a character cut off by the end
    invalid_ += pending_.size();
    pending_.clear();
  }
  const bool any = has_letter_;
  if (any) finished_ = std::move(word_);
  word_.clear();
  joiners_.clear();
  has_letter_ = false;
  return any;
}

bool TextWords::push(char ch) {
  const auto b = static_cast<uint8_t>(ch);
  if (!pending_.empty() && !is_continuation(b)) {
    // A character broken off: its bytes separate words, and this byte
    // begins what follows.
    invalid_ += pending_.size();
    pending_.clear();
    const bool ended = end();
    const bool more = push(ch);  // cannot finish a word: none is open
    return ended || more;
  }
  if (pending_.empty()) {
    if (b < 0x80) return take_char(b);
    if (b < 0xC2 || b > 0xF4) {  // a stray continuation, or no lead byte
      ++invalid_;
      return end();
    }
  }
  pending_ += ch;
  if (pending_.size() < utf8_seq_len(static_cast<uint8_t>(pending_[0]))) return false;
  std::string bytes = std::move(pending_);
  pending_.clear();
  if (!is_utf8(bytes)) {
    invalid_ += bytes.size();
    return end();
  }
  size_t pos = 0;
  return take_char(next_char(bytes, pos));
}

std::vector<std::string> text_words(std::string_view text) {
  std::vector<std::string> out;
  TextWords words;
  auto keep = [&](std::string_view w) { out.emplace_back(w); };
  words.feed(text, keep);
  words.finish(keep);
  return out;
}

// ---- Reading one word -------------------------------------------------------

namespace {

// The first gloss of a headword's entry without its Finnish definitions, a
// view into the gloss records read in place; empty when it has none.
std::string_view gloss_of(const Lexicon& lexicon, std::string_view headword) {
  const GlossStore& glosses = lexicon.glosses;
  const std::optional<uint32_t> offset = glosses.record_of(headword);
  if (!offset) return {};
  return english_part(first_gloss_view(glosses.record_at(*offset), glosses.pos_names.size())
                          .value_or(std::string_view()));
}

// Whether a gloss names its headword a form of `base` ("third-person
// singular present indicative of olla", "inessive singular of käsi with
// ...").
bool names_form_of(std::string_view gloss, std::string_view base) {
  const std::string of = " of " + std::string(base);
  for (size_t at = gloss.find(of); at != std::string_view::npos; at = gloss.find(of, at + 1)) {
    const size_t end = at + of.size();
    if (end == gloss.size() || std::string_view(" ,;.)").find(gloss[end]) != std::string_view::npos)
      return true;
  }
  return false;
}

void add_reading(const Lexicon& lexicon, std::vector<ReadingRow>& rows, std::string_view headword) {
  if (headword.empty() || rows.size() >= kMaxReadings) return;
  for (const ReadingRow& r : rows)
    if (r.headword == headword) return;
  rows.push_back(ReadingRow{headword, gloss_of(lexicon, headword)});
}

// The headword text as the lexicon holds it, so that a reading can view it.
std::optional<std::string_view> lexicon_headword(const Lexicon& lexicon, std::string_view text) {
  const std::optional<uint32_t> id = lexicon.inflections.headword_id(text);
  if (!id) return std::nullopt;
  return std::string_view(lexicon.inflections.base_words[*id]);
}

std::string form_name(const Lexicon& lexicon, std::string_view spelling, std::string_view base) {
  if (!lexicon.has_tags()) return {};
  const TagList tags = lexicon.tags_of(spelling, base);
  return tags.empty() ? std::string() : tag_text(tags[0]);
}

// `spelling` as a headword or an exact inflected form; false when it is
// neither.
bool read_exact(const Lexicon& lexicon, std::string_view spelling, WordReading& r) {
  const std::vector<std::string_view> bases = lexicon.bases_of(spelling);
  const std::optional<Entry> own = lexicon.entry_of(spelling);
  std::vector<std::string_view> others;  // bases other than itself, with entries
  for (std::string_view b : bases)
    if (b != spelling && lexicon.entry_of(b)) others.push_back(b);
  const std::optional<std::string_view> own_text =
      own ? lexicon_headword(lexicon, spelling) : std::nullopt;

  std::string_view base;
  if (own_text) {
    base = *own_text;
    // A headword whose first gloss only names it a form of a base (the
    // lexicon keeps such entries for common forms) reads as the base.
    const std::string_view first =
        own->groups.empty() || own->groups[0].glosses.empty() ? std::string_view()
                                                               : own->groups[0].glosses[0];
    if (std::any_of(others.begin(), others.end(),
                    [&](std::string_view b) { return names_form_of(first, b); }))
      base = others.front();
  } else if (!others.empty()) {
    base = others.front();
  } else if (!bases.empty()) {
    base = bases.front();
  } else {
    return false;
  }
  r.base = std::string(base);
  r.headword = r.base;
  r.gloss = std::string(gloss_of(lexicon, base));
  r.form = form_name(lexicon, spelling, base);
  add_reading(lexicon, r.readings, base);
  if (own_text) add_reading(lexicon, r.readings, *own_text);
  for (std::string_view b : others) add_reading(lexicon, r.readings, b);
  return true;
}

bool read_spellings(const Lexicon& lexicon, std::string_view word, WordReading& r) {
  if (read_exact(lexicon, word, r)) return true;
  for (const std::string& v : case_variants(word))
    if (read_exact(lexicon, v, r)) return true;
  return false;
}

}  // namespace

WordReading read_word(const Lexicon& lexicon, std::string_view word,
                      const AnalysisSources& sources) {
  WordReading r;
  r.word = std::string(word);
  if (word.empty() || !is_utf8(word)) return r;
  if (read_spellings(lexicon, word, r)) return r;

  // A word of running text is a whole word, not the start of one.
  AnalysisSources whole = sources;
  whole.complete = true;
  const Analysis a = analyse_query(lexicon, word, whole);
  switch (a.kind) {
    case AnalysisKind::Case:
    case AnalysisKind::Trimmed:
      if (!a.folded.empty()) read_spellings(lexicon, a.folded, r);
      break;
    case AnalysisKind::Clitic:
      if (!a.parts.empty()) read_spellings(lexicon, a.parts.front().text, r);
      break;
    case AnalysisKind::Compound: {
      std::string base, gloss;
      for (const AnalysisPart& p : a.parts) {
        if (p.target.empty()) continue;
        WordReading part;
        if (!read_spellings(lexicon, p.target, part)) continue;
        if (!base.empty()) {
          base += " + ";
          gloss += " + ";
        }
        base += part.base;
        gloss += part.gloss;
        r.headword = part.headword;  // the last part names what the word is
        for (const ReadingRow& row : part.readings) add_reading(lexicon, r.readings, row.headword);
      }
      r.base = std::move(base);
      r.gloss = std::move(gloss);
      break;
    }
    case AnalysisKind::Diacritics:
      if (!a.spelling_target.empty()) read_spellings(lexicon, a.spelling_target, r);
      break;
    case AnalysisKind::Typo:
      // A guess is no answer: no base, but the spellings are there to pick.
      for (const std::string& spelling : a.spellings) {
        WordReading guess;
        if (read_spellings(lexicon, spelling, guess))
          for (const ReadingRow& row : guess.readings) add_reading(lexicon, r.readings, row.headword);
      }
      break;
    case AnalysisKind::Phrase:
    case AnalysisKind::English:
      // A word of multi-word headwords, or an English word: no Finnish word
      // of its own, but the headwords it leads to are there to pick.
      for (const AnalysisPart& p : a.parts)
        if (std::optional<std::string_view> h = lexicon_headword(lexicon, p.target))
          add_reading(lexicon, r.readings, *h);
      break;
    case AnalysisKind::None:
      break;
  }
  return r;
}

// ---- The sentence mode ------------------------------------------------------

bool wants_sentence(const Session& s) {
  return s.no_results && s.analysis.kind == AnalysisKind::None && !s.shown_entry &&
         text_words(s.query).size() >= 2;
}

void run_sentence(Session& s) {
  SentenceState next;
  std::vector<WordReading>& old = s.sentence.words;
  for (std::string& w : text_words(s.query)) {
    if (next.words.size() >= kPaneRows) break;
    // Typing a text reads each word once, not once per keystroke.
    auto known = std::find_if(old.begin(), old.end(),
                              [&](const WordReading& r) { return r.word == w; });
    next.words.push_back(known != old.end()
                             ? *known
                             : read_word(*s.lexicon, w,
                                         AnalysisSources{s.english_index, &s.phrase_index, true}));
  }
  s.sentence = std::move(next);
  s.mode = Mode::Sentence;
  s.no_results = s.sentence.words.empty();
  s.previous_headword.reset();
  s.previous_entry.reset();
  s.previous_expansions.reset();
  show_sentence_selection(s);
}

void select_in_sentence(Session& s, Pane list) {
  if (list == Pane::Matches) s.sentence.selected_reading = 0;
  show_sentence_selection(s);
}

void show_sentence_selection(Session& s) {
  const SentenceState& st = s.sentence;
  std::string_view headword;
  if (st.selected_word < st.words.size()) {
    const WordReading& w = st.words[st.selected_word];
    if (st.focus == Pane::Matches)
      headword = w.headword;
    else if (st.selected_reading < w.readings.size())
      headword = w.readings[st.selected_reading].headword;
  }
  if (headword.empty()) {
    clear_shown_entry(s);
    return;
  }
  show_headword(s, std::string(headword));
}

}  // namespace kvm

// The renderings of command-line look-ups: text laid out by the entry view,
// and JSON Lines.
#include <nlohmann/json.hpp>

#include "app/cli.h"
#include "core/form_names.h"
#include "core/table_view.h"
#include "core/view.h"
#include "tui/styled_text.h"
#include "util/utf8.h"

namespace kvm {

namespace {

using tui::styled_text;
using Json = nlohmann::ordered_json;

Json groups_json(const Entry& entry) {
  Json groups = Json::array();
  for (const PosGroup& g : entry.groups) {
    Json glosses = Json::array();
    for (const std::string& gloss : g.glosses) glosses.push_back(gloss);
    groups.push_back(Json{{"pos", g.pos}, {"glosses", std::move(glosses)}});
  }
  return groups;
}

// `where_key` names what `where` counts: "gloss" for an expansion of the
// looked-up entry (its glosses in entry order across the groups), "group"
// for a nested one (the groups of the expansion above it).
Json expansion_json(const Expansion& x, const char* where_key, size_t where, bool nested) {
  Json out;
  out[where_key] = where;
  out["phrase"] = x.phrase;
  out["base"] = x.base ? Json(*x.base) : Json(nullptr);
  out["groups"] = groups_json(x.entry);
  if (!nested) {
    Json children = Json::array();
    for (size_t g = 0; g < x.children.size(); ++g)
      for (const Expansion& child : x.children[g])
        children.push_back(expansion_json(child, "group", g, true));
    out["expansions"] = std::move(children);
  }
  return out;
}

// What a word the lexicon lacks was analysed as; null when nothing was
// derived.
Json analysis_json(const Lexicon& lexicon, const Analysis& a, std::string_view query,
                   bool compact) {
  if (a.kind == AnalysisKind::None && a.nearest.empty()) return nullptr;
  Json out;
  out["kind"] = analysis_kind_name(a.kind);
  out["word"] = a.word;
  out["folded"] = searches_other_spelling(a.kind) ? Json(a.folded) : Json(nullptr);
  Json parts = Json::array();
  for (const AnalysisPart& p : a.parts)
    parts.push_back(Json{{"text", p.text},
                         {"target", p.target.empty() ? Json(nullptr) : Json(p.target)}});
  out["parts"] = std::move(parts);
  out["spellings"] = a.spellings;
  out["nearest"] = a.nearest;
  const AnalysisText text = describe_analysis(lexicon, a, query, compact);
  out["summary"] = text.summary();
  Json lines = Json::array();
  for (const AnalysisLine& line : text.lines) lines.push_back(line.text);
  out["lines"] = std::move(lines);
  Json expansions = Json::array();
  for (const Expansion& x : text.expansions)
    expansions.push_back(expansion_json(x, "gloss", 0, false));
  out["expansions"] = std::move(expansions);
  return out;
}

void append_hex_byte(std::string& out, uint8_t b) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[b >> 4];
  out += kHex[b & 0xF];
}

// C0 controls, DEL, and the C1 controls U+0080 to U+009F (encoded as C2 80
// to C2 9F), which some terminals obey in UTF-8 too.
void append_escaping_controls(std::string& out, std::string_view valid) {
  for (size_t i = 0; i < valid.size(); ++i) {
    const auto b = static_cast<uint8_t>(valid[i]);
    if (b < 0x20 || b == 0x7F) {
      append_hex_byte(out, b);
    } else if (b == 0xC2 && i + 1 < valid.size() && static_cast<uint8_t>(valid[i + 1]) < 0xA0) {
      append_hex_byte(out, b);
      append_hex_byte(out, static_cast<uint8_t>(valid[++i]));
    } else {
      out += valid[i];
    }
  }
}

// The line naming the query as a form of its bases ("taloissa: inessive
// plural of talo"; "inflected form of" where the lexicon has no tags), as
// the entry pane's first line names it.
void form_note(const Lexicon& lexicon, const LookUp& look_up, const TextStyle& style,
               std::vector<tui::Line>& lines) {
  if (look_up.bases.empty()) return;
  const std::vector<std::string_view> bases(look_up.bases.begin(), look_up.bases.end());
  EntryView wrapped = wrap_words("", form_line(lexicon, look_up.query, bases), {},
                                 entry_style::kHint, style.width);
  for (tui::Line& line : wrapped.lines) lines.push_back(std::move(line));
}

// What the query is as an inflected form, of each of its bases (itself
// included), with the names of its tags: empty lists without a tags file,
// and for the word itself with nothing to name.
Json forms_json(const Lexicon& lexicon, std::string_view query) {
  Json forms = Json::array();
  for (std::string_view base : lexicon.bases_of(query)) {
    Json tags = Json::array();
    for (const InflectionTag& t : lexicon.tags_of(query, base).to_vector())
      if (std::string text = tag_text(t); !text.empty()) tags.push_back(std::move(text));
    forms.push_back(Json{{"base", base}, {"tags", std::move(tags)}});
  }
  return forms;
}

Json look_up_object(const Lexicon& lexicon, const LookUp& look_up, bool compact) {
  Json out;
  out["query"] = look_up.query;
  out["headword"] = look_up.headword ? Json(*look_up.headword) : Json(nullptr);
  out["bases"] = look_up.bases;
  out["forms"] = forms_json(lexicon, look_up.query);
  out["groups"] = groups_json(look_up.entry);
  Json expansions = Json::array();
  for (size_t k = 0; k < look_up.expansions.size(); ++k)
    for (const Expansion& x : look_up.expansions[k])
      expansions.push_back(expansion_json(x, "gloss", k, false));
  out["expansions"] = std::move(expansions);
  out["analysis"] = analysis_json(lexicon, look_up.analysis, look_up.query, compact);
  return out;
}

// The query is the only text that does not come from the lexicon; the
// replacement keeps a word of the wrong encoding from aborting the dump.
std::string dump_line(const Json& j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

std::string look_up_text(const Lexicon& lexicon, const LookUp& look_up,
                         const TextStyle& style, bool compact) {
  const Analysis& a = look_up.analysis;
  if (shows_derived_analysis(a, look_up.query)) {
    const EntryView view = layout_analysis(
        look_up.query, describe_analysis(lexicon, a, look_up.query, compact), style.width);
    return styled_text(view.lines, style.colour);
  }
  if (!look_up.found()) return {};
  std::vector<tui::Line> lines;
  if (searches_other_spelling(a.kind) && !look_up.query.empty()) {
    // The entry of the folded spelling, under the line that says so.
    lines.push_back(tui::Line{{tui::Span{case_note(a, look_up.query), entry_style::kHint}}});
  } else {
    form_note(lexicon, look_up, style, lines);
  }
  EntryView view = layout_entry(*look_up.headword, look_up.entry.groups, look_up.expansions,
                                look_up.links, false, style.width);
  for (tui::Line& line : view.lines) lines.push_back(std::move(line));
  return styled_text(lines, style.colour);
}

std::string look_up_json(const Lexicon& lexicon, const LookUp& look_up, bool compact) {
  return dump_line(look_up_object(lexicon, look_up, compact));
}

std::string table_text(const Lexicon& lexicon, const LookUp& look_up, const InflectionTable& table,
                       const TextStyle& style) {
  if (!look_up.found() || table.empty()) return {};
  std::vector<tui::Line> lines;
  form_note(lexicon, look_up, style, lines);
  EntryView view = layout_table(table, style.width);
  for (tui::Line& line : view.lines) lines.push_back(std::move(line));
  return styled_text(lines, style.colour);
}

std::string table_json(const Lexicon& lexicon, const LookUp& look_up, const InflectionTable& table,
                       bool compact) {
  Json out = look_up_object(lexicon, look_up, compact);
  if (table.empty()) {
    out["table"] = nullptr;
    return dump_line(out);
  }
  Json sections = Json::array();
  for (const TableSection& s : table.sections) {
    Json rows = Json::array();
    for (const TableRow& row : s.rows) {
      Json cells = Json::array();
      for (TableCell c : row.cells) {
        Json forms = Json::array();
        for (uint32_t f : table.cell(c)) forms.push_back(table.form(f));
        cells.push_back(std::move(forms));
      }
      rows.push_back(Json{{"label", row.label}, {"cells", std::move(cells)}});
    }
    sections.push_back(Json{{"title", s.title}, {"columns", s.columns}, {"rows", std::move(rows)}});
  }
  out["table"] = Json{{"headword", table.headword}, {"sections", std::move(sections)}};
  return dump_line(out);
}

std::string english_look_up_text(const EnglishLookUp& look_up, const TextStyle& style) {
  if (!look_up.found()) return {};
  std::vector<tui::Line> lines;
  lines.push_back(tui::Line{{tui::Span{*look_up.key, entry_style::kHeadword}}});
  lines.emplace_back();
  for (const EnglishRow& row : look_up.rows) {
    // The row of the pane, with the gloss wrapped behind the headword.
    const std::string prefix = std::string(row.headword) + (row.gloss.empty() ? "" : "  ");
    EntryView wrapped = wrap_words(prefix, row.gloss, {}, entry_style::kHint, style.width);
    if (!wrapped.lines.empty() && !wrapped.lines.front().spans.empty())
      wrapped.lines.front().spans.front().style = tui::Style{};
    for (tui::Line& line : wrapped.lines) lines.push_back(std::move(line));
  }
  return styled_text(lines, style.colour);
}

std::string english_look_up_json(const EnglishLookUp& look_up) {
  Json out;
  out["query"] = look_up.query;
  out["key"] = look_up.key ? Json(*look_up.key) : Json(nullptr);
  Json headwords = Json::array();
  for (const EnglishRow& row : look_up.rows)
    headwords.push_back(Json{{"headword", row.headword}, {"gloss", row.gloss}});
  out["headwords"] = std::move(headwords);
  return out.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string printable(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const std::optional<Utf8Error> bad = check_utf8(text);
    if (!bad) {
      append_escaping_controls(out, text);
      break;
    }
    append_escaping_controls(out, text.substr(0, bad->valid_up_to));
    const size_t bad_len =
        bad->error_len ? size_t{*bad->error_len} : text.size() - bad->valid_up_to;
    for (size_t i = 0; i < bad_len; ++i)
      append_hex_byte(out, static_cast<uint8_t>(text[bad->valid_up_to + i]));
    text.remove_prefix(bad->valid_up_to + bad_len);
  }
  return out;
}

}  // namespace kvm

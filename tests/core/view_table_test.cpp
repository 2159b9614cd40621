// The inflection table: which forms go into which cell by their tags (the
// fixture's talo, and small lexicons made for the cases the fixture lacks),
// and its lines: aligned columns, every form a link, the columns sharing a
// narrow pane and then standing one below the other.
#include "core/table_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/support/lexicon.h"
#include "util/utf8.h"

namespace kvm {
namespace {

using testing::fixture_lexicon;
using testing::lexicon_from_tsv;
using Strings = std::vector<std::string>;

InflectionTable table_of(const Lexicon& lexicon, std::string_view headword) {
  InflectionTable t;
  EXPECT_TRUE(make_inflection_table(lexicon, headword, t)) << headword;
  return t;
}

Strings titles(const InflectionTable& t) {
  Strings out;
  for (const TableSection& s : t.sections) out.emplace_back(s.title);
  return out;
}

const TableSection* section(const InflectionTable& t, std::string_view title) {
  for (const TableSection& s : t.sections)
    if (s.title == title) return &s;
  return nullptr;
}

// The cells of a row, each its forms joined by ", " in their order ("-" for
// none); "(no row)" when the section lacks the row.
Strings row(const InflectionTable& t, std::string_view title, std::string_view label) {
  const TableSection* s = section(t, title);
  if (!s) return {"(no section)"};
  for (const TableRow& r : s->rows) {
    if (r.label != label) continue;
    Strings out;
    for (TableCell c : r.cells) {
      std::string text;
      for (uint32_t f : t.cell(c)) text += (text.empty() ? "" : ", ") + std::string(t.form(f));
      out.push_back(text.empty() ? "-" : text);
    }
    return out;
  }
  return {"(no row)"};
}

Strings labels(const InflectionTable& t, std::string_view title) {
  Strings out;
  if (const TableSection* s = section(t, title))
    for (const TableRow& r : s->rows) out.emplace_back(r.label);
  return out;
}

TEST(InflectionTable, TheCasesOfANounByNumber) {
  const InflectionTable t = table_of(fixture_lexicon(), "talo");
  EXPECT_EQ(titles(t), Strings{"cases"});
  EXPECT_EQ(section(t, "cases")->columns, (std::vector<std::string_view>{"singular", "plural"}));
  // The accusative because talon and talot are named so; no comitative, no
  // possessive row: the fixture has neither.
  EXPECT_EQ(labels(t, "cases"),
            (Strings{"nominative", "genitive", "partitive", "accusative", "inessive", "elative",
                     "illative", "adessive", "ablative", "allative", "essive", "translative",
                     "abessive", "instructive"}));
  EXPECT_EQ(row(t, "cases", "nominative"), (Strings{"talo", "talot"}));
  EXPECT_EQ(row(t, "cases", "accusative"), (Strings{"talon", "talot"}));
  EXPECT_EQ(row(t, "cases", "inessive"), (Strings{"talossa", "taloissa"}));
  EXPECT_EQ(row(t, "cases", "illative"), (Strings{"taloon", "taloihin"}));
  EXPECT_EQ(row(t, "cases", "translative"), (Strings{"taloksi", "-"}));
  EXPECT_EQ(row(t, "cases", "abessive"), (Strings{"-", "-"}));
}

TEST(InflectionTable, NoTableWithoutTagsFormsOrHeadword) {
  InflectionTable t;
  EXPECT_FALSE(make_inflection_table(fixture_lexicon(), "talon etu", t));  // no forms
  EXPECT_FALSE(make_inflection_table(fixture_lexicon(), "taloissa", t));   // a form only
  EXPECT_FALSE(make_inflection_table(testing::fixture_lexicon_without_tags(), "talo", t));
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(t.headword, "talo");
}

constexpr std::string_view kVerb =
    "E\tolla\tverb\tto be\n"
    "F\tolen\tolla\nG\tolen\tolla\tfirst-person singular present indicative\n"
    "F\tolemme\tolla\nG\tolemme\tolla\tfirst-person plural present indicative\n"
    "F\tollaan\tolla\nG\tollaan\tolla\tpassive present indicative\n"
    "F\tole\tolla\nG\tole\tolla\tsecond-person singular imperative\tpresent indicative connegative\n"
    "F\tolkaa\tolla\nG\tolkaa\tolla\tsecond-person plural imperative\n"
    "F\tolkaatte\tolla\nG\tolkaatte\tolla\tsecond-person plural imperative\n"
    "F\tolkoon\tolla\nG\tolkoon\tolla\tthird-person singular imperative\n"
    "F\tolko\tolla\nG\tolko\tolla\timperative connegative\n"
    "F\tolisimme\tolla\nG\tolisimme\tolla\tfirst-person plural present conditional\n"
    "F\tolisi\tolla\nG\tolisi\tolla\tthird-person singular present conditional\t"
    "present conditional connegative\n"
    "F\tolin\tolla\nG\tolin\tolla\tfirst-person singular past indicative\n"
    "F\tolla\tolla\nG\tolla\tolla\tfirst infinitive\n"
    "F\tollakseen\tolla\nG\tollakseen\tolla\tfirst infinitive with third-person possessive suffix\n"
    "F\tollakseni\tolla\nG\tollakseni\tolla\t"
    "first infinitive with first-person singular possessive suffix\n"
    "F\tollessa\tolla\nG\tollessa\tolla\tinessive of the second infinitive\n"
    "F\toltaessa\tolla\nG\toltaessa\tolla\tinessive of the second infinitive\n"
    "F\tolemassa\tolla\nG\tolemassa\tolla\tinessive of the third infinitive\t"
    "inessive singular of the agent participle\n"
    "F\toleminen\tolla\nG\toleminen\tolla\tfourth infinitive\n"
    "F\toleva\tolla\nG\toleva\tolla\tpresent active participle\n"
    "F\tolevan\tolla\nG\tolevan\tolla\tgenitive singular of the present active participle\n"
    "F\tollut\tolla\nG\tollut\tolla\tpast active participle\n"
    // A stray nominal form of the verb makes no table of cases.
    "F\tolluiden\tolla\nG\tolluiden\tolla\tgenitive plural\n";

TEST(InflectionTable, TheMoodsOfAVerbByPersonWithTheirConnegatives) {
  auto l = lexicon_from_tsv(kVerb);
  const InflectionTable t = table_of(*l->lexicon, "olla");
  // No potential forms, no section; no table of cases.
  EXPECT_EQ(titles(t), (Strings{"present indicative", "past indicative", "conditional",
                                "imperative", "infinitives", "participles"}));
  EXPECT_EQ(labels(t, "present indicative"),
            (Strings{"1st singular", "2nd singular", "3rd singular", "1st plural", "2nd plural",
                     "3rd plural", "passive"}));
  EXPECT_EQ(row(t, "present indicative", "1st singular"), (Strings{"olen", "ole"}));
  EXPECT_EQ(row(t, "present indicative", "1st plural"), (Strings{"olemme", "ole"}));
  EXPECT_EQ(row(t, "present indicative", "3rd plural"), (Strings{"-", "ole"}));
  EXPECT_EQ(row(t, "present indicative", "passive"), (Strings{"ollaan", "-"}));
  // A mood without a connegative has one column.
  EXPECT_EQ(section(t, "past indicative")->columns, (std::vector<std::string_view>{"affirmative"}));
  EXPECT_EQ(row(t, "past indicative", "1st singular"), Strings{"olin"});
  EXPECT_EQ(row(t, "conditional", "1st plural"), (Strings{"olisimme", "olisi"}));
  EXPECT_EQ(row(t, "conditional", "3rd singular"), (Strings{"olisi", "olisi"}));
  // "älä ole": the second person singular's connegative is the present's.
  EXPECT_EQ(row(t, "imperative", "2nd singular"), (Strings{"ole", "ole"}));
  EXPECT_EQ(row(t, "imperative", "3rd singular"), (Strings{"olkoon", "olko"}));
  EXPECT_EQ(row(t, "imperative", "1st singular"), (Strings{"-", "olko"}));
  const Strings second_plural = row(t, "imperative", "2nd plural");
  ASSERT_EQ(second_plural.size(), 2u);
  EXPECT_TRUE(second_plural[0] == "olkaa, olkaatte" || second_plural[0] == "olkaatte, olkaa")
      << second_plural[0];

  EXPECT_EQ(row(t, "infinitives", "first"), Strings{"olla"});
  EXPECT_EQ(row(t, "infinitives", "long first"), Strings{"ollakseen"});  // third person only
  const Strings second = row(t, "infinitives", "second inessive");
  EXPECT_TRUE(second == Strings{"ollessa, oltaessa"} || second == Strings{"oltaessa, ollessa"});
  EXPECT_EQ(row(t, "infinitives", "third inessive"), Strings{"olemassa"});
  EXPECT_EQ(row(t, "infinitives", "third elative"), Strings{"-"});
  EXPECT_EQ(row(t, "infinitives", "fourth nominative"), Strings{"oleminen"});
  EXPECT_EQ(row(t, "participles", "present active"), Strings{"oleva"});  // not olevan
  EXPECT_EQ(row(t, "participles", "past active"), Strings{"ollut"});
  EXPECT_EQ(row(t, "participles", "agent"), Strings{"-"});  // olemassa is an inessive
}

constexpr std::string_view kNominals =
    "E\tmaa\tnoun\tland\n"
    "F\tmaa\tmaa\nG\tmaa\tmaa\tnominative singular\n"
    "F\tmaineen\tmaa\nG\tmaineen\tmaa\tcomitative plural with third-person possessive suffix\n"
    "F\tmaansa\tmaa\nG\tmaansa\tmaa\tnominative singular with third-person possessive suffix\t"
    "genitive singular with third-person possessive suffix\n"
    "F\tmaani\tmaa\nG\tmaani\tmaa\tnominative singular with first-person singular possessive "
    "suffix\n"
    "E\tnopea\tadj\tfast\n"
    "F\tnopea\tnopea\nG\tnopea\tnopea\tnominative singular\n"
    "F\tnopeampi\tnopea\nG\tnopeampi\tnopea\tcomparative degree\n"
    "F\tnopein\tnopea\nG\tnopein\tnopea\tsuperlative degree\tinstructive plural\n"
    "F\tnopeasti\tnopea\nG\tnopeasti\tnopea\tadverb\n";

TEST(InflectionTable, ComitativePossessivesAndDegrees) {
  auto l = lexicon_from_tsv(kNominals);
  const InflectionTable maa = table_of(*l->lexicon, "maa");
  EXPECT_EQ(titles(maa), Strings{"cases"});
  // No accusative form: no row for it. The comitative is the form with the
  // third-person suffix when the one without is missing.
  const Strings cases = labels(maa, "cases");
  EXPECT_EQ(std::count(cases.begin(), cases.end(), "accusative"), 0);
  EXPECT_EQ(row(maa, "cases", "comitative"), (Strings{"-", "maineen"}));
  // The possessive forms in one cell across both columns, by person.
  EXPECT_EQ(row(maa, "cases", "possessive"), Strings{"maani, maansa"});
  EXPECT_EQ(row(maa, "cases", "genitive"), (Strings{"-", "-"}));

  const InflectionTable nopea = table_of(*l->lexicon, "nopea");
  EXPECT_EQ(titles(nopea), (Strings{"cases", "comparison"}));
  EXPECT_EQ(row(nopea, "comparison", "comparative"), Strings{"nopeampi"});
  EXPECT_EQ(row(nopea, "comparison", "superlative"), Strings{"nopein"});
  EXPECT_EQ(row(nopea, "comparison", "adverb"), Strings{"nopeasti"});
  EXPECT_EQ(row(nopea, "cases", "instructive"), (Strings{"-", "nopein"}));
}

// ---- layout_table ----------------------------------------------------------

std::string text_of(const tui::Line& line) {
  std::string out;
  for (const tui::Span& s : line.spans) out += s.text;
  return out;
}

Strings texts(const EntryView& v) {
  Strings out;
  for (const tui::Line& line : v.lines) out.push_back(text_of(line));
  return out;
}

TEST(TableView, ColumnsAlignedEveryFormALink) {
  const InflectionTable t = table_of(fixture_lexicon(), "talo");
  const EntryView v = layout_table(t, 46);
  const Strings want = {
      "talo",
      "",
      "cases",
      "             singular  plural",
      "nominative   talo      talot",
      "genitive     talon     talojen",
      "partitive    taloa     taloja",
      "accusative   talon     talot",
      "inessive     talossa   taloissa",
      "elative      talosta   —",
      "illative     taloon    taloihin",
      "adessive     —         —",
      "ablative     —         —",
      "allative     —         —",
      "essive       talona    —",
      "translative  taloksi   —",
      "abessive     —         —",
      "instructive  —         —",
  };
  EXPECT_EQ(texts(v), want);
  ASSERT_EQ(v.links.size(), v.lines.size());
  // The inessive row: both forms links to themselves where they stand, in
  // the link style; the label plain.
  EXPECT_EQ(v.links[8], (std::vector<LineLink>{{13, 20, "talossa"}, {23, 31, "taloissa"}}));
  const tui::Line& inessive = v.lines[8];
  EXPECT_EQ(inessive.spans.front().style, tui::Style{});
  for (const tui::Span& s : inessive.spans) {
    if (s.text != "taloissa") continue;
    EXPECT_EQ(s.style, (tui::Style{tui::Color::Reset, tui::kUnderlined}));
  }
  // The dash is no link, and dark gray; the headers too; the title yellow.
  EXPECT_EQ(v.links[9], (std::vector<LineLink>{{13, 20, "talosta"}}));
  EXPECT_EQ(v.lines[9].spans.back().style, entry_style::kHint);
  EXPECT_EQ(v.lines[3].spans.back().style, entry_style::kHint);
  EXPECT_EQ(v.lines[2].spans.front().style, entry_style::kPos);
  EXPECT_EQ(v.lines[0].spans.front().style, entry_style::kHeadword);
}

TEST(TableView, NarrowColumnsWrapBetweenFormsThenStandOneBelowTheOther) {
  auto l = lexicon_from_tsv(
      "E\tkala\tnoun\tfish\n"
      "F\tkala\tkala\nG\tkala\tkala\tnominative singular\n"
      "F\tkalojen\tkala\nG\tkalojen\tkala\tgenitive plural\n"
      "F\tkalain\tkala\nG\tkalain\tkala\tgenitive plural\n"
      "F\tkalan\tkala\nG\tkalan\tkala\tgenitive singular\n");
  const InflectionTable t = table_of(*l->lexicon, "kala");
  const std::string genitive_plural = row(t, "cases", "genitive")[1];
  const bool jojen_first = genitive_plural.rfind("kalojen", 0) == 0;
  const std::string first = jojen_first ? "kalojen," : "kalain,";
  const std::string second = jojen_first ? "kalain" : "kalojen";
  // Wide: the natural widths.
  EXPECT_EQ(texts(layout_table(t, 60)).at(5), "genitive     kalan     " + genitive_plural);
  // 30 columns: the plural column is as wide as its widest form, and the
  // cell wraps after its comma.
  const Strings narrow = texts(layout_table(t, 30));
  EXPECT_EQ(narrow.at(3), "             singular  plural");
  EXPECT_EQ(narrow.at(5), "genitive     kalan     " + first);
  EXPECT_EQ(narrow.at(6), "                       " + second);
  for (const std::string& line : narrow) EXPECT_LE(char_count(line), 30u) << line;
  // 25 columns: side by side they do not fit; each number under its header.
  const Strings stacked = texts(layout_table(t, 25));
  const auto at = [&](const std::string& s) {
    return std::find(stacked.begin(), stacked.end(), s) - stacked.begin();
  };
  EXPECT_LT(at("             singular"), at("             plural"));
  EXPECT_LT(at("genitive     kalan"), at("             plural"));
  EXPECT_GT(at("genitive     " + first), at("             plural"));
  for (const std::string& line : stacked) EXPECT_LE(char_count(line), 25u) << line;
  // 16 columns: a form wider than its column is cut, each piece a link to
  // the whole form.
  const EntryView cut = layout_table(t, 16);
  const Strings cut_text = texts(cut);
  const auto kal = std::find(cut_text.begin(), cut_text.end(), "genitive     kal");
  ASSERT_NE(kal, cut_text.end());
  const size_t i = static_cast<size_t>(kal - cut_text.begin());
  EXPECT_EQ(cut_text.at(i + 1), "             an");
  EXPECT_EQ(cut.links.at(i), (std::vector<LineLink>{{13, 16, "kalan"}}));
  EXPECT_EQ(cut.links.at(i + 1), (std::vector<LineLink>{{13, 15, "kalan"}}));
}

// Every width from nothing to wide: the lines fit it once it holds the
// longest label and a column of two characters, the columns side by side or
// one below the other, and every form of the table is still there.
TEST(TableView, EveryWidthFitsOnceTheLabelsDo) {
  auto verb = lexicon_from_tsv(kVerb);
  auto nominals = lexicon_from_tsv(kNominals);
  const std::vector<InflectionTable> tables = {table_of(fixture_lexicon(), "talo"),
                                               table_of(*verb->lexicon, "olla"),
                                               table_of(*nominals->lexicon, "maa"),
                                               table_of(*nominals->lexicon, "nopea")};
  for (const InflectionTable& t : tables) {
    std::set<std::string> forms;
    for (const TableSection& s : t.sections)
      for (const TableRow& r : s.rows)
        for (TableCell c : r.cells)
          for (uint32_t f : t.cell(c)) forms.emplace(t.form(f));
    size_t labels = 0;
    for (const TableSection& s : t.sections)
      for (const TableRow& r : s.rows) labels = std::max(labels, char_count(r.label));
    for (uint16_t width = 0; width <= 90; ++width) {
      const EntryView v = layout_table(t, width);
      ASSERT_EQ(v.links.size(), v.lines.size());
      std::set<std::string> linked;
      for (size_t i = 0; i < v.lines.size(); ++i) {
        if (width >= labels + 4) {
          EXPECT_LE(char_count(text_of(v.lines[i])), width)
              << t.headword << " at " << width << ": " << text_of(v.lines[i]);
        }
        for (const LineLink& l : v.links[i]) linked.insert(l.target);
      }
      EXPECT_EQ(linked, forms) << t.headword << " at " << width;
    }
  }
}

TEST(TableView, AHeadwordWithoutATableSaysSo) {
  InflectionTable t;
  make_inflection_table(fixture_lexicon(), "talon etu", t);
  EXPECT_EQ(texts(layout_table(t, 46)), (Strings{"talon etu", "", std::string(kNoTable)}));
}

}  // namespace
}  // namespace kvm

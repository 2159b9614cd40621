// Command-line look-ups on the fixture lexicon: the text and JSON renderings
// of whole entries, the notes and exit statuses of runs over words and over
// standard input, and messages that stay printable whatever the input.
#include "app/cli.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/expand.h"
#include "tests/support/lexicon.h"

namespace kvm {
namespace {

using testing::fixture_lexicon;
using testing::fixture_lexicon_without_tags;

// A complete word, with the whole expansion tree unless `compact`.
// Over the lexicon of the four original files unless `lexicon` says
// otherwise: no tags, so a form is an "inflected form of" its bases.
std::string text_of(std::string_view word, TextStyle style = {}, bool compact = false,
                    const Lexicon& lexicon = fixture_lexicon_without_tags()) {
  // The compact flag goes to both calls, since the look-up uses it to decide how much of the tree
  // to build and the renderer how much to print. The links option keeps its default, on which the
  // underlined words in the colour test depend.
  LookUpOptions options;
  options.compact = compact;
  return look_up_text(lexicon, look_up(lexicon, word, options), style, compact);
}

// Default options give the whole expansion tree, so the JSON for "taloa" nests house, to and as
// beneath talo. The returned string is one object and its closing newline, which callers that
// compare it literally must include.
std::string json_of(std::string_view word, const Lexicon& lexicon = fixture_lexicon_without_tags()) {
  return look_up_json(lexicon, look_up(lexicon, word));
}

// Each expected string is the complete output, so a stray blank line or space fails. Every level
// of expansion moves four columns to the right: the arrow for talo under taloa stands at column 2
// with its glosses at column 6, and the arrow for house at column 6 with its glosses at column 10.
// A word with neither an entry nor an analysis renders as an empty string.
TEST(LookUpTextTest, EntriesAsTheEntryPaneLaysThemOut) {
  struct Case {
    std::string word;
    std::string expected;
  };
  const Case cases[] = {
      // A headword that is also a form of another: the form line first, the
      // expansion of the base beneath the gloss, and its own expansions one
      // level deeper.
      {"taloa",
       "taloa: inflected form of talo\n"
       "taloa\n"
       "\n"
       "(noun)\n"
       "- partitive singular of talo\n"
       "  ~> talo (noun)\n"
       "      - building\n"
       "      - farm, homestead\n"
       "      - house (building meant to serve as a human abode)\n"
       "      ~> house (noun)\n"
       "          - house (genre of electronic dance music)\n"
       "      ~> to (pron)\n"
       "          - (dialectal) that\n"
       "      ~> as (noun)\n"
       "          - (colloquial) flat, apartment\n"},
      // No headword begins with it: the entry of its base word.
      {"taloani",
       "taloani: inflected form of talo\n"
       "talo\n"
       "\n"
       "(noun)\n"
       "- building\n"
       "- farm, homestead\n"
       "- house (building meant to serve as a human abode)\n"
       "  ~> house (noun)\n"
       "      - house (genre of electronic dance music)\n"
       "  ~> to (pron)\n"
       "      - (dialectal) that\n"
       "  ~> as (noun)\n"
       "      - (colloquial) flat, apartment\n"},
      // Two groups, and a form of kuu besides being a headword.
      {"kuusi",
       "kuusi: inflected form of kuu\n"
       "kuusi\n"
       "\n"
       "(num)\n"
       "- six\n"
       "\n"
       "(noun)\n"
       "- spruce\n"
       "- second-person singular possessive form of kuu\n"
       "  ~> kuu (noun)\n"
       "      - moon\n"
       "      - month\n"},
      // A phrase found as a form of another headword: "phrase -> base".
      {"alapuoli",
       "alapuoli\n"
       "\n"
       "(noun)\n"
       "- underside, bottom ('alla'); cf. ala\n"
       "  ~> alla (postp)\n"
       "      - under, beneath\n"
       "   ~> alla -> ala (noun)\n"
       "      - area, field\n"
       "      - surface area\n"},
      // Several bases, the word itself left out.
      {"alla",
       "alla: inflected form of ala, ala-, alta\n"
       "alla\n"
       "\n"
       "(postp)\n"
       "- under, beneath\n"},
      // A complete word: another case that is a headword, never a longer
      // headword that begins with it (Talola, talohistoriikki).
      {"Kuu", "kuu (as typed: Kuu)\nkuu\n\n(noun)\n- moon\n- month\n"},
      {"talohisto",
       "talohisto\n\n(not in the lexicon)\n- nearest headwords: talohistoriikki\n"},
      {"(kuu),", "kuu (as typed: (kuu),)\nkuu\n\n(noun)\n- moon\n- month\n"},
      {"-maan",
       "-maan\n\n(suffix)\n- illative singular of -maa\n  ~> -maa (suffix)\n"
       "      - land, country (in compounds)\n"},
      {"xyzq", ""},
      {"", ""},
      // Words the lexicon lacks: their analysis as the entry pane shows it.
      {"Kohde", "kohde (as typed: Kohde)\nkohde\n\n(noun)\n- target, object\n"},
      // A line per part, and the head's entry first.
      {"kohdevalikko",
       "kohdevalikko\n\n(not in the lexicon)\n- compound: kohde + valikko\n"
       "- kohde: target, object\n- valikko: menu\n"
       "  ~> valikko (noun)\n      - menu\n  ~> kohde (noun)\n      - target, object\n"},
      // Only whole words with ä/ö: päiväys merely begins with päivä.
      {"paiva",
       "paiva\n\n(not in the lexicon)\n- did you mean: päivä\n"
       "  ~> päivä (noun)\n      - day\n"},
  };
  // The word is added to the failure message because all cases share this one assertion.
  for (const Case& c : cases) EXPECT_EQ(text_of(c.word), c.expected) << c.word;
}

// The compact entry: the glosses, and for each form-of gloss the entry of
// the word it names, without the entries that one's glosses mention.
TEST(LookUpTextTest, CompactShowsOnlyTheEntriesTheFormOfGlossesName) {
  struct Case {
    std::string word;
    std::string expected;
  };
  // Under taloa the tree stops after the glosses of talo, since its further expansions house, to
  // and as are mentions and not form-of links. For the same reason alapuoli prints no expansion
  // here, though the whole rendering shows two for alla.
  const Case cases[] = {
      {"taloa",
       "taloa: inflected form of talo\n"
       "taloa\n"
       "\n"
       "(noun)\n"
       "- partitive singular of talo\n"
       "  ~> talo (noun)\n"
       "      - building\n"
       "      - farm, homestead\n"
       "      - house (building meant to serve as a human abode)\n"},
      // No form-of gloss: no expansion at all.
      {"talo",
       "talo\n\n(noun)\n- building\n- farm, homestead\n"
       "- house (building meant to serve as a human abode)\n"},
      {"alapuoli", "alapuoli\n\n(noun)\n- underside, bottom ('alla'); cf. ala\n"},
      {"kuusi",
       "kuusi: inflected form of kuu\n"
       "kuusi\n"
       "\n"
       "(num)\n"
       "- six\n"
       "\n"
       "(noun)\n"
       "- spruce\n"
       "- second-person singular possessive form of kuu\n"
       "  ~> kuu (noun)\n"
       "      - moon\n"
       "      - month\n"},
  };
  // The empty braces are the default style, neither coloured nor wrapped; the last argument asks
  // for the compact form.
  for (const Case& c : cases) EXPECT_EQ(text_of(c.word, {}, true), c.expected) << c.word;
}

// The shortcuts of plain one-shot text: no links (they only style text) and
// no tree for a compact entry without form-of glosses. Every headword and
// form of the fixture prints as it does with everything computed.
TEST(LookUpTextTest, PlainTextIsThatOfTheWholeComputation) {
  // The lexicon with tags is used here, so the form lines that spell out a form are compared as
  // well.
  const Lexicon& lexicon = fixture_lexicon();
  // Copied into owned strings so that the forms below can be appended to the same list.
  std::vector<std::string> words(lexicon.inflections.base_words.begin(),
                                 lexicon.inflections.base_words.end());
  // Inflected forms take the path through the form line and the form-of glosses, which a plain
  // headword need not. A form that is already in the list is merely compared twice.
  for (std::string_view form : {"taloa", "kuusi", "taloissa", "olen", "on"}) words.emplace_back(form);
  // Counts the comparisons so that an empty or shrunken word list cannot let the test pass without
  // testing anything.
  size_t compared = 0;
  for (const std::string& word : words) {
    for (const bool compact : {false, true}) {
      SCOPED_TRACE(word + (compact ? " compact" : " whole"));
      // The shortcut look-up is told beforehand what the output will need: no links, and for a
      // compact entry a reduced tree.
      LookUpOptions plain;
      plain.compact = compact;
      plain.links = false;
      LookUp shortcut = look_up(lexicon, word, plain);
      // The reference look-up uses default options, so it computes the links and the full tree
      // whatever `compact` says.
      LookUp whole = look_up(lexicon, word);
      EXPECT_TRUE(shortcut.links.empty());
      // The full tree has to be cut down here, because the shortcut look-up was already told to be
      // compact. Without this step the compact comparison would set two different trees against
      // each other.
      if (compact && whole.found())
        whole.expansions = compact_expansions(whole.entry, whole.expansions);
      // Colour stays off, as links show up only as underlining in coloured text and the shortcut
      // has none. The width of 30 brings in line breaking, which unwrapped output would leave
      // untested.
      for (const uint16_t width : {TextStyle::kNoWrap, uint16_t{30}}) {
        EXPECT_EQ(look_up_text(lexicon, shortcut, TextStyle{false, width}, compact),
                  look_up_text(lexicon, whole, TextStyle{false, width}, compact));
        ++compared;
      }
    }
  }
  // Each word yields four comparisons, two renderings by two widths. The five added forms alone
  // make 20, so passing 80 takes at least 21 words, 16 of them from the lexicon.
  EXPECT_GT(compared, 80u);
}

// With the tags, the line before the entry says what the form is, as the
// entry pane's first line does; bases without tags are named as before.
TEST(LookUpTextTest, TheFormLineNamesTheFormWithItsTags) {
  struct Case {
    std::string word;
    std::string first_line;
  };
  // A suffix shared by all readings of a base is named once, after the base, as for kuusi; the
  // JSON repeats it in each tag instead. Bases whose readings differ are set apart by a semicolon,
  // as for kuusta, and bases without tags are gathered in one last "inflected form of" part, as
  // ala- and alta are for alla.
  const Case cases[] = {
      {"taloissa", "taloissa: inessive plural of talo"},
      {"taloa", "taloa: partitive singular of talo"},
      {"talon", "talon: genitive singular, accusative singular of talo"},
      {"taloani", "taloani: partitive singular of talo with first-person singular possessive suffix"},
      // Likeliest first: the nominative before the genitive, the singular
      // before the plural.
      {"kuusi", "kuusi: nominative singular, nominative plural, genitive singular of kuu with "
                "second-person singular possessive suffix"},
      {"kuusta", "kuusta: elative singular of kuu; partitive singular of kuusi"},
      {"alla", "alla: adessive singular of ala; inflected form of ala-, alta"},
      {"voi", "voi: third-person singular present indicative, second-person singular imperative, "
              "present indicative connegative of voida"},
      {"kivet", "kivet: nominative plural, accusative plural of kivi"},
      // A form without tags keeps the line it had.
      {"rivin001", "rivin001: inflected form of rivi001"},
  };
  for (const Case& c : cases) {
    const std::string text = text_of(c.word, {}, false, fixture_lexicon());
    // Only the text before the first newline is compared, which keeps these cases independent of
    // the entry beneath it. Empty output gives an empty string and so fails against the expected
    // line.
    EXPECT_EQ(text.substr(0, text.find('\n')), c.first_line) << c.word;
  }
  // Wrapped like the rest of the entry.
  const std::string wrapped =
      "taloani: partitive singular of\ntalo with first-person\nsingular possessive suffix\ntalo\n";
  // At width 30 the first line, "taloani: partitive singular of", fills the 30 columns exactly.
  // The second stops at 22, because adding " singular" would make 31. The comparison covers a
  // prefix that runs through the headword line, so the line break after the form line is checked
  // too.
  EXPECT_EQ(text_of("taloani", TextStyle{false, 30}, false, fixture_lexicon())
                .substr(0, wrapped.size()),
            wrapped);
}

TEST(LookUpJsonTest, FormsNameTheTagsOfTheQueryAsAFormOfEachBase) {
  // Parsing and dumping again isolates the one field from the rest of the object. If the field
  // were missing, indexing would create a null and the dump would read "null", which differs from
  // the "[]" expected for an unknown word. The dump sorts keys, so the order of fields is left to
  // the literal comparisons in the other JSON test.
  const auto forms = [](std::string_view word) {
    return nlohmann::json::parse(json_of(word, fixture_lexicon()))["forms"].dump();
  };
  // Two readings of one base stay together in a single tags array and do not become two entries.
  EXPECT_EQ(forms("talon"),
            R"j([{"base":"talo","tags":["genitive singular","accusative singular"]}])j");
  // A word that is itself a headword is listed as its own base as well, here with an empty tag
  // list. The "bases" field leaves the word itself out, so the two arrays can differ in length.
  EXPECT_EQ(forms("taloa"),
            R"j([{"base":"talo","tags":["partitive singular"]},{"base":"taloa","tags":[]}])j");
  // The suffix is written out in every tag, so each string can be read without the others. The
  // word as its own base comes last, with a tag of its own this time.
  EXPECT_EQ(forms("kuusi"),
            R"j([{"base":"kuu","tags":["nominative singular with second-person singular possessive suffix",)j"
            R"j("nominative plural with second-person singular possessive suffix",)j"
            R"j("genitive singular with second-person singular possessive suffix"]},)j"
            R"j({"base":"kuusi","tags":["nominative singular"]}])j");
  // The proverb is its own form with nothing to name.
  EXPECT_EQ(forms("talo elää tavallaan, vieras tulee ajallaan"),
            R"j([{"base":"talo elää tavallaan, vieras tulee ajallaan","tags":[]}])j");
  // An unknown word yields an empty array and not null, so a reader can loop over the field
  // without a check.
  EXPECT_EQ(forms("xyzq"), "[]");
}

// The gloss line "and a guest arrives in their own" takes exactly 34 columns with its indent, so
// "time" moves on. Continuation lines hang beneath the gloss text, not beneath the dash, at the
// top level and inside an expansion alike. The headword line of 42 columns is left whole.
TEST(LookUpTextTest, WrapsToTheTerminalWidthLikeThePane) {
  EXPECT_EQ(text_of("talo elää tavallaan, vieras tulee ajallaan", TextStyle{false, 34}),
            "talo elää tavallaan, vieras tulee ajallaan\n"
            "\n"
            "(proverb)\n"
            "- every house has its own ways,\n"
            "  and a guest arrives in their own\n"
            "  time\n"
            "  ~> house (noun)\n"
            "      - house (genre of electronic\n"
            "        dance music)\n");
  // "alla: inflected form" is exactly 20 columns wide. Unlike a gloss, the form line continues at
  // column 0.
  EXPECT_EQ(text_of("alla", TextStyle{false, 20}),
            "alla: inflected form\n"
            "of ala, ala-, alta\n"
            "alla\n"
            "\n"
            "(postp)\n"
            "- under, beneath\n");
}

// Each escape begins with 0, which clears earlier attributes, and each coloured run is reset
// before its newline, so no colour carries over into the next line. Unstyled glosses and blank
// lines contain no escapes. Wrapping is switched off to keep the literals to one run per line.
TEST(LookUpTextTest, ColoursAreThoseOfTheEntryPane) {
  // Form line and expansions dark gray, headword cyan and bold, part of
  // speech yellow, gloss plain with its link underlined.
  EXPECT_EQ(text_of("kuusi", TextStyle{true, TextStyle::kNoWrap}),
            "\x1b[0;90mkuusi: inflected form of kuu\x1b[0m\n"
            "\x1b[0;36;1mkuusi\x1b[0m\n"
            "\n"
            "\x1b[0;33m(num)\x1b[0m\n"
            "- six\n"
            "\n"
            "\x1b[0;33m(noun)\x1b[0m\n"
            "- spruce\n"
            "- second-person singular possessive form of \x1b[0;4mkuu\x1b[0m\n"
            "\x1b[0;90m  ~> kuu (noun)\x1b[0m\n"
            "\x1b[0;90m      - moon\x1b[0m\n"
            "\x1b[0;90m      - month\x1b[0m\n");
  // A link run right after plain text, and a plain run after it.
  EXPECT_EQ(text_of("esimerkiksi", TextStyle{true, TextStyle::kNoWrap}),
            "\x1b[0;36;1mesimerkiksi\x1b[0m\n"
            "\n"
            "\x1b[0;33m(adv)\x1b[0m\n"
            "- for example (abbreviated \x1b[0;4mesim\x1b[0m.)\n"
            "\x1b[0;90m  ~> esim (abbrev)\x1b[0m\n"
            "\x1b[0;90m      - e.g., for example\x1b[0m\n");
}

TEST(LookUpJsonTest, OneObjectPerWordWithStableFields) {
  struct Case {
    std::string word;
    std::string expected;
  };
  // A top-level expansion points to its source with "gloss", a nested one with "group", and the
  // nested ones have no "expansions" of their own. "base" is null when the phrase is itself the
  // headword and names the headword when the phrase is a form of it, as in alla and ala. For kuusi
  // the index 2 comes from six at 0, spruce at 1 and the form-of gloss at 2.
  const Case cases[] = {
      {"taloa",
       R"j({"query":"taloa","headword":"taloa","bases":["talo"],"forms":[{"base":"talo","tags":[]},{"base":"taloa","tags":[]}],)j"
       R"j("groups":[{"pos":"noun","glosses":["partitive singular of talo"]}],)j"
       R"j("expansions":[{"gloss":0,"phrase":"talo","base":null,"groups":[{"pos":"noun",)j"
       R"j("glosses":["building","farm, homestead","house (building meant to serve as a human abode)"]}],)j"
       R"j("expansions":[)j"
       R"j({"group":0,"phrase":"house","base":null,"groups":[{"pos":"noun","glosses":["house (genre of electronic dance music)"]}]},)j"
       R"j({"group":0,"phrase":"to","base":null,"groups":[{"pos":"pron","glosses":["(dialectal) that"]}]},)j"
       R"j({"group":0,"phrase":"as","base":null,"groups":[{"pos":"noun","glosses":["(colloquial) flat, apartment"]}]}]}],"analysis":null})j"
       "\n"},
      // The gloss index counts across the groups.
      {"kuusi",
       R"j({"query":"kuusi","headword":"kuusi","bases":["kuu"],"forms":[{"base":"kuu","tags":[]},{"base":"kuusi","tags":[]}],)j"
       R"j("groups":[{"pos":"num","glosses":["six"]},{"pos":"noun","glosses":["spruce",)j"
       R"j("second-person singular possessive form of kuu"]}],)j"
       R"j("expansions":[{"gloss":2,"phrase":"kuu","base":null,)j"
       R"j("groups":[{"pos":"noun","glosses":["moon","month"]}],"expansions":[]}],"analysis":null})j"
       "\n"},
      {"alapuoli",
       R"j({"query":"alapuoli","headword":"alapuoli","bases":[],"forms":[],)j"
       R"j("groups":[{"pos":"noun","glosses":["underside, bottom ('alla'); cf. ala"]}],)j"
       R"j("expansions":[{"gloss":0,"phrase":"alla","base":null,)j"
       R"j("groups":[{"pos":"postp","glosses":["under, beneath"]}],"expansions":[]},)j"
       R"j({"gloss":0,"phrase":"alla","base":"ala",)j"
       R"j("groups":[{"pos":"noun","glosses":["area, field","surface area"]}],"expansions":[]}],"analysis":null})j"
       "\n"},
      // Texts that need escaping in JSON.
      {"ks.",
       R"j({"query":"ks.","headword":"ks.","bases":[],"forms":[],)j"
       R"j("groups":[{"pos":"abbrev","glosses":["see (in references)"]}],"expansions":[],"analysis":null})j"
       "\n"},
      {"xyzq", R"j({"query":"xyzq","headword":null,"bases":[],"forms":[],"groups":[],"expansions":[],"analysis":null})j" "\n"},
      {"a\"b\\c\x01",
       R"j({"query":"a\"b\\c\u0001","headword":null,"bases":[],"forms":[],"groups":[],"expansions":[],"analysis":null})j" "\n"},
  };
  for (const Case& c : cases) {
    // Comparing raw text pins the order of the fields, which parsing would lose.
    EXPECT_EQ(json_of(c.word), c.expected) << c.word;
    // Checks the handwritten literal itself. Together with the comparison above it shows that the
    // output is valid JSON; the closing newline counts as whitespace.
    EXPECT_TRUE(nlohmann::json::accept(c.expected)) << c.word;
  }
}

TEST(LookUpJsonTest, QueryOfTheWrongEncodingBecomesReplacementCharacters) {
  // Built by hand and not through look_up, so the renderer alone is tested. Everything but the
  // query keeps its default, which has to render as a word without an entry.
  LookUp bad;
  bad.query = "t\xe4lo\xc3";
  // Each malformed byte becomes one U+FFFD, the bytes EF BF BD. The first starts a sequence that
  // "l" does not continue, and the second starts one at the end of the string; the letters between
  // them are kept.
  const std::string line = look_up_json(fixture_lexicon(), bad);
  EXPECT_EQ(line, "{\"query\":\"t\xef\xbf\xbdlo\xef\xbf\xbd\",\"headword\":null,\"bases\":[],"
                  "\"forms\":[],\"groups\":[],\"expansions\":[],\"analysis\":null}\n");
}

TEST(PrintableTest, ControlsAndForeignBytesAreEscaped) {
  struct Case {
    std::string in, expected;
  };
  // A malformed sequence is escaped byte by byte, so three bytes make three escapes. C2 80 to C2
  // 9F are valid UTF-8 but encode control characters and are escaped too, while C2 A0 is the first
  // code beyond them. One input is split into two literals because a hex escape takes in every hex
  // digit after it, and "2" would otherwise join "9b".
  const Case cases[] = {
      {"talo", "talo"},
      {"äiti", "äiti"},
      {"ta\x1b[2Jlo", "ta\\x1b[2Jlo"},
      {"t\xe4lo", "t\\xe4lo"},
      {"\x7f\n", "\\x7f\\x0a"},
      {"ab\xc3", "ab\\xc3"},      // cut inside a sequence
      {"\xf0\x9f\x98", "\\xf0\\x9f\\x98"},
      {"\xed\xa0\x80x", "\\xed\\xa0\\x80x"},  // a surrogate, not UTF-8
      {"a\xc2\x9b" "2J", "a\\xc2\\x9b2J"},       // C1 CSI, which some terminals obey
      {"\xc2\x80\xc2\x9f\xc2\xa0", "\\xc2\\x80\\xc2\\x9f\xc2\xa0"},  // no-break space stays
  };
  // The message shows the escaped text, since the raw input may hold control bytes that would
  // upset the terminal.
  for (const Case& c : cases) EXPECT_EQ(printable(c.in), c.expected) << c.expected;
}

// The lines of one section of the manual page's source.
std::string man_section(const std::string& name) {
  // If the file cannot be opened, the page reads as empty, the heading is not found and the result
  // is an empty string.
  std::ifstream in(KVM_MAN_PAGE_SOURCE);
  const std::string page((std::istreambuf_iterator<char>(in)), {});
  // The newlines on both sides make the heading match as a whole line, so a longer heading that
  // starts with the same words does not count.
  const size_t start = page.find("\n.SH " + name + "\n");
  if (start == std::string::npos) return {};
  // Searching from one past the start steps over the section's own heading, which the same pattern
  // would otherwise find again at once.
  const size_t end = page.find("\n.SH ", start + 1);
  // The last section of the page has no heading after it and runs to the end. The newline before
  // the following heading is not part of the result.
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Walks objects and arrays to any depth. The set merges names that recur at several levels, such
// as "groups" and "glosses", and other values end the recursion.
void collect_keys(const nlohmann::json& j, std::set<std::string>& keys) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      keys.insert(it.key());
      collect_keys(it.value(), keys);
    }
  } else if (j.is_array()) {
    for (const nlohmann::json& item : j) collect_keys(item, keys);
  }
}

TEST(LookUpJsonTest, EveryFieldIsDocumentedInTheManualPage) {
  // The words are chosen so that together they bring out every shape of the object, because fields
  // inside a null or an empty array would not be seen.
  std::set<std::string> keys;
  for (const char* word : {"taloa", "alapuoli", "xyzq", "Kohde", "kohdevalikko", "paiva"})
    collect_keys(nlohmann::json::parse(json_of(word)), keys);
  for (const char* word : {"talohisto", "muassa"})
    collect_keys(nlohmann::json::parse(json_of(word)), keys);
  // The object for taloa already supplies 14 names, and alapuoli and xyzq add none, so the other
  // ten come from the remaining words, such as kohdevalikko and paiva. A field added or dropped
  // changes the count and stops the test here, until the number and the manual are brought into
  // line.
  ASSERT_EQ(keys.size(), 24u);
  const std::string section = man_section("JSON OUTPUT");
  ASSERT_FALSE(section.empty());
  // The name must directly follow .B or .BR at the start of a line and end at a space or newline.
  // That way "glosses" cannot pass for "gloss", nor "bases" for "base".
  for (const std::string& key : keys)
    EXPECT_TRUE(std::regex_search(section, std::regex("\n\\.BR? " + key + "( |\n)")))
        << key << " is not documented under JSON OUTPUT";
}

TEST(CommandLineDocsTest, EveryOptionIsDocumentedInTheManualPage) {
  const std::string section = man_section("OPTIONS");
  ASSERT_FALSE(section.empty());
  // Walking the option table itself means that a new option is checked without any change to this
  // test.
  for (const OptionSpec& o : option_table()) {
    // The manual's source writes each hyphen as a backslash and a hyphen, so the search text needs
    // the same escapes.
    const std::string long_name = "\\-\\-" + std::string(o.name);
    // The long name has to end its line, either alone after .B or as the last word after a space,
    // as when a short name comes before it.
    const bool documented = section.find("\n.B " + long_name + "\n") != std::string::npos ||
                            section.find(" " + long_name + "\n") != std::string::npos;
    EXPECT_TRUE(documented) << o.name << " is not documented under OPTIONS";
    // A zero character marks an option without a short name, for which the check above is enough.
    if (o.short_name) {
      const std::string both = "\n.BR \\-" + std::string(1, o.short_name) + " \", \" " + long_name;
      EXPECT_NE(section.find(both), std::string::npos)
          << o.name << ": -" << o.short_name << " is not documented under OPTIONS";
    }
  }
}

TEST(EnglishLookUpTextTest, TheKeyThenTheFinnishHeadwordsWithTheGlossItCameFrom) {
  // A style of {true, 20} shows how glosses hang: "farmari" and two spaces take 9 columns, leaving
  // 11. "station wagon," needs 14 and "wagon, estate" 13, so both break, while "estate car" fits
  // with 10. The indent of later lines lies inside their colour run.
  auto text = [](std::string_view word, TextStyle style = {}) {
    return english_look_up_text(
        look_up_english(fixture_lexicon(), testing::fixture_english_index(), word), style);
  };
  EXPECT_EQ(text("station"),
            "station\n\nasema  location, station\nasemapaikka  station (assigned post)\n"
            "farmari  station wagon, estate car\nrautatieasema  railway station\n");
  // An English query is completed to a key that begins with it, whereas a Finnish query must be a
  // complete word.
  EXPECT_EQ(text("homest"), "homestead\n\ntalo  farm, homestead\n");
  EXPECT_EQ(text("xyzq"), "");
  // On a terminal: the key as a headword, the glosses dark gray and wrapped
  // behind their headword.
  EXPECT_EQ(text("station w", TextStyle{true, 20}),
            "\x1b[0;36;1mstation wagon\x1b[0m\n"
            "\n"
            "farmari  \x1b[0;90mstation\x1b[0m\n"
            "\x1b[0;90m         wagon,\x1b[0m\n"
            "\x1b[0;90m         estate car\x1b[0m\n");
}

TEST(EnglishLookUpJsonTest, QueryKeyAndHeadwordsWithGlosses) {
  auto json = [](std::string_view word) {
    return english_look_up_json(
        look_up_english(fixture_lexicon(), testing::fixture_english_index(), word));
  };
  // "query" keeps what was typed and "key" gives the completed word, so a reader can tell that the
  // two differ.
  EXPECT_EQ(json("station w"),
            R"j({"query":"station w","key":"station wagon",)j"
            R"j("headwords":[{"headword":"farmari","gloss":"station wagon, estate car"}]})j"
            "\n");
  EXPECT_EQ(json("xyzq"), R"j({"query":"xyzq","key":null,"headwords":[]})j" "\n");
  std::set<std::string> keys;
  collect_keys(nlohmann::json::parse(json("station")), keys);
  // The exact set is compared and not a count, so a new field fails here even before the manual is
  // searched.
  EXPECT_EQ(keys, (std::set<std::string>{"query", "key", "headwords", "headword", "gloss"}));
  const std::string section = man_section("JSON OUTPUT");
  // Besides a space or newline, a comma may follow the name here, for fields that the manual lists
  // together on one line.
  for (const std::string& key : keys)
    EXPECT_TRUE(std::regex_search(section, std::regex("\n\\.BR? " + key + "( |,|\n)")))
        << key << " is not documented under JSON OUTPUT";
}

struct RunResult {
  int status;
  std::string out, err;
};

// Uses the lexicon without tags, so expected form lines read "inflected form of". The English
// index is passed as well, because some cases look up English words. The default style keeps
// escapes and line breaks out of the expected text.
RunResult run(const CommandLine& cl, const std::string& input = "") {
  LineReader in(input, kMaxLineBytes);
  std::ostringstream out, err;
  const int status = run_look_ups(fixture_lexicon_without_tags(), cl, in, out, err, TextStyle{},
                                  &testing::fixture_english_index());
  return RunResult{status, out.str(), err.str()};
}

// The fields are filled by position, and the last true selects the English look-up. A field
// inserted earlier in CommandLine would shift these values, so the helpers here have to change
// along with it.
CommandLine english(std::vector<std::string> w, bool json = false, bool from_stdin = false) {
  return CommandLine{RunMode::LookUp, json, from_stdin, std::move(w), true};
}

// The trailing fields are left at their defaults, which makes this a Finnish look-up with compact
// entries. Other helpers start from it and set their one extra field by name.
CommandLine words(std::vector<std::string> w, bool json = false) {
  return CommandLine{RunMode::LookUp, json, false, std::move(w)};
}

CommandLine from_stdin(bool json = false) { return CommandLine{RunMode::LookUp, json, true, {}}; }

CommandLine expanded(std::vector<std::string> w) {
  CommandLine cl = words(std::move(w));
  cl.expand = true;
  return cl;
}

// An entry's text ends with a single newline, so cases with two entries put one more between them
// to get the empty line.
const std::string kAlla = "alla: inflected form of ala, ala-, alta\nalla\n\n(postp)\n- under, beneath\n";
const std::string kKuu = "kuu\n\n(noun)\n- moon\n- month\n";

// One word without an entry makes the whole run end as not found, though the others are still
// printed. A word that only the analysis answers counts as not found too: its text goes to
// standard output and a one-line note to standard error.
TEST(RunLookUpsTest, ExitStatusOutputAndNotes) {
  struct Case {
    const char* name;
    CommandLine cl;
    // Filled in only by the cases that read standard input; the others leave it empty.
    std::string input;
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {"one word", words({"kuu"}), "", kExitFound, kKuu, ""},
      {"entries apart by an empty line", words({"kuu", "alla"}), "", kExitFound,
       kKuu + "\n" + kAlla, ""},
      {"a word without an entry", words({"kuu", "xyzq", "alla"}), "", kExitNotFound,
       kKuu + "\n" + kAlla, "kvorrimelatuna: no entry for 'xyzq'\n"},
      {"the wrong encoding", words({"t\xe4lo", "kuu"}), "", kExitNotFound, kKuu,
       "kvorrimelatuna: 't\\xe4lo' is not valid UTF-8\n"},
      {"an empty word", words({""}), "", kExitNotFound, "", "kvorrimelatuna: no entry for ''\n"},
      {"lines of standard input", from_stdin(), "kuu\r\n\n\nxyzq\nalla", kExitNotFound,
       kKuu + "\n" + kAlla, "kvorrimelatuna: no entry for 'xyzq'\n"},
      {"a word only the analysis answers", words({"kohdevalikko", "Kohde"}), "", kExitNotFound,
       "kohdevalikko\n\n(not in the lexicon)\n- compound: kohde + valikko\n"
       "- kohde: target, object\n- valikko: menu\n"
       "  ~> valikko (noun)\n      - menu\n  ~> kohde (noun)\n      - target, object\n\n"
       "kohde (as typed: Kohde)\nkohde\n\n(noun)\n- target, object\n",
       "kvorrimelatuna: 'kohdevalikko' is not in the lexicon; compound: kohde + valikko\n"},
      // A complete word: never the entry of a longer headword.
      {"a word that only begins headwords", words({"talohisto"}), "", kExitNotFound,
       "talohisto\n\n(not in the lexicon)\n- nearest headwords: talohistoriikki\n",
       "kvorrimelatuna: 'talohisto' is not in the lexicon; nearest headwords: talohistoriikki\n"},
      {"punctuation copied along", words({"kuu,"}), "", kExitFound,
       "kuu (as typed: kuu,)\n" + kKuu, ""},
      // The entry is compact by default, whole with --expand.
      {"compact", words({"taloa"}), "", kExitFound,
       "taloa: inflected form of talo\ntaloa\n\n(noun)\n- partitive singular of talo\n"
       "  ~> talo (noun)\n      - building\n      - farm, homestead\n"
       "      - house (building meant to serve as a human abode)\n",
       ""},
      {"expanded", expanded({"taloa"}), "", kExitFound,
       "taloa: inflected form of talo\ntaloa\n\n(noun)\n- partitive singular of talo\n"
       "  ~> talo (noun)\n      - building\n      - farm, homestead\n"
       "      - house (building meant to serve as a human abode)\n"
       "      ~> house (noun)\n          - house (genre of electronic dance music)\n"
       "      ~> to (pron)\n          - (dialectal) that\n"
       "      ~> as (noun)\n          - (colloquial) flat, apartment\n",
       ""},
      // An English word in a Finnish look-up: its Finnish headwords.
      {"an English word", words({"position"}), "", kExitNotFound,
       "position\n\n(not in the lexicon)\n- English: position \u2192 asema\n"
       "  ~> asema (noun)\n      - location, station\n      - position, status\n",
       "kvorrimelatuna: 'position' is not in the lexicon; English: position \u2192 asema\n"},
      {"no lines at all", from_stdin(), "", kExitFound, "", ""},
      {"only empty lines", from_stdin(), "\n\r\n", kExitFound, "", ""},
      {"a line too long to be a word", from_stdin(), "kuu\n" + std::string(5000, 'x') + "\nalla\n",
       kExitNotFound, kKuu + "\n" + kAlla, "kvorrimelatuna: line 2 is too long (more than 4096 bytes)\n"},
      {"input that is not text", from_stdin(), std::string("kuu\n\0alla\nalla\n", 15), kExitTrouble, kKuu,
       "kvorrimelatuna: standard input is not text (a NUL byte in line 2)\n"},
      {"JSON for every word, found or not", words({"kuu", "xyzq"}, true), "", kExitNotFound,
       R"j({"query":"kuu","headword":"kuu","bases":[],"forms":[{"base":"kuu","tags":[]}],"groups":[{"pos":"noun","glosses":["moon","month"]}],"expansions":[],"analysis":null})j"
       "\n"
       R"j({"query":"xyzq","headword":null,"bases":[],"forms":[],"groups":[],"expansions":[],"analysis":null})j"
       "\n",
       "kvorrimelatuna: no entry for 'xyzq'\n"},
      {"JSON of standard input", from_stdin(true), "t\xe4lo\n", kExitNotFound,
       R"j({"query":"t)j" "\xef\xbf\xbd" R"j(lo","headword":null,"bases":[],"forms":[],"groups":[],"expansions":[],"analysis":null})j"
       "\n",
       "kvorrimelatuna: 't\\xe4lo' is not valid UTF-8\n"},
  };
  // Status, output and notes are compared separately, so a failure shows which of the three went
  // wrong.
  for (const Case& c : cases) {
    const RunResult r = run(c.cl, c.input);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
  }
}

TEST(RunLookUpsTest, EnglishWordsTheirStatusesAndNotes) {
  // The expected entry for both "farm" and "FARM", as capitals in the query make no difference to
  // the key found.
  const std::string farm = "farm\n\ntalo  farm, homestead\n";
  const std::string wagon = "station wagon\n\nfarmari  station wagon, estate car\n";
  struct Case {
    const char* name;
    CommandLine cl;
    std::string input;
    int status;
    std::string out, err;
  };
  // With JSON a word without a key still prints an object, with a null key, so there is one line
  // for each word; in text mode it leaves only its note.
  const Case cases[] = {
      {"words", english({"farm", "station w"}), "", kExitFound, farm + "\n" + wagon, ""},
      {"a word no key begins with", english({"farm", "xyzq"}), "", kExitNotFound, farm,
       "kvorrimelatuna: no English word begins with 'xyzq'\n"},
      {"the wrong encoding", english({"f\xe4rm"}), "", kExitNotFound, "",
       "kvorrimelatuna: 'f\\xe4rm' is not valid UTF-8\n"},
      {"lines of standard input", english({}, false, true), "FARM\r\n\nstation w\n", kExitFound,
       farm + "\n" + wagon, ""},
      {"JSON", english({"farm", "xyzq"}, true), "", kExitNotFound,
       R"j({"query":"farm","key":"farm","headwords":[{"headword":"talo","gloss":"farm, homestead"}]})j"
       "\n"
       R"j({"query":"xyzq","key":null,"headwords":[]})j"
       "\n",
       "kvorrimelatuna: no English word begins with 'xyzq'\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = run(c.cl, c.input);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
  }
  // Without the English index there is nothing to look English up in.
  LineReader in(std::string_view(), kMaxLineBytes);
  std::ostringstream out, err;
  // The last argument is left out, so the run has no English index. It ends as trouble and not as
  // not found, since no word could have been answered.
  EXPECT_EQ(run_look_ups(fixture_lexicon(), english({"farm"}), in, out, err, TextStyle{}),
            kExitTrouble);
  EXPECT_EQ(err.str(), "kvorrimelatuna: this build has no English index\n");
}

CommandLine tables(std::vector<std::string> w, bool json = false) {
  CommandLine cl = words(std::move(w), json);
  // Set by name, so it does not depend on the position of the field in CommandLine.
  cl.table = true;
  return cl;
}

TEST(RunLookUpsTest, TablesOfTheWordsHeadwords) {
  // A separate runner is needed because tables are built from the tags, which the lexicon in `run`
  // lacks.
  auto run_tables = [](const CommandLine& cl, const Lexicon& lexicon = fixture_lexicon()) {
    LineReader in(std::string_view(), kMaxLineBytes);
    std::ostringstream out, err;
    const int status = run_look_ups(lexicon, cl, in, out, err, TextStyle{});
    return RunResult{status, out.str(), err.str()};
  };
  // The second word is an inflected form, so the table printed for it is that of its base, talo, a
  // second time.
  const RunResult talo = run_tables(tables({"talo", "taloissa"}));
  EXPECT_EQ(talo.status, kExitFound);
  EXPECT_EQ(talo.err, "");
  // The table as the pane lays it out, unwrapped; a form's table after the
  // line that names it, apart from the one before by an empty line.
  const std::string head =
      "talo\n\ncases\n             singular  plural\nnominative   talo      talot\n";
  // Only the opening lines are compared, which fixes the heading and the column layout without
  // repeating the whole table.
  EXPECT_EQ(talo.out.substr(0, head.size()), head);
  // The first newline ends the last row of the table before and the second makes the empty line,
  // so this match also proves the separation.
  EXPECT_NE(talo.out.find("\n\ntaloissa: inessive plural of talo\ntalo\n\ncases\n"),
            std::string::npos)
      << talo.out;
  EXPECT_NE(talo.out.find("inessive     talossa   taloissa\n"), std::string::npos);

  // A headword without forms, a word without an entry: not found, a note
  // each, no text.
  const RunResult none = run_tables(tables({"talon etu", "xyzq"}));
  // The two words fail for different reasons, one with an entry but no forms and one with no
  // entry, and each gets its own wording.
  EXPECT_EQ(none.status, kExitNotFound);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "kvorrimelatuna: no inflection table for 'talon etu'\n"
                      "kvorrimelatuna: no entry for 'xyzq'\n");

  // JSON: the look-up with its table last, null where there is none.
  const RunResult json = run_tables(tables({"talo", "talon etu"}, true));
  std::istringstream lines(json.out);
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  // Kept apart because `line` is overwritten by the next read, while this text is parsed again
  // below to collect its keys.
  const std::string first = line;
  // The ordered variant keeps the fields as they were written; plain json would sort them and make
  // the checks on the first and last field meaningless.
  const nlohmann::ordered_json t = nlohmann::ordered_json::parse(first);
  EXPECT_EQ(t.begin().key(), "query");
  EXPECT_EQ((--t.end()).key(), "table");
  EXPECT_EQ(t["table"]["headword"], "talo");
  const nlohmann::ordered_json& cases = t["table"]["sections"][0];
  EXPECT_EQ(cases["title"], "cases");
  EXPECT_EQ(cases["columns"], nlohmann::ordered_json::parse(R"(["singular","plural"])"));
  // Each cell is an array of forms, one cell per column: talossa for the singular and taloissa for
  // the plural.
  EXPECT_EQ(cases["rows"][4], nlohmann::ordered_json::parse(
                                  R"({"label":"inessive","cells":[["talossa"],["taloissa"]]})"));
  // A form the lexicon does not have is an empty array and is not left out, so cells stay aligned
  // with the columns.
  EXPECT_EQ(cases["rows"][5]["cells"][1], nlohmann::ordered_json::array());
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_TRUE(nlohmann::json::parse(line)["table"].is_null());
  std::set<std::string> keys;
  collect_keys(nlohmann::json::parse(first), keys);
  const std::string section = man_section("JSON OUTPUT");
  for (const char* key : {"table", "sections", "title", "columns", "rows", "label", "cells"}) {
    // Confirms that the output really contains the name, so the list cannot go on asking the
    // manual for a field that is gone.
    EXPECT_TRUE(keys.count(key)) << key;
    EXPECT_TRUE(std::regex_search(section, std::regex(std::string("\n\\.BR? ") + key + "( |,|\n)")))
        << key << " is not documented under JSON OUTPUT";
  }

  // A build without the tags has no tables to print.
  const RunResult four = run_tables(tables({"talo"}), fixture_lexicon_without_tags());
  // Having no tags at all is trouble for the whole run, unlike a single headword without a table,
  // which is merely not found.
  EXPECT_EQ(four.status, kExitTrouble);
  EXPECT_EQ(four.err, "kvorrimelatuna: this build has no inflection tables\n");
}

TEST(RunLookUpsTest, OutputThatCannotBeWrittenIsAFailureNotSuccess) {
  // The three command lines cover text for words, text for standard input, and JSON. The same
  // input is supplied each time, though just the second reads it.
  for (const CommandLine& cl : {words({"kuu", "alla"}), from_stdin(), words({"kuu"}, true)}) {
    LineReader in(std::string_view("kuu\nalla\n"), kMaxLineBytes);
    // A stream without a buffer is in a failed state from the start, so no full disk or closed
    // pipe has to be staged.
    std::ostream out(nullptr);  // every write fails
    std::ostringstream err;
    EXPECT_EQ(run_look_ups(fixture_lexicon(), cl, in, out, err, TextStyle{}), kExitTrouble);
    // One message is expected even where two words were to be printed, so the failure is reported
    // once for the run and not once for each word.
    EXPECT_EQ(err.str(), "kvorrimelatuna: cannot write to standard output\n");
  }
}

}  // namespace
}  // namespace kvm

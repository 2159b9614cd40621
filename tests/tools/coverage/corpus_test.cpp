/*
 * Checks how text is taken out of translation catalogues, HTML pages and plain files, and how that
 * text is split into words. The catalogues are assembled in memory by mo_file(), so the tests need
 * no files on disk and can damage a catalogue at a known byte. Errors are compared by their exact
 * message.
 */
#include "tools/coverage/corpus.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kvm::tools {
namespace {

using ::testing::ElementsAre;

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A little-endian catalogue of (original, translation) pairs, the header
// entry first as msgfmt writes it.
std::vector<uint8_t> mo_file(const std::vector<std::pair<std::string, std::string>>& pairs) {
  const uint32_t n = static_cast<uint32_t>(pairs.size());
  std::vector<uint8_t> out;
  put_u32(out, 0x950412de);
  put_u32(out, 0);
  put_u32(out, n);
  put_u32(out, 28);
  // Two tables of n (length, offset) pairs follow the 28-byte header, originals first, and the
  // strings follow the tables. With one pair the tables start at 28 and 36 and the strings at 44.
  put_u32(out, 28 + 8 * n);
  put_u32(out, 0);
  put_u32(out, 0);
  std::string strings;
  const uint32_t base = 28 + 16 * n;
  std::vector<uint32_t> table;
  for (const auto& [o, t] : pairs) {
    table.push_back(static_cast<uint32_t>(o.size()));
    // The offset is taken before the string is appended, so it names the string's first byte. The
    // length leaves out the closing NUL.
    table.push_back(base + static_cast<uint32_t>(strings.size()));
    strings += o + '\0';
  }
  for (const auto& [o, t] : pairs) {
    table.push_back(static_cast<uint32_t>(t.size()));
    table.push_back(base + static_cast<uint32_t>(strings.size()));
    strings += t + '\0';
  }
  for (uint32_t v : table) put_u32(out, v);
  out.insert(out.end(), strings.begin(), strings.end());
  return out;
}

TEST(MoTranslations, EveryPluralFormWithoutTheHeader) {
  // The plural strings are made with explicit lengths, 16 and 24, because a plain literal would
  // end at the NUL between the forms.
  const auto file = mo_file({{"", "Content-Type: text/plain; charset=UTF-8\n"},
                             {"File", "Tiedosto"},
                             {std::string("%d file\0%d files", 16), std::string("%d tiedosto\0%d tiedostoa", 24)}});
  auto texts = mo_translations(file);
  ASSERT_TRUE(texts.ok());
  EXPECT_THAT(*texts, ElementsAre("Tiedosto", "%d tiedosto", "%d tiedostoa"));
}

TEST(MoTranslations, DamagedCataloguesAreErrors) {
  EXPECT_EQ(mo_translations(std::vector<uint8_t>{1, 2, 3}).error().message, "not a .mo catalogue");
  auto file = mo_file({{"File", "Tiedosto"}});
  // The file is 44 + 5 + 9 = 58 bytes long and "Tiedosto" fills bytes 49 to 56. Cut to 52 bytes,
  // it still holds the whole original "File".
  file.resize(file.size() - 6);  // the translation runs past the end
  EXPECT_EQ(mo_translations(file).error().message, "truncated .mo catalogue");
}

TEST(HtmlText, TagsCommentsScriptsGoReferencesAreDecoded) {
  // Tags leave spaces, so words on both sides of one do not run together. The script's "y"
  // vanishes with its element, and the three references are the named, decimal and hexadecimal
  // forms of the same letter.
  EXPECT_EQ(html_text("<p>Valitse <b>kuva</b>&nbsp;&auml;&#228;&#xE4;</p><!-- x --><script>y</script>"),
            " Valitse  kuva  äää   ");
}

TEST(CorpusTexts, ReadByExtension) {
  const auto mo = mo_file({{"File", "Tiedosto"}, {"Edit", "Muokkaa"}});
  auto texts = corpus_texts("fi/app.mo", mo, {".html"});
  ASSERT_TRUE(texts.ok());
  EXPECT_THAT(*texts, ElementsAre("Tiedosto", "Muokkaa"));

  const std::string page = "<p>Avaa&auml;</p>";
  const std::vector<uint8_t> bytes(page.begin(), page.end());
  EXPECT_THAT(*corpus_texts("ohje.htm", bytes, {".html", ".htm"}), ElementsAre(" Avaaä "));
  // An extension not named for HTML reads as plain text.
  EXPECT_THAT(*corpus_texts("ohje.htm", bytes, {".html"}), ElementsAre(page));
  EXPECT_THAT(*corpus_texts("ohje.txt", bytes, {".html"}), ElementsAre(page));

  // The .mo extension decides alone: a page under that name is an error, not plain text.
  EXPECT_EQ(corpus_texts("bad.mo", bytes, {".html"}).error().message, "not a .mo catalogue");
}

TEST(TextWords, LettersWithHyphensInsideAsTyped) {
  // A part with a digit is dropped whole, so "3D-kuva" does not give "kuva". Hyphens at an edge
  // are cut off, while "a--b" gives nothing.
  EXPECT_THAT(text_words("Valitse _Tiedosto, sitten \"Avaa…\" (ctrl+O) Gauss-sumennus 3D-kuva "
                         "mp3 -kin kohde- a--b"),
              ElementsAre("Valitse", "Tiedosto", "sitten", "Avaa", "Gauss-sumennus", "kin",
                          "kohde"));
}

}  // namespace
}  // namespace kvm::tools

// Writes the seed corpus of every fuzz driver, made with the project's own
// writers and the fixture lexicon, into DIR/<driver>/: a few inputs of each
// shape a driver understands, so that fuzzing starts from real files, real
// key sequences and real sessions rather than from nothing.
//
//   kvm-fuzz-seeds DIR
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/layout_file.h"
#include "fuzz/support/fixture.h"
#include "fuzz/support/fuzz_input.h"
#include "index/fst_stream.h"
#include "tools/fst/fst_writer.h"
#include "tools/lexdata/gloss_writer.h"
#include "tools/lexdata/lexicon_writer.h"
#include "tools/lexdata/multi_writer.h"
#include "tools/lexdata/tags_writer.h"

namespace kvm::fuzz {
namespace {

namespace fs = std::filesystem;

// One driver's seed directory. Constructing it empties that directory, so a second Corpus for the
// same driver would delete what the first one wrote.
class Corpus {
 public:
  Corpus(const fs::path& root, const std::string& driver) : dir_(root / driver) {
    // Seeds from an earlier run would otherwise stay under names no longer written. A directory
    // that does not exist yet is no error here, and a failure to remove or create throws.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // Binary mode keeps bytes such as \r\n as they are. A name used twice keeps the later bytes,
  // since the stream truncates on opening.
  void add(const std::string& name, std::string_view bytes) {
    std::ofstream(dir_ / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void add(const std::string& name, const std::vector<uint8_t>& bytes) {
    add(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

 private:
  fs::path dir_;
};

// Unwraps a result or ends the program with status 1. Drivers handled before the failure keep
// their new seeds, later ones are not reached.
template <class T>
T must(Result<T> r) {
  if (!r) {
    std::fprintf(stderr, "kvm-fuzz-seeds: %s\n", r.error().message.c_str());
    std::exit(1);
  }
  return std::move(*r);
}

// Four headwords and three inflected forms, small enough to follow by hand. The form taloa has two
// bases, talo and taloa, and is a headword itself; the other two forms have one base each.
lexdata::LexiconFiles small_lexicon() {
  lexdata::LexiconWriter w(lexdata::LexiconWriterOptions{1});
  std::vector<std::string_view> g1 = {"building", "farm, homestead"}, g2 = {"partitive singular of talo"},
                                 g3 = {"moon", "month"}, g4 = {"and"};
  (void)w.add_group("ja", "conj", g4);
  (void)w.add_group("kuu", "noun", g3);
  (void)w.add_group("talo", "noun", g1);
  (void)w.add_group("taloa", "noun", g2);
  std::vector<std::string_view> b1 = {"talo", "taloa"}, b2 = {"talo"}, b3 = {"kuu"};
  (void)w.add_form("taloa", b1);
  (void)w.add_form("talossa", b2);
  (void)w.add_form("kuussa", b3);
  return must(w.build());
}

// Joins four files the way FuzzInput::part() takes them apart: the first three behind a 32-bit
// length, the last without one because it runs to the end of the input.
std::string packed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const std::vector<uint8_t>& c,
                   const std::vector<uint8_t>& d) {
  std::string out;
  append_part(out, a, false);
  append_part(out, b, false);
  append_part(out, c, false);
  append_part(out, d, true);
  return out;
}

// The decoder driver's program: chunks of at most 127 bytes, and waits.
struct DecoderProgram {
  std::string bytes;
  // Bit 0 of the leading byte is clear for a chunk and the upper seven bits hold its length, hence
  // the limit of 127. A push of 130 bytes gives 254 and 127 bytes, then 6 and 3 bytes. An empty
  // string adds nothing.
  DecoderProgram& push(std::string_view s) {
    for (size_t p = 0; p < s.size(); p += 127) {
      const size_t n = std::min<size_t>(127, s.size() - p);
      bytes.push_back(static_cast<char>(n << 1));
      bytes.append(s.substr(p, n));
    }
    return *this;
  }
  // A byte of 1, then the time in steps of 5 ms: 1200 ms is stored as 240. The byte tops out at
  // 255, so longer waits become 1275 ms.
  DecoderProgram& wait(int ms) {
    bytes.push_back(1);
    bytes.push_back(static_cast<char>(std::min(ms / 5, 255)));
    return *this;
  }
};

// The main-loop driver's program: chunks of at most 63 bytes, waits,
// resizes and continuations.
struct LoopProgram {
  std::string bytes;
  // The low two bits of the leading byte choose the step: 0 a chunk, 1 a wait, 2 a resize, 3 a
  // continuation. That leaves six bits for the length, so 63 bytes is the most one chunk holds,
  // written as 252.
  LoopProgram& push(std::string_view s) {
    for (size_t p = 0; p < s.size(); p += 63) {
      const size_t n = std::min<size_t>(63, s.size() - p);
      bytes.push_back(static_cast<char>(n << 2));
      bytes.append(s.substr(p, n));
    }
    return *this;
  }
  // Unlike the decoder program's wait, this one takes a third byte for the poll flag; leaving it
  // out would shift every step after it.
  LoopProgram& wait(int ms, bool poll_times_out = false) {
    bytes.push_back(1);
    bytes.push_back(static_cast<char>(std::min(ms / 5, 255)));
    bytes.push_back(poll_times_out ? 1 : 0);
    return *this;
  }
  // Each dimension is one byte, so sizes from 0 to 255 survive and larger ones lose their high
  // bits.
  LoopProgram& resize(int w, int h) {
    bytes.push_back(2);
    bytes.push_back(static_cast<char>(w));
    bytes.push_back(static_cast<char>(h));
    return *this;
  }
  LoopProgram& resume() {
    bytes.push_back(3);
    return *this;
  }
};

// An english.bin from (key, list) pairs in key order, each list a count and
// its ids; `offset_shift` is added to every key's offset (to point past the
// lists), and `cut_last_list` drops the last byte of the list area.
std::vector<uint8_t> english_file(const std::vector<std::pair<std::string, std::vector<uint32_t>>>& keys,
                                  uint32_t offset_shift = 0, bool cut_last_list = false) {
  std::vector<uint8_t> area;
  tools::FstWriter fst;
  // Seven bits a byte, lowest first, with the high bit set while more follow. 300 becomes AC 02
  // and 4000000 becomes 80 92 F4 01. Testing at the end of the loop is what gives 0 its one byte.
  auto varint = [&](uint32_t v) {
    do {
      area.push_back(static_cast<uint8_t>((v & 0x7F) | (v > 0x7F ? 0x80 : 0)));
      v >>= 7;
    } while (v != 0);
  };
  // The key's value is the area's size before its list is appended, which is where that list
  // starts. A one-byte count and ids 0 and 1 fill offsets 0 to 2, so the next key gets 3.
  for (const auto& [key, ids] : keys) {
    (void)fst.insert(key, area.size() + offset_shift);
    varint(static_cast<uint32_t>(ids.size()));
    for (uint32_t id : ids) varint(id);
  }
  // Cut before the length is written below, so the header agrees with the shortened area and just
  // the last list runs short of its count.
  if (cut_last_list && !area.empty()) area.pop_back();
  // The layout is four magic bytes, a version byte at index 4, the area's length as 32 bits with
  // the low byte first, the lists, and then the index up to the end.
  std::vector<uint8_t> out = {'K', 'V', 'M', 'E', 1};
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(area.size() >> (8 * i)));
  out.insert(out.end(), area.begin(), area.end());
  const std::vector<uint8_t> index = must(fst.finish());
  out.insert(out.end(), index.begin(), index.end());
  return out;
}

// The English driver's input: the file as a part, then queries and the
// steps of English mode.
std::string english_input(const std::vector<uint8_t>& file, std::string_view rest) {
  // The file carries its length because more input follows it; as a last part it would swallow the
  // queries and steps.
  std::string out;
  append_part(out, file, false);
  out.append(rest);
  return out;
}

// An SGR mouse report. Columns and rows count from 0 here and from 1 in the report, so sgr(0, 10,
// 5) is ESC [ < 0 ; 11 ; 6 M. A final m means release; 32 added to the button means motion, and 64
// and 65 are the wheel up and down.
std::string sgr(int b, int x, int y, bool press = true) {
  return "\x1b[<" + std::to_string(b) + ";" + std::to_string(x + 1) + ";" + std::to_string(y + 1) +
         (press ? "M" : "m");
}

void write_all(const fs::path& root) {
  const DataFileBytes& fx = fixture_files();
  const lexdata::LexiconFiles small = small_lexicon();

  {
    Corpus c(root, "fst_map_fuzz");
    c.add("fixture-glosses.fst", fx.glosses_fst);
    c.add("fixture-inflections.fst", fx.inflections_fst);
    c.add("small-glosses.fst", small.glosses_fst);
    // Keys that are prefixes of other keys (a, ab, abc and talo, talossa), so a walk passes final
    // states on its way to longer keys. Each value is the key's length, and the keys go in
    // ascending order.
    tools::FstWriter w;
    for (const char* k : {"a", "ab", "abc", "b", "talo", "talossa"}) (void)w.insert(k, std::string_view(k).size());
    c.add("six-keys.fst", must(w.finish()));
    tools::FstWriter empty;
    c.add("empty.fst", must(empty.finish()));
  }
  {
    Corpus c(root, "gloss_store_fuzz");
    c.add("fixture.bin", fx.glosses_bin);
    c.add("small.bin", small.glosses_bin);
    const std::vector<std::string> names = {"noun", "verb"};
    const std::vector<uint8_t> records = {1, 0, 2, 1, 0, 'a', 2, 0, 'b', 'c', 0, 2, 1, 0, 1, 0, 'x'};
    c.add("two-records.bin", must(lexdata::write_glosses_bin(names, records)));
    // The same names and records as above, so the two files differ in this writer option alone.
    lexdata::GlossFileOptions unsized;
    unsized.record_content_size = false;
    c.add("two-records-unsized.bin", must(lexdata::write_glosses_bin(names, records, unsized)));
  }
  {
    Corpus c(root, "multi_fuzz");
    c.add("fixture.bin", fx.inflections_multi_bin);
    c.add("small.bin", small.inflections_multi_bin);
    lexdata::MultiTable t;
    // The middle list is empty, and the last one contains id 0.
    const std::vector<uint32_t> a = {1, 2}, none, b = {0, 5, 9};
    for (const auto* ids : {&a, &none, &b}) (void)lexdata::add_multi_entry(t, *ids);
    c.add("three.bin", lexdata::multi_file(t));
  }
  {
    Corpus c(root, "tags_fuzz");
    // Sets the three nominal fields and leaves the others at their defaults.
    auto nominal = [](Case k, Number n, Possessive p = Possessive::None) {
      InflectionTag t;
      t.grammatical_case = k;
      t.number = n;
      t.possessive = p;
      return t;
    };
    InflectionTag present;
    present.mood = Mood::Indicative;
    present.tense = Tense::Present;
    present.voice = Voice::Active;
    present.person = Person::Third;
    present.number = Number::Singular;
    // The genitive list holds two tags, so a form such as talon has two readings, in this order.
    const std::vector<InflectionTag> nom = {nominal(Case::Nominative, Number::Singular)},
                                     gen = {nominal(Case::Genitive, Number::Singular),
                                            nominal(Case::Accusative, Number::Singular)},
                                     ine = {nominal(Case::Inessive, Number::Plural, Possessive::FirstPlural)},
                                     third = {present};
    // The driver's headword texts by id: talo, käsi, olla, "", a, ...
    lexdata::TagsWriter w({"talo", "käsi", "olla", "", "a", "ympäristömuuttuja", "ä"});
    (void)w.add("talo", 0, nom);
    (void)w.add("talon", 0, gen);
    (void)w.add("taloissamme", 0, ine);
    (void)w.add("käsi", 1, nom);
    (void)w.add("kädessämme", 1, ine);
    (void)w.add("on", 2, third);
    (void)w.add("ab", 4, nom);
    (void)w.add("ympäristömuuttujan", 5, gen);
    (void)w.add("äitä", 6, nom);
    // Id 3, the empty headword, gets no forms, while kädessämme shares just its first two letters
    // with käsi.
    c.add("small.bin", must(w.build()));
    // Three headwords with the same endings and tags. The driver supplies its own texts, so ids 1
    // and 2 are rebuilt there from käsi and olla instead of valo and kalo.
    lexdata::TagsWriter shared({"talo", "valo", "kalo"});
    for (uint32_t id = 0; id < 3; ++id) {
      const std::string head = std::vector<std::string>{"talo", "valo", "kalo"}[id];
      (void)shared.add(head, id, nom);
      (void)shared.add(head + "n", id, gen);
    }
    c.add("shared-paradigm.bin", must(shared.build()));
    // Headwords are counted but none has a form, which takes the driver through the has_forms()
    // check with an empty result.
    c.add("no-forms.bin", must(lexdata::TagsWriter({"x", "y"}).build()));
  }
  {
    Corpus c(root, "loaders_fuzz");
    c.add("fixture", packed(fx.glosses_fst, fx.glosses_bin, fx.inflections_fst, fx.inflections_multi_bin));
    c.add("small", packed(small.glosses_fst, small.glosses_bin, small.inflections_fst, small.inflections_multi_bin));
    // Each part is well formed by itself, but the two index files have changed places.
    c.add("swapped", packed(small.inflections_fst, small.glosses_bin, small.glosses_fst, small.inflections_multi_bin));
  }
  {
    Corpus c(root, "layout_fuzz");
    c.add("defaults", layout_file_text(LayoutConfig{}));
    c.add("edges", layout_file_text(LayoutConfig{10, 90}));
    c.add("low", "left_pct = 5\n");
    // 70000 does not fit in 16 bits.
    c.add("huge", "left_pct = 70000\nmatches_pct = 30\n");
    c.add("float", "left_pct = 50.0\n");
    c.add("twice", "left_pct = 20\nleft_pct = 30\n");
    // In TOML a key after a table header belongs to that table, so this left_pct is not the
    // top-level one.
    c.add("other-keys", "[table]\nx = [1, 2]\nleft_pct = 20\nname = \"kvm\"\n");
  }
  {
    Corpus c(root, "decoder_fuzz");
    c.add("keys", DecoderProgram{}.push("talo\x7f\x08\r\t\x03\x06\x0c\x1a").bytes);
    c.add("csi-keys", DecoderProgram{}
                          .push("\x1b[A\x1b[1;5B\x1b[Z\x1b[5~\x1b[3;2~\x1b[15~\x1bOP\x1bOj\x1b[99;6u")
                          .bytes);
    // After the SGR reports come the two older mouse encodings: ESC [ M with three raw bytes, each
    // offset by 32, and the decimal form without the < sign.
    c.add("mouse", DecoderProgram{}.push(sgr(0, 10, 5) + sgr(32, 11, 5) + sgr(0, 11, 5, false) +
                                         sgr(65, 300, 200) + "\x1b[M !!" + "\x1b[32;5;5M")
                       .bytes);
    c.add("paste", DecoderProgram{}.push("\x1b[200~hello\r\nworld\x1b[201~x").bytes);
    c.add("paste-never-ends", DecoderProgram{}.push("\x1b[200~abc").wait(1200).push("k").bytes);
    c.add("lone-esc", DecoderProgram{}.push("a").wait(100).push("\x1b").wait(100).push("b").bytes);
    c.add("paste-then-esc", DecoderProgram{}.push("\x1b[200~ab").wait(600).push("\x1b").wait(100).push("c").bytes);
    // Signed coordinates, and 4294967297, which is 2^32 + 1 and would wrap to 1 in 32 bits.
    c.add("mouse-signs", DecoderProgram{}.push("\x1b[<0;-5;-5M\x1b[<0;+5;5M\x1b[<0;4294967297;3Mx").bytes);
    // Focus in and out, then a title string ended by BEL and a device control string ended by ESC
    // and a backslash.
    c.add("focus-osc", DecoderProgram{}.push("\x1b[I\x1b[O\x1b]0;t\a\x1bP1$r\x1b\\").bytes);
    // Malformed sequences: stray intermediate bytes, the one-byte CSI 0x9b, and a parameter of 23
    // digits, too large for 64 bits.
    c.add("hostile", DecoderProgram{}
                         .push("\x1b[!A\x1b[ A\x1b[1,B\x9b+A\x1b[55555555555555555555555u\x1b[?A\x1b[;u")
                         .bytes);
    // Five drag reports of 12 bytes each. The cuts fall after the ESC, after ESC [ <, after the
    // second semicolon, and at 15 three bytes into the second report; each is tried with every
    // gap, so one sequence arrives in two reads.
    std::string burst;
    for (int i = 0; i < 5; ++i) burst += sgr(32, 20 + i, 10);
    for (int gap : {0, 60, 150, 400})
      for (size_t cut : {size_t{1}, size_t{3}, size_t{9}, size_t{15}})
        c.add("cut-" + std::to_string(cut) + "-gap-" + std::to_string(gap),
              DecoderProgram{}.push(burst.substr(0, cut)).wait(gap).push(burst.substr(cut)).bytes);
  }
  {
    Corpus c(root, "wrap_fuzz");
    auto add = [&](const std::string& name, uint16_t width, std::string_view prefix, std::string_view picks,
                   std::string_view text) {
      // Mirrors the order in which the driver reads: width with the low byte first, sized prefix,
      // sized picks, text. Keep the prefix within 8 bytes and the picks within 16, since the
      // driver caps those lengths and would read the excess as the next field. Widths are taken
      // modulo 400.
      std::string s;
      s.push_back(static_cast<char>(width & 0xff));
      s.push_back(static_cast<char>(width >> 8));
      s.push_back(static_cast<char>(prefix.size()));
      s.append(prefix);
      s.push_back(static_cast<char>(picks.size()));
      s.append(picks);
      s.append(text);
      c.add(name, s);
    };
    // Each pair of picks makes a link: words to skip, then extra words to cover. 0,1 links words 0
    // to 1, and 2,0 then skips two from word 2 and links word 4. The explicit length keeps the
    // zero bytes, which would otherwise end the string.
    add("gloss", 30, "- ", std::string("\x00\x01\x02\x00", 4), "house (building meant to serve as a human abode)");
    // The prefix alone is five columns, wider than the width of 3, so no line may hold two words.
    // The picks link word 1 through word 3, the last.
    add("narrow", 3, "  ~> ", std::string("\x01\x02", 2), "partitive singular of talo");
    add("unicode", 12, "- ", "", "äiti 日本語 on sana, joka    venyy\tpitkäksi");
  }
  {
    Corpus c(root, "expand_fuzz");
    const Lexicon& lex = fixture_lexicon();
    auto keys = stream_all(lex.glosses.index);
    int n = 0;
    while (auto e = keys.next()) {
      // Every seventh key is taken. The counter has already moved on when the name is made, so the
      // seeds are called entry-1, entry-8, entry-15 and so on, with gaps where an entry does not
      // load.
      if (n++ % 7 != 0) continue;
      const std::string headword(e->key.begin(), e->key.end());
      auto entry = lex.entry_of(headword);
      if (!entry) continue;
      std::string s;
      // The length byte and the text are cut at the same 32 bytes; if they disagreed, part of the
      // headword would be read as gloss text.
      s.push_back(static_cast<char>(std::min<size_t>(headword.size(), 32)));
      s.append(headword.substr(0, 32));
      bool first = true;
      for (const auto& g : entry->groups)
        for (const std::string& gloss : g.glosses) {
          if (!first) s += '\n';
          s += gloss;
          first = false;
        }
      c.add("entry-" + std::to_string(n), s);
    }
  }
  {
    Corpus c(root, "english_fuzz");
    // Queries (a length, then the text), then English mode's steps: 0 and 1
    // type (a length, the text), 2 moves, 3 is Tab, 4 Backspace, 5 scrolls,
    // 6 Enter, 7 leaves or enters English mode.
    using namespace std::string_literals;
    // The literals are split after some escapes because a hex escape takes every hex digit that
    // follows: \x04 directly before farm would absorb the f and the a. The s suffix keeps the zero
    // bytes, and the zero length ends the queries.
    const std::string rest = "\x03" "sta" "\x04" "farm" "\x01" "x" "\x00"s +  // queries
                             "\x00\x03" "sta" "\x02\x01\x03\x02\x02\x06\x07\x07\x04\x01\x02" "fa" "\x05\x03"s;
    c.add("fixture", english_input(fx.english_bin, rest));
    const std::vector<std::pair<std::string, std::vector<uint32_t>>> keys = {
        {"building", {0, 1}}, {"farm", {2}}, {"moon", {1, 0, 3}}, {"station", {4000000, 2}}};
    c.add("small", english_input(english_file(keys), rest));
    // The lists take 15 bytes in all, so offsets from 1000 up lie beyond the area.
    c.add("offsets-past-the-lists", english_input(english_file(keys, 1000), rest));
    c.add("last-list-cut", english_input(english_file(keys, 0, true), rest));
    c.add("long-list", english_input(english_file({{"a", std::vector<uint32_t>(300, 1)}}), "\x01" "a\x00\x01" "a"s));
    std::vector<uint8_t> bad_version = english_file(keys);
    // Index 4 is the version byte that english_file() sets to 1; everything else stays valid.
    bad_version[4] = 2;
    c.add("bad-version", english_input(bad_version, rest));
  }
  {
    Corpus c(root, "main_loop_fuzz");
    c.add("typing", LoopProgram{}.push("talo").wait(50).push("\x1b[B\t\x1b[A\r").push("\x7f\x7f").bytes);
    c.add("full-screen", LoopProgram{}.push("kuu\x06").push("\x1b[A\x1b[1;5B").push("\x06x").bytes);
    c.add("legal", LoopProgram{}.push("\x0c\t\t\x1b[B\x1b[B\t\t\x0c").push("ja").bytes);
    c.add("clicks", LoopProgram{}.push("talo").push(sgr(0, 5, 6) + sgr(0, 5, 6, false)).push(
                        sgr(0, 20, 20) + sgr(0, 20, 20, false) + sgr(0, 40, 0) + sgr(0, 40, 0, false))
                        .push(sgr(65, 50, 10) + sgr(64, 50, 10))
                        .bytes);
    // A press at column 31, motion at 32, 35 and so on to 47, and a release at 50, all on row 5.
    std::string drag = sgr(0, 31, 5);
    for (int x = 32; x < 50; x += 3) drag += sgr(32, x, 5);
    drag += sgr(0, 50, 5, false);
    c.add("drag", LoopProgram{}.push("talo").push(drag).bytes);
    c.add("paste", LoopProgram{}.push("\x1b[200~ta\r\nlo\x1b[201~").push("\x1b[200~kuu").wait(1200).push("s").bytes);
    // Goes through an empty screen and a tiny one, then types a key so that there is input to
    // handle at the last size.
    c.add("resize", LoopProgram{}.push("talo").resize(40, 10).resize(200, 60).resize(0, 0).resize(5, 3).push("a").bytes);
    // 0x1a is Ctrl-Z; the continuation comes before the next key, and the last wait sets the poll
    // flag.
    c.add("suspend", LoopProgram{}.push("talo\x1a").resume().push("x").wait(300, true).bytes);
    c.add("english", LoopProgram{}.push("\x05station").push("\x1b[B\t\r").push("\x05").bytes);
    // The waits on both sides keep the ESC apart from other bytes, so it does not arrive as the
    // start of a sequence.
    c.add("esc-quit", LoopProgram{}.push("ta").wait(100).push("\x1b").wait(100).bytes);
    // The table: shown, scrolled, followed through the lists, a form
    // clicked, closed by Esc.
    c.add("table", LoopProgram{}.push("talo\x07").push("\x1b[1;5B\x1b[B\x1b[A\x06\x1b[B\x06")
                       .push(sgr(0, 58, 9) + sgr(0, 58, 9, false)).push("\x07\x07").wait(100)
                       .push("\x1b").wait(100).bytes);
  }
}

}  // namespace
}  // namespace kvm::fuzz

int main(int argc, char** argv) {
  // A wrong call returns 2, while a seed that cannot be built exits with 1 from must().
  if (argc != 2) {
    std::fprintf(stderr, "usage: kvm-fuzz-seeds DIR\n");
    return 2;
  }
  kvm::fuzz::write_all(argv[1]);
  return 0;
}

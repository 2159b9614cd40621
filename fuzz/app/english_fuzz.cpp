// A damaged english.bin (the first length-prefixed part of the input) under
// the fixture lexicon, and queries taken from the rest. Opening it fails
// with an error or gives an index whose every list reads or fails cleanly;
// prefix searches give at most their limit of UTF-8 keys that begin with
// the folded query; the rows of every key name headwords of the lexicon;
// and English mode in the App (typing, moving through both lists, Enter,
// leaving and entering again), drawn after every step, keeps its
// selections inside its lists.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/frame.h"
#include "fuzz/support/fixture.h"
#include "fuzz/support/fuzz_input.h"
#include "index/fst_stream.h"
#include "search/english.h"
#include "tests/tui/fake_terminal.h"
#include "tui/terminal.h"
#include "util/lower_case.h"
#include "util/utf8.h"

namespace {

using kvm::fuzz::require;

constexpr size_t kLimit = 100;

void check_rows(const std::vector<kvm::EnglishRow>& rows, const kvm::Lexicon& lexicon) {
  require(rows.size() <= kLimit);
  for (const kvm::EnglishRow& row : rows) require(lexicon.glosses.index.get(row.headword).has_value());
}

// Every list of the index, read as English mode reads it.
void read_every_list(const kvm::EnglishIndex& index, const kvm::Lexicon& lexicon) {
  kvm::FstStream keys = kvm::stream_all(index.keys);
  for (int n = 0; n < 2000; ++n) {
    auto e = keys.next();
    if (!e) break;
    std::vector<uint32_t> ids = {7};
    const kvm::Status st = index.append_ids(e->value, ids, kLimit);
    require(ids.front() == 7 && ids.size() <= 1 + kLimit);
    if (!st.ok()) require(ids.size() == 1 && !st.error().message.empty());
    const std::string key(e->key.begin(), e->key.end());
    if (kvm::is_utf8(key)) check_rows(kvm::english_rows_of(index, lexicon, key, kLimit), lexicon);
  }
}

void search(const kvm::EnglishIndex& index, const kvm::Lexicon& lexicon, std::string_view query) {
  const std::vector<std::string> keys = kvm::search_english_keys(index, query, kLimit);
  require(keys.size() <= kLimit && (!query.empty() || keys.empty()));
  const std::string folded = kvm::lower_case(query);
  for (const std::string& key : keys) require(kvm::is_utf8(key) && key.starts_with(folded));
  if (!kvm::is_utf8(query)) return;
  const kvm::EnglishLookUp look_up = kvm::look_up_english(lexicon, index, query);
  if (look_up.key) require(look_up.key->starts_with(folded));
  check_rows(look_up.rows, lexicon);
}

void check(const kvm::App& app) {
  const kvm::EnglishState& e = app.english;
  require(e.keys.size() <= kLimit && e.rows.size() <= kLimit);
  require(e.keys.empty() || e.selected_key < e.keys.size());
  require(e.rows.empty() || e.selected_row < e.rows.size());
  require(kvm::is_utf8(app.query));
}

// English mode over the index: each step an action, each followed by a
// frame.
void english_mode(const kvm::EnglishIndex& index, kvm::fuzz::FuzzInput& in) {
  kvm::tui::testing::FakeOutput out(kvm::tui::Size{80, 24});
  auto terminal = kvm::tui::Terminal::create(out);
  require(terminal.ok());
  kvm::App app = kvm::make_app(kvm::fuzz::fixture_lexicon(), kvm::LayoutConfig{});
  app.english_index = &index;
  kvm::ViewState view;
  kvm::apply(app, kvm::action::ToggleEnglish{});
  for (int step = 0; step < 24 && !in.empty(); ++step) {
    switch (in.u8() % 8) {
      case 0:
      case 1: {
        const std::string_view text = in.sized(16);
        if (kvm::is_utf8(text)) kvm::apply(app, kvm::action::InsertText{std::string(text)});
        break;
      }
      case 2: kvm::apply(app, kvm::action::Move{static_cast<int8_t>(in.u8())}); break;
      case 3: kvm::apply(app, kvm::action::Tab{}); break;
      case 4: kvm::apply(app, kvm::action::Backspace{}); break;
      case 5: kvm::apply(app, kvm::action::Scroll{static_cast<int8_t>(in.u8())}); break;
      case 6: kvm::apply(app, kvm::action::Enter{}); break;
      case 7: kvm::apply(app, kvm::action::ToggleEnglish{}); break;
    }
    require(terminal->draw([&](kvm::tui::Frame& frame) { kvm::compose_frame(frame, app, view); }).ok());
    out.take_flushed();
    check(app);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvm::fuzz::FuzzInput in(data, size);
  const std::vector<uint8_t> file = in.part(false);
  auto opened = kvm::open_english_index(file);
  if (!opened) {
    require(!opened.error().message.empty());
    return 0;
  }
  const kvm::EnglishIndex& index = *opened;
  const kvm::Lexicon& lexicon = kvm::fuzz::fixture_lexicon();
  read_every_list(index, lexicon);
  // Prefixes of the index's own keys reach its real paths more often than
  // random ones.
  kvm::FstStream keys = kvm::stream_all(index.keys);
  for (int n = 0; n < 8; ++n) {
    auto e = keys.next();
    if (!e) break;
    const std::string key(e->key.begin(), e->key.end());
    for (size_t len = 1; len <= key.size() && len <= 3; ++len) search(index, lexicon, key.substr(0, len));
  }
  for (int n = 0; n < 4 && !in.empty(); ++n) search(index, lexicon, in.sized(24));
  english_mode(index, in);
  return 0;
}

// The keystroke replay in process: the script of bench_support.h typed into
// an App at 200x60, timing apply() (run_query, show_selection and what else
// the key does) and the frame (compose_frame and the diff written to an
// output that keeps the bytes), key by key, over several rounds. Reports
// p50, p99 and max (medians over the rounds), the ten slowest keys, and the
// number of cells the diffs wrote although the previous frame already showed
// them (read back from the bytes). The words typed are those the lexicon
// offers (bench_support.h), or with --text the W most frequent words of
// real texts.
//
//   keystroke_bench DATA_DIR [--rounds R] [--words W] [--text PATH]...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "app/frame.h"
#include "bench/support/bench_support.h"
#include "tui/terminal.h"
#include "util/utf8.h"

namespace kvm::bench {
namespace {

constexpr uint16_t kWidth = 200, kHeight = 60;

class KeptOutput final : public tui::Output {
 public:
  Status write(std::string_view b) override {
    bytes.append(b);
    return Ok{};
  }
  Status flush() override { return Ok{}; }
  Result<tui::Size> size() override { return tui::Size{kWidth, kHeight}; }
  std::string bytes;
};

// Cells that `diff` writes although `prev` already shows them as `next` has
// them. Understands what render_diff writes: cursor moves, styles, text.
size_t unchanged_rewritten(const tui::Buffer& prev, const tui::Buffer& next,
                           std::string_view diff) {
  size_t count = 0;
  uint32_t x = 0, y = 0;
  for (size_t i = 0; i < diff.size();) {
    if (diff[i] == '\x1b' && i + 1 < diff.size() && diff[i + 1] == '[') {
      size_t j = i + 2;
      while (j < diff.size() && !(diff[j] >= 0x40 && diff[j] <= 0x7e)) ++j;
      if (j < diff.size() && diff[j] == 'H') {
        unsigned row = 1, col = 1;
        std::sscanf(std::string(diff.substr(i + 2, j - i - 2)).c_str(), "%u;%u", &row, &col);
        y = row - 1, x = col - 1;
      }
      i = j + 1;
      continue;
    }
    size_t pos = i;
    const char32_t c = next_char(diff, pos);
    i = pos;
    const int w = tui::char_width(c);
    if (w == 0) continue;
    if (x < kWidth && y < kHeight) {
      const tui::Cell& a = prev.at(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
      const tui::Cell& b = next.at(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
      if (a == b) ++count;
    }
    x += static_cast<uint32_t>(w);
  }
  return count;
}

struct Times {
  std::vector<double> apply, frame, total;
};

void print_stats(const char* name, std::vector<std::vector<double>> rounds) {
  std::vector<double> p50, p99, mx;
  for (auto& r : rounds) {
    p50.push_back(quantile(r, 0.50));
    p99.push_back(quantile(r, 0.99));
    mx.push_back(quantile(r, 1.0));
  }
  std::printf("RESULT %s_p50_us %.1f\nRESULT %s_p99_us %.1f\nRESULT %s_max_us %.1f\n", name,
              median(p50), name, median(p99), name, median(mx));
}

int run(int argc, char** argv) {
  constexpr const char* kUsage =
      "usage: keystroke_bench DATA_DIR [--rounds R] [--words W] [--text PATH]...\n";
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  size_t rounds = 5, words = 300;
  std::vector<std::string> texts;
  for (int i = 2; i < argc; i += 2) {
    const std::string_view a = argv[i];
    if (i + 1 >= argc) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    if (a == "--rounds") rounds = std::strtoul(argv[i + 1], nullptr, 10);
    else if (a == "--words") words = std::strtoul(argv[i + 1], nullptr, 10);
    else if (a == "--text") texts.emplace_back(argv[i + 1]);
    else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  const DataFileBytes bytes = read_lexicon_dir(argv[1]);
  const Lexicon lexicon = load_lexicon(bytes);
  const std::vector<Key> keys = texts.empty() ? keystroke_script(lexicon, words)
                                              : keystroke_script(frequent_words(texts, words));
  std::printf("lexicon %s: %llu headwords, %llu forms; %zu keys, %zu rounds\n", argv[1],
              static_cast<unsigned long long>(lexicon.headword_count()),
              static_cast<unsigned long long>(lexicon.form_count()), keys.size(), rounds);

  std::vector<std::vector<double>> apply_r, frame_r, total_r;
  std::vector<std::vector<double>> per_key(keys.size()), per_key_apply(keys.size());
  std::vector<std::string> queries(keys.size());
  size_t rewritten = 0;
  std::vector<double> frame_bytes;
  for (size_t round = 0; round < rounds; ++round) {
    KeptOutput out;
    auto terminal = tui::Terminal::create(out);
    App app = make_app(lexicon, LayoutConfig{});
    ViewState view;
    auto draw = [&] {
      return terminal->draw([&](tui::Frame& f) { compose_frame(f, app, view); });
    };
    (void)draw();
    std::vector<double> a_us, f_us, t_us;
    tui::Buffer before;
    for (size_t k = 0; k < keys.size(); ++k) {
      const bool check = round == 0;
      if (check) before = terminal->last_frame();
      out.bytes.clear();
      const auto t0 = std::chrono::steady_clock::now();
      kvm::apply(app, keys[k].action);
      const auto t1 = std::chrono::steady_clock::now();
      (void)draw();
      const auto t2 = std::chrono::steady_clock::now();
      const double a = std::chrono::duration<double, std::micro>(t1 - t0).count();
      const double f = std::chrono::duration<double, std::micro>(t2 - t1).count();
      a_us.push_back(a);
      f_us.push_back(f);
      t_us.push_back(a + f);
      per_key[k].push_back(a + f);
      per_key_apply[k].push_back(a);
      if (check) {
        frame_bytes.push_back(static_cast<double>(out.bytes.size()));
        rewritten += unchanged_rewritten(before, terminal->last_frame(), out.bytes);
        queries[k] = app.query;
      }
    }
    apply_r.push_back(std::move(a_us));
    frame_r.push_back(std::move(f_us));
    total_r.push_back(std::move(t_us));
  }
  print_stats("apply", apply_r);
  print_stats("frame", frame_r);
  print_stats("key", total_r);
  std::printf("RESULT keys %zu\nRESULT unchanged_cells_rewritten %zu\n", keys.size(), rewritten);
  std::printf("RESULT frame_bytes_p50 %.0f\nRESULT frame_bytes_p99 %.0f\n",
              quantile(frame_bytes, 0.5), quantile(frame_bytes, 0.99));

  std::vector<size_t> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<double> med(keys.size());
  for (size_t k = 0; k < keys.size(); ++k) med[k] = median(per_key[k]);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return med[a] > med[b]; });
  std::printf("ten slowest keys (apply + frame, median over rounds):\n");
  for (size_t i = 0; i < std::min<size_t>(10, order.size()); ++i)
    std::printf("  %8.1f us (apply %7.1f us)  key %s  query \"%s\"\n", med[order[i]],
                median(per_key_apply[order[i]]), keys[order[i]].label.c_str(),
                queries[order[i]].c_str());
  return 0;
}

}  // namespace
}  // namespace kvm::bench

int main(int argc, char** argv) { return kvm::bench::run(argc, argv); }

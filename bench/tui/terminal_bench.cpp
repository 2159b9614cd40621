// Cost of one frame at 200x60 shaped like the program's normal view: a
// search box, two list panes and an entry pane of styled text. Measured:
// drawing the widgets into a buffer, the diff against the previous frame,
// and a whole Terminal::draw over an output that discards the bytes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tui/block.h"
#include "tui/list.h"
#include "tui/paragraph.h"
#include "tui/terminal.h"

namespace kvm::tui {
namespace {

constexpr uint16_t kWidth = 200, kHeight = 60;

struct Content {
  std::vector<Line> matches, inflections, entry;
};

Content make_content() {
  Content c;
  for (int i = 0; i < 100; ++i) {
    c.matches.push_back(Line{{Span{"talo" + std::string(i % 7, 'a') + std::to_string(i), {}}}});
    c.inflections.push_back(Line{{Span{"talossa" + std::to_string(i), {}},
                                  Span{"  ~> ", Style{Color::DarkGray, 0}},
                                  Span{"talo", Style{Color::Cyan, 0}}}});
  }
  c.entry.push_back(Line{{Span{"talo", Style{Color::Cyan, kBold}}}});
  c.entry.push_back(Line{});
  for (int i = 0; i < 80; ++i) {
    if (i % 10 == 0) c.entry.push_back(Line{{Span{"(noun)", Style{Color::Yellow, 0}}}});
    c.entry.push_back(Line{{Span{"- house, building; ", {}},
                            Span{"kotitalo", Style{Color::Reset, kUnderlined}},
                            Span{" (räystäs, 日本) household " + std::to_string(i), {}}}});
    c.entry.push_back(Line{{Span{"   ~> talous -> talo (noun)", Style{Color::DarkGray, 0}}}});
  }
  return c;
}

void draw_view(Buffer& buf, const Content& c, size_t selected, uint16_t scroll) {
  const Rect screen = buf.area;
  const Rect left{0, 0, 80, screen.height}, right{80, 0, 120, screen.height};
  const Rect search{0, 0, 80, 3}, matches{0, 3, 80, 34}, infl{0, 37, 80, 23};
  const std::vector<Line> query = {Line{{Span{"> talo", {}}}}};
  render(Block{" kvorrimelatuna 242109 · 24527395 · ctrl+l: legal ", {}}, search, buf);
  render(Paragraph{query, 0, {}}, inner(search), buf);
  render(Block{" matches ", Style{Color::Cyan, 0}}, matches, buf);
  render(List{c.matches, selected, "> ", Style{Color::Reset, kReversed}}, inner(matches), buf);
  render(Block{" inflections ", Style{Color::DarkGray, 0}}, infl, buf);
  render(List{c.inflections, 0, "> ", {}}, inner(infl), buf);
  render(Block{" entry (ctrl+f or click here to fullscreen) ", {}}, right, buf);
  render(Paragraph{c.entry, scroll, {}}, inner(right), buf);
  (void)left;
}

class NullOutput final : public Output {
 public:
  Status write(std::string_view bytes) override {
    written += bytes.size();
    return Ok{};
  }
  Status flush() override { return Ok{}; }
  Result<Size> size() override { return Size{kWidth, kHeight}; }
  size_t written = 0;
};

void BM_DrawWidgets(benchmark::State& state) {
  const Content c = make_content();
  Buffer buf(Rect{0, 0, kWidth, kHeight});
  size_t selected = 0;
  for (auto _ : state) {
    buf.reset();
    draw_view(buf, c, selected++ % 100, 0);
    benchmark::DoNotOptimize(buf.cells.data());
  }
}
BENCHMARK(BM_DrawWidgets);

// The diff after the selection moved one row and the entry scrolled by one
// line: most of the entry pane and two list rows change.
void BM_DiffTypicalFrame(benchmark::State& state) {
  const Content c = make_content();
  Buffer a(Rect{0, 0, kWidth, kHeight}), b(Rect{0, 0, kWidth, kHeight});
  draw_view(a, c, 10, 0);
  draw_view(b, c, 11, 1);
  std::string out;
  for (auto _ : state) {
    out.clear();
    render_diff(a, b, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_DiffTypicalFrame);

// Moving the selection only: two rows of one list change.
void BM_DiffSelectionMove(benchmark::State& state) {
  const Content c = make_content();
  Buffer a(Rect{0, 0, kWidth, kHeight}), b(Rect{0, 0, kWidth, kHeight});
  draw_view(a, c, 10, 0);
  draw_view(b, c, 11, 0);
  std::string out;
  for (auto _ : state) {
    out.clear();
    render_diff(a, b, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_DiffSelectionMove);

// A whole draw as the main loop does it, frames alternating between two
// selections.
void BM_TerminalDraw(benchmark::State& state) {
  const Content c = make_content();
  NullOutput out;
  Result<Terminal> term = Terminal::create(out);
  size_t frame = 0;
  for (auto _ : state) {
    const size_t selected = 10 + (frame++ % 2);
    Status s = term->draw([&](Frame& f) { draw_view(f.buffer, c, selected, 0); });
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_TerminalDraw);

}  // namespace
}  // namespace kvm::tui

BENCHMARK_MAIN();

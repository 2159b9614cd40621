#include "app/copy.h"

#include <cstdint>
#include <span>

#include "core/view.h"
#include "tui/styled_text.h"

namespace kvm {

namespace {

constexpr uint16_t kNoWrap = UINT16_MAX;

}  // namespace

std::string copy_text(const Session& s, CopyWhat what) {
  using Kind = EntryPaneContent::Kind;
  const EntryPaneContent content = entry_pane_content(s);
  if (content.kind == Kind::Hint) return {};
  if (what == CopyWhat::Entry) {
    const EntryView view = build_entry_view(s, kNoWrap);
    std::span<const tui::Line> lines = view.lines;
    // The sentence mode's note is about the text, not part of the entry
    // (a Case analysis' note is, as the command line prints it too).
    if (s.mode == Mode::Sentence && !content.note.empty() && !lines.empty())
      lines = lines.subspan(1);
    return tui::styled_text(lines, false);
  }
  switch (content.kind) {
    case Kind::Entry:
    case Kind::Table: return s.shown_headword.value_or(std::string());
    case Kind::KeptEntry: return s.previous_headword.value_or(std::string());
    case Kind::Analysis: return s.query;
    case Kind::Hint: break;
  }
  return {};
}

}  // namespace kvm

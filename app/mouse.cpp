/*
 * Dispatches one mouse event by its kind and tells the caller whether a new frame is needed. A
 * left press, the drags after it and the release are separate calls, tied together only by
 * view.drag: the press sets it, the drags move the border it names, and the release clears it.
 * While it is empty, drags and releases do nothing. Clicks, side buttons and the wheel change the
 * App through apply(), whereas a border drag changes app.layout directly.
 */
#include "app/mouse.h"

#include <string>

#include "core/layout.h"
#include "core/layout_file.h"
#include "core/view.h"

namespace kvm {

// Tests run from the narrowest target to the widest, and the first hit wins. The whole-pane tests
// must stay last: put earlier, they would swallow clicks on the rows inside the pane.
std::optional<Action> click_action(const ViewState& view, const App& app,
                                   uint16_t column, uint16_t row) {
  if (auto i = list_row_at(view.matches_area, column, row, row_count(app, Pane::Matches),
                           selected_row(app, Pane::Matches)))
    return Action{action::SelectRow{Pane::Matches, *i}};
  if (view.inflections_area) {
    if (auto i = list_row_at(*view.inflections_area, column, row,
                             row_count(app, Pane::Inflections),
                             selected_row(app, Pane::Inflections)))
      return Action{action::SelectRow{Pane::Inflections, *i}};
  }
  if (auto target = entry_link_at(view, entry_pane_scroll(app), column, row))
    return Action{action::Search{std::string(*target)}};
  const tui::Rect& entry = view.entry_area;
  // The entry pane's top row toggles full screen, but a link found there has already been
  // followed.
  if (entry.height > 0 && row == entry.y && entry.contains(column, row))
    return Action{action::ToggleFullscreen{}};
  if (view.matches_area.contains(column, row))
    return Action{action::Focus{Pane::Matches}};
  if (view.inflections_area && view.inflections_area->contains(column, row))
    return Action{action::Focus{Pane::Inflections}};
  return std::nullopt;
}

namespace {

// The full-screen view and the viewers show no pane borders, so there is
// nothing to drag: a press there is only ever a click.
bool borders_hidden(const App& app) {
  return app.entry_fullscreen || app.legal_document.has_value() || app.help_open;
}


bool left_press(App& app, ViewState& view, const tui::MouseEvent& e) {
  if (borders_hidden(app)) {
    // Drops a drag begun before the borders vanished; left set, it would make the test below
    // swallow this click.
    view.drag.reset();
  } else {
    view.drag = begin_drag(app.layout, view.screen_area, has_lower_list(app), e.column,
                           e.row);
  }
  if (view.drag) return false;  // a press on a border is not a click
  if (auto a = click_action(view, app, e.column, e.row)) kvm::apply(app, *a);
  // Asks for a redraw even when the click hit nothing.
  return true;
}

// Saving waits for the release, so a long drag writes the layout once, not at each step. No redraw
// is needed, as each drag step already asked for one.
bool left_release(App& app, ViewState& view) {
  if (view.drag) {
    view.drag.reset();
    save_layout(app.layout);
  }
  return false;
}

bool left_drag(App& app, ViewState& view, const tui::MouseEvent& e) {
  if (borders_hidden(app)) {
    view.drag.reset();
    return false;
  }
  if (!view.drag) return false;
  drag_to(app.layout, view.screen_area, has_lower_list(app), *view.drag, e.column, e.row);
  return true;
}

}  // namespace

bool handle_mouse(App& app, ViewState& view, const tui::MouseEvent& e) {
  using tui::MouseButton;
  using tui::MouseKind;
  switch (e.kind) {
    case MouseKind::Press:
      if (e.button == MouseButton::Back || e.button == MouseButton::Forward) {
        kvm::apply(app, e.button == MouseButton::Back ? Action{action::Back{}}
                                                      : Action{action::Forward{}});
        return true;
      }
      return e.button == MouseButton::Left && left_press(app, view, e);
    case MouseKind::Release:
      return e.button == MouseButton::Left && left_release(app, view);
    case MouseKind::Drag:
      return e.button == MouseButton::Left && left_drag(app, view, e);
    case MouseKind::WheelDown:
      kvm::apply(app, action::Scroll{+1});
      return true;
    case MouseKind::WheelUp:
      kvm::apply(app, action::Scroll{-1});
      return true;
    default:
      return false;  // pointer moves, horizontal wheel
  }
}

}  // namespace kvm

// Pane geometry of the normal and full-screen views, the arithmetic of
// dragging the pane borders, the hit tests of a bordered rectangle's inner
// area, and the layout file that remembers the pane sizes between runs.
// Everything is a pure computation except load_layout and save_layout.
//
// INTERFACE CONTRACT (the implementation completes this header):
//   struct LayoutConfig { uint16_t left_pct = 40; uint16_t matches_pct = 60; };
#pragma once

#include <cstdint>

namespace kvm {

struct LayoutConfig {
  uint16_t left_pct = 40;
  uint16_t matches_pct = 60;
  bool operator==(const LayoutConfig&) const = default;
};

}  // namespace kvm

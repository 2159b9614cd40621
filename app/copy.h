// What the copy keys put on the clipboard: what the entry pane shows, as
// the command line prints it (plain text, unwrapped, one line per gloss,
// the expansions indented beneath), or the headword it shows. The main loop
// hands the text to the terminal object (OSC 52).
#pragma once

#include <cstdint>
#include <string>

#include "core/session.h"

namespace kvm {

enum class CopyWhat : uint8_t { Entry, Headword };

// The text of `what` for the entry pane as it stands; empty when the pane
// shows one of its hints.
std::string copy_text(const Session& s, CopyWhat what);

}  // namespace kvm

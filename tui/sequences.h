// The escape sequences this toolkit writes to the terminal, in one place so
// that the commands, the renderer and the emergency restore agree.
#pragma once

#include <string_view>

namespace kvm::tui::seq {

inline constexpr std::string_view kEnterAlternateScreen = "\x1b[?1049h";
inline constexpr std::string_view kLeaveAlternateScreen = "\x1b[?1049l";
// Normal tracking (1000), button-event tracking so drags are reported
// (1002), and SGR coordinates so columns and rows past 223 work (1006).
inline constexpr std::string_view kEnableMouseCapture = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
inline constexpr std::string_view kDisableMouseCapture = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
// Bracketed paste: the terminal marks pasted text with ESC [ 200 ~ and
// ESC [ 201 ~, so a paste is not read as typing.
inline constexpr std::string_view kEnableBracketedPaste = "\x1b[?2004h";
inline constexpr std::string_view kDisableBracketedPaste = "\x1b[?2004l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kResetStyle = "\x1b[0m";
inline constexpr std::string_view kClearScreen = "\x1b[2J";

}  // namespace kvm::tui::seq

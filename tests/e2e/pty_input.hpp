#pragma once

#include <string>
#include <string_view>

#include "terminal/pty_terminal.hpp"

namespace ql::testing {

// Waits for the player. Generous: a sanitizer build checks its own large executable before the
// first screen, and the suite runs many programs at once. A wait ends as soon as its text shows.
inline constexpr int kStartMs = 30000;    // the first screen
inline constexpr int kTimeoutMs = 10000;  // every later one

// A left click as an xterm reports it (SGR): the pointer moves there, then, as a hand does a
// moment later, the button goes down and up.
inline void ClickAt(PtyTerminal& term, int col, int row) {
  const std::string at = std::to_string(col) + ";" + std::to_string(row);
  term.Send("\x1b[<35;" + at + "M");
  term.Pump(300, 100);
  term.Send("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
}

// A window closing: the next key must not reach the program while the window still waits.
inline bool WaitForTextGone(PtyTerminal& term, std::string_view text, int timeoutMs) {
  return term.WaitUntil([&] { return term.ScreenText().find(text) == std::string::npos; },
                        timeoutMs);
}

// A terminal that shows the exact VGA colours, so cells can be compared by their RGB.
inline PtyTerminal::Options TrueColour() {
  PtyTerminal::Options options;
  options.env.emplace_back("COLORTERM", "truecolor");
  return options;
}

}  // namespace ql::testing

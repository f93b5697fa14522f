#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "terminal/accessible_display.hpp"
#include "terminal/alsa_speaker.hpp"
#include "terminal/system_clock.hpp"
#include "terminal/terminal_display.hpp"

namespace ql {

// The platform of the real program: the terminal, the monotonic clock and the ALSA speaker.
struct TerminalPlatform {
  SystemClock clock;
  AlsaSpeaker speaker;
  std::unique_ptr<Display> display;
};

// How the screen reaches the taker: drawn on the terminal, or read out as lines of text for
// a screen reader or a braille display.
enum class ScreenForm : std::uint8_t { Drawn, ReadOut };

// Checks the terminal and takes it over. When it cannot be used, the terminal is left
// untouched and `message` says why (for stderr; the program then ends with exit code 1).
std::unique_ptr<TerminalPlatform> OpenTerminalPlatform(std::string& message,
                                                       ScreenForm form = ScreenForm::Drawn);

}  // namespace ql

#pragma once

#include <memory>
#include <string>

#include "terminal/alsa_speaker.hpp"
#include "terminal/system_clock.hpp"
#include "terminal/terminal_display.hpp"

namespace ql {

// The platform of the real program: the terminal, the monotonic clock and the ALSA speaker.
struct TerminalPlatform {
  SystemClock clock;
  AlsaSpeaker speaker;
  std::unique_ptr<TerminalDisplay> display;
};

// Checks the terminal and takes it over. When it cannot be used, the terminal is left
// untouched and `message` says why (for stderr; the program then ends with exit code 1).
std::unique_ptr<TerminalPlatform> OpenTerminalPlatform(std::string& message);

}  // namespace ql

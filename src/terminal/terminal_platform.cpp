/*
 * Tests the terminal for the chosen form before building anything, so a refusal constructs no
 * platform.
 */
#include "terminal/terminal_platform.hpp"

namespace ql {

std::unique_ptr<TerminalPlatform> OpenTerminalPlatform(std::string& message, ScreenForm form) {
  if (form == ScreenForm::ReadOut) {
    if (auto problem = AccessibleDisplay::CheckTerminal()) {
      message = *problem;
      return nullptr;
    }
    auto platform = std::make_unique<TerminalPlatform>();
    platform->display = AccessibleDisplay::Open();
    return platform;
  }
  Terminfo info;
  // Without a loaded description CheckTerminal skips its cursor test and Open starts from 8
  // colours.
  info.Load(STDOUT_FILENO);
  if (auto problem = TerminalDisplay::CheckTerminal(info)) {
    message = *problem;
    return nullptr;
  }
  auto platform = std::make_unique<TerminalPlatform>();
  // As the last member, display is destroyed first: the terminal is restored before the speaker
  // goes.
  platform->display = TerminalDisplay::Open(info);
  return platform;
}

}  // namespace ql

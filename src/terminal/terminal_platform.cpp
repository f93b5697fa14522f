#include "terminal/terminal_platform.hpp"

namespace ql {

std::unique_ptr<TerminalPlatform> OpenTerminalPlatform(std::string& message) {
  Terminfo info;
  info.Load(STDOUT_FILENO);
  if (auto problem = TerminalDisplay::CheckTerminal(info)) {
    message = *problem;
    return nullptr;
  }
  auto platform = std::make_unique<TerminalPlatform>();
  platform->display = TerminalDisplay::Open(info);
  return platform;
}

}  // namespace ql

#include "platform/terminal_platform.hpp"

namespace ql {

std::unique_ptr<TerminalPlatform> OpenTerminalPlatform(std::string& message) {
  if (auto problem = TerminalDisplay::CheckTerminal()) {
    message = *problem;
    return nullptr;
  }
  auto platform = std::make_unique<TerminalPlatform>();
  platform->display = TerminalDisplay::Open();
  return platform;
}

}  // namespace ql

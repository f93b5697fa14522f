#pragma once

#include "platform/process_launcher.hpp"

namespace ql {

// Starts children on the host. The child inherits the terminal and the environment and starts
// with every signal at its default action and none blocked, whatever the player ignores or
// handles. While it runs the player ignores the break key (SIGINT) and SIGQUIT, as system(3)
// does, so Ctrl-C reaches the child only; a stop (Ctrl-Z) stops both and a continue resumes
// both.
class ChildLauncher final : public ProcessLauncher {
 public:
  int Run(const std::string& program, const std::vector<std::string>& arguments) override;
};

}  // namespace ql

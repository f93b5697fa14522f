#pragma once

#include <string>
#include <vector>

namespace ql {

// Starts a child program and waits for it: the real launcher hands the terminal over for the
// child's run, the one in tests records what it was asked to start.
class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  // Runs program (found along PATH when it has no "/") with these arguments after its own
  // name, and returns when it has ended: its exit status, or -1 when it could not be started.
  // No caller examines more than that.
  virtual int Run(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

}  // namespace ql

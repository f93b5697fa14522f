#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/process_launcher.hpp"

namespace ql::testing {

// A launcher that starts nothing: it records each program with its arguments and runs an
// optional stand-in for the child (to type keys, change directory, ...).
class RecordingLauncher final : public ProcessLauncher {
 public:
  struct Start {
    std::string program;
    std::vector<std::string> arguments;
  };

  int Run(const std::string& program, const std::vector<std::string>& arguments) override {
    starts.push_back({program, arguments});
    return child ? child(starts.back()) : 0;
  }

  // The command lines handed to the interpreter, in order (the argument after "-c" or "/c").
  std::vector<std::string> Commands() const {
    std::vector<std::string> commands;
    for (const Start& start : starts)
      commands.push_back(start.arguments.empty() ? std::string() : start.arguments.back());
    return commands;
  }

  std::vector<Start> starts;
  std::function<int(const Start&)> child;
};

}  // namespace ql::testing

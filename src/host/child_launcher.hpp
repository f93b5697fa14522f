#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/process_launcher.hpp"

namespace ql {

// Starts children on the host. The child inherits the terminal and the environment (with the
// variables SetVariable names set over it) and starts
// with every signal at its default action and none blocked, whatever the player ignores or
// handles. It runs in a process group of its own, which gets the terminal's foreground while
// it runs, as a shell runs a job: Ctrl-C and Ctrl-\ reach the program and what it started,
// not the player, which also ignores SIGINT and SIGQUIT from elsewhere meanwhile, as system(3)
// does. A stop (Ctrl-Z) stops both and a continue resumes both.
// A signal that ends the player meanwhile (SIGTERM, SIGHUP, any other but SIGKILL) is passed on
// to the program's group (SIGHUP as itself, any other as SIGTERM); the program has kGraceMs to
// end, then the group is killed, and the player ends only once it is reaped, the terminal's
// foreground taken back. So no program of the player's is left running on its terminal.
class ChildLauncher final : public ProcessLauncher {
 public:
  static constexpr int kGraceMs = 2000;

  ChildLauncher() = default;
  ChildLauncher(const ChildLauncher&) = delete;
  ChildLauncher& operator=(const ChildLauncher&) = delete;

  int Run(const std::string& program, const std::vector<std::string>& arguments) override;

  // Sets name to value in the environment of every child started from now on, over what the
  // player's own environment holds; the rest of it reaches the child unchanged.
  void SetVariable(const std::string& name, const std::string& value);

  // What the signal handlers need to end the running child: fixed storage.
  struct Running {
    volatile pid_t group = 0;  // the child's process group (its pid); 0 while none runs
    int terminal = -1;         // the terminal it has the foreground of, or -1
    pid_t playerGroup = 0;     // whose foreground it is again afterwards
  };

 private:
  Running running_;
  std::vector<std::string> variables_;  // "NAME=value", set over the player's environment
};

}  // namespace ql

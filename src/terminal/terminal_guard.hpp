#pragma once

#include <string_view>
#include <vector>

#include "platform/signal_cleanup.hpp"

namespace ql {

// Keeps the terminal safe on every way out. A terminating signal (TERM, HUP, QUIT, and every
// other whose default action ends the program: ALRM, USR1, the real-time ones ...) or a crash
// (SEGV, ABRT, BUS, FPE, ILL) restores the terminal as found at start while the program's
// screen is up (between Enter and Leave), runs the signal cleanups (also while the terminal is
// handed to a child) and ends the process with that signal as before. A stop (TSTP) restores the
// terminal, and the continue sets it up again. SIGINT, resizes and continues are reported through
// SignalFd for the event loop. What the program writes to stderr while the screen is up is kept and
// written out when the terminal is restored, so it neither garbles the screen nor vanishes with it.
// One guard at a time: the signal handlers need fixed storage to find the terminal.
class TerminalGuard {
 public:
  // Saves the mode of the terminal on fd (its input) and installs the handlers. The enter and
  // leave sequences go to outFd, where the program's frames go: the input may be open for
  // reading only, or be another terminal.
  TerminalGuard(int fd, int outFd);
  ~TerminalGuard();  // leaves the screen if it is up, removes the handlers
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  // Puts the terminal in raw mode and sends `enter`; `leave` is what undoes it, sent by Leave
  // and by the signal handlers.
  void Enter(std::string_view enter, std::string_view leave);
  // Sends `leave` and brings back the mode found at start.
  void Leave();
  bool active() const;

  enum class Notice { Break, Resize, Continued };
  // Readable when a notice is waiting; never blocks.
  int SignalFd() const;
  std::vector<Notice> TakeNotices();
};

}  // namespace ql

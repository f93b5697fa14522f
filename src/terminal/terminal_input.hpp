#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display.hpp"
#include "terminal/key_decoder.hpp"
#include "terminal/terminal_guard.hpp"

namespace ql {

// Writes all of bytes to the terminal on fd, waiting while it is busy; stops when it is gone,
// as nothing is left to show the bytes on.
void SendToTerminal(int fd, std::string_view bytes);

// What the terminal types, as the program's events: raw bytes from the input decoded, a lone
// Esc told from the start of a sequence by a short delay, the break key and a hang-up as
// Break. Both terminal displays read their keys through it.
class TerminalInput {
 public:
  // mouse: mouse reports are delivered (else dropped as they arrive).
  TerminalInput(int fd, TerminalGuard& guard, DecodeOptions options, bool mouse);

  // As Display::WaitEvent. redraw is called when a resize or a continue after a stop means
  // that the screen must be drawn again.
  std::optional<InputEvent> WaitEvent(int timeoutMs, const std::function<void()>& redraw);
  // As Display::FlushInput: drops keys, keeps mouse events and the break key.
  void FlushInput();
  // Drops what came while a child program had the terminal: the bytes read but not decoded,
  // and the guard's notices (a Ctrl-C typed then was the child's).
  void DropPending() {
    input_.clear();
    guard_.TakeNotices();
  }

 private:
  // The next decoded event in the bytes read so far, if one is complete.
  std::optional<InputEvent> TakeDecoded(bool escapeTimedOut);

  int in_;
  TerminalGuard& guard_;
  DecodeOptions options_;
  bool mouse_;
  std::string input_;              // bytes read but not yet decoded
  std::deque<InputEvent> kept_;    // mouse and break events that outlived a keyboard flush
  std::int64_t inputSinceMs_ = 0;  // when the undecoded bytes began to wait
};

}  // namespace ql

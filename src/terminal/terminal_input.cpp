#include "terminal/terminal_input.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "terminal/system_clock.hpp"

namespace ql {
namespace {

// How long the rest of an escape sequence may take to arrive before a lone Esc is the Esc key.
constexpr int kEscapeDelayMs = 60;
// Undecodable input beyond this is dropped at once rather than waited on.
constexpr std::size_t kMaxPendingInput = 1 << 16;

}  // namespace

void SendToTerminal(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = write(fd, data, left);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
      continue;
    }
    if (n <= 0)
      return;
    data += n;
    left -= static_cast<std::size_t>(n);
  }
}

TerminalInput::TerminalInput(int fd, TerminalGuard& guard, DecodeOptions options, bool mouse)
    : in_(fd), guard_(guard), options_(options), mouse_(mouse) {}

std::optional<InputEvent> TerminalInput::TakeDecoded(bool escapeTimedOut) {
  while (!input_.empty()) {
    const bool complete = escapeTimedOut || input_.size() > kMaxPendingInput;
    const DecodeResult r = DecodeInput(input_, complete, options_);
    if (r.status == DecodeResult::Status::NeedMore)
      return std::nullopt;
    input_.erase(0, r.length);
    inputSinceMs_ = MonotonicMs();
    if (r.status != DecodeResult::Status::Event)
      continue;
    const InputEvent::Kind kind = r.event.kind;
    if (!mouse_ && kind != InputEvent::Kind::Key && kind != InputEvent::Kind::Break)
      continue;
    return r.event;
  }
  return std::nullopt;
}

std::optional<InputEvent> TerminalInput::WaitEvent(int timeoutMs,
                                                   const std::function<void()>& redraw) {
  const std::int64_t start = MonotonicMs();
  auto escapeTimedOut = [this] {
    return !input_.empty() && MonotonicMs() - inputSinceMs_ >= kEscapeDelayMs;
  };
  if (!kept_.empty()) {
    const InputEvent event = kept_.front();
    kept_.pop_front();
    return event;
  }
  for (;;) {
    if (auto event = TakeDecoded(escapeTimedOut()))
      return event;

    const std::int64_t now = MonotonicMs();
    int wait = -1;
    if (timeoutMs >= 0)
      wait = static_cast<int>(std::max<std::int64_t>(0, start + timeoutMs - now));
    if (!input_.empty()) {
      const auto escapeWait =
          static_cast<int>(std::max<std::int64_t>(0, inputSinceMs_ + kEscapeDelayMs - now));
      wait = wait < 0 ? escapeWait : std::min(wait, escapeWait);
    }

    pollfd fds[2] = {{in_, POLLIN, 0}, {guard_.SignalFd(), POLLIN, 0}};
    const int ready = poll(fds, 2, wait);
    // Input that can no longer be waited for ends the program as a hang-up does; even an
    // unbounded wait returns an event.
    if (ready < 0 && errno != EINTR)
      return InputEvent{.kind = InputEvent::Kind::Break};
    if (ready <= 0) {
      if (timeoutMs >= 0 && MonotonicMs() - start >= timeoutMs)
        return TakeDecoded(escapeTimedOut());
      continue;
    }
    if (fds[1].revents & POLLIN) {
      bool brk = false, again = false;
      for (TerminalGuard::Notice notice : guard_.TakeNotices()) {
        brk = brk || notice == TerminalGuard::Notice::Break;
        again = again || notice != TerminalGuard::Notice::Break;
      }
      // After a resize or a stop the terminal shows something else: draw it all again.
      if (again && redraw)
        redraw();
      if (brk)
        return InputEvent{.kind = InputEvent::Kind::Break};
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
      char buffer[4096];
      const ssize_t n = read(in_, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN))
        continue;
      // The terminal hung up: nobody can answer any more, so end as the break key does.
      if (n <= 0)
        return InputEvent{.kind = InputEvent::Kind::Break};
      if (input_.empty())
        inputSinceMs_ = MonotonicMs();
      input_.append(buffer, static_cast<std::size_t>(n));
    }
  }
}

void TerminalInput::FlushInput() {
  // The DOS keyboard buffer held keys only: a click or a break that arrived with them stays.
  for (;;) {
    pollfd fd{in_, POLLIN, 0};
    if (poll(&fd, 1, 0) <= 0 || !(fd.revents & POLLIN))
      break;
    char buffer[4096];
    const ssize_t n = read(in_, buffer, sizeof buffer);
    if (n <= 0)
      break;
    input_.append(buffer, static_cast<std::size_t>(n));
  }
  while (auto event = TakeDecoded(false)) {
    if (event->kind != InputEvent::Kind::Key)
      kept_.push_back(*event);
  }
}

}  // namespace ql

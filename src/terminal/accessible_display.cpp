#include "terminal/accessible_display.hpp"

#include <unistd.h>

#include <algorithm>

#include "platform/host_names.hpp"
#include "terminal/system_clock.hpp"

namespace ql {

std::optional<std::string> AccessibleDisplay::CheckTerminal() {
  if (!isatty(STDIN_FILENO))
    return std::string("qlplay: the player needs a terminal for its keys");
  return std::nullopt;
}

std::unique_ptr<AccessibleDisplay> AccessibleDisplay::Open() {
  return std::unique_ptr<AccessibleDisplay>(new AccessibleDisplay());
}

AccessibleDisplay::AccessibleDisplay()
    : guard_(STDIN_FILENO, STDOUT_FILENO),
      input_(STDIN_FILENO, guard_, DecodeOptions{.utf8 = LocaleCharset() == HostCharset::kUtf8},
             /*mouse=*/false) {
  // Raw keys only: nothing is sent to set the terminal up or to take it back.
  guard_.Enter("", "");
}

AccessibleDisplay::~AccessibleDisplay() {
  Restore();
}

void AccessibleDisplay::Send(const std::string& text) {
  SendToTerminal(out_, text);
}

void AccessibleDisplay::Present(const ScreenBuffer& screen, const Cursor&) {
  if (suspended_ || restored_)
    return;
  Send(narrator_.Frame(screen, notes_));
}

std::optional<InputEvent> AccessibleDisplay::WaitEvent(int timeoutMs) {
  const std::int64_t deadline = MonotonicMs() + std::max(timeoutMs, 0);
  for (;;) {
    int wait = timeoutMs;
    if (timeoutMs >= 0)
      wait = static_cast<int>(std::max<std::int64_t>(deadline - MonotonicMs(), 0));
    std::optional<InputEvent> event = input_.WaitEvent(wait, {});
    // The repeat key is the display's own: the screens never see it, and a timed wait goes
    // on for the rest of its time.
    if (event && event->kind == InputEvent::Kind::Key && event->key == kRepeatKey) {
      Send(narrator_.Repeat());
      continue;
    }
    return event;
  }
}

void AccessibleDisplay::FlushInput() {
  input_.FlushInput();
}

void AccessibleDisplay::Suspend() {
  if (suspended_ || restored_)
    return;
  Send(narrator_.Finish());
  guard_.Leave();
  suspended_ = true;
}

void AccessibleDisplay::Resume() {
  if (!suspended_ || restored_)
    return;
  suspended_ = false;
  guard_.Enter("", "");
  input_.DropPending();
  // The child's output came in between: the screen is said whole again.
  narrator_.Forget();
}

void AccessibleDisplay::Restore() {
  if (restored_)
    return;
  restored_ = true;
  if (!suspended_) {
    Send(narrator_.Finish());
    guard_.Leave();
  }
}

}  // namespace ql

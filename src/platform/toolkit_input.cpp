#include "platform/run_time_error.hpp"
#include "platform/toolkit.hpp"

namespace ql {

namespace {

constexpr int kClickPauseMs = 200;
// Input taken in one go after a click; bounds the loop whatever the display sends.
constexpr int kMaxClearedEvents = 256;
// Input taken in one go when looking for the break key; bounds that loop the same way.
constexpr int kMaxCheckedEvents = 256;

bool IsMouseEvent(const InputEvent& event) {
  using Kind = InputEvent::Kind;
  return event.kind == Kind::MouseMove || event.kind == Kind::MousePress ||
         event.kind == Kind::MouseRelease || event.kind == Kind::WheelUp ||
         event.kind == Kind::WheelDown;
}

bool IsButtonEvent(const InputEvent& event) {
  return event.kind == InputEvent::Kind::MousePress || event.kind == InputEvent::Kind::MouseRelease;
}

bool HasCell(const InputEvent& event) {
  return event.col > 0 && event.row > 0;
}

// A press or release of the button at the click's cell (or at no cell) belongs to that click.
// One at another cell is a click of its own: the pointer moved, and a terminal that reports
// motion would have said so before it.
bool PartOfClick(const InputEvent& event, MouseButton button,
                 const std::optional<std::pair<int, int>>& cell) {
  if (!IsButtonEvent(event) || event.button != button)
    return false;
  return !HasCell(event) || !cell || *cell == std::make_pair(event.col, event.row);
}

}  // namespace

// --- Input -----------------------------------------------------------------------------------

bool Toolkit::MousePresent() const {
  return display_.MousePresent();
}

void Toolkit::SetMouseThresholds(int across, int down) {
  thresholdAcross_ = std::max(across, 1);
  thresholdDown_ = std::max(down, 1);
}

void Toolkit::SetButton(MouseButton button, bool down) {
  switch (button) {
    case MouseButton::Left:
      buttons_.left = down;
      break;
    case MouseButton::Right:
      buttons_.right = down;
      break;
    case MouseButton::Middle:
      buttons_.middle = down;
      break;
  }
}

bool Toolkit::Fetch(int timeoutMs, bool kept) {
  const std::int64_t deadline = clock_.NowMs() + std::max(timeoutMs, 0);
  for (;;) {
    int wait = timeoutMs;
    if (timeoutMs > 0)
      wait = static_cast<int>(std::max<std::int64_t>(deadline - clock_.NowMs(), 0));
    std::optional<InputEvent> event = display_.WaitEvent(wait);
    if (!event)
      return false;
    if (event->kind == InputEvent::Kind::Break)
      throw RunTimeError(kBreakCode);
    // Without a mouse its events mean nothing; wait on for the rest of the time.
    if (IsMouseEvent(*event) && !display_.MousePresent())
      continue;
    if (IsButtonEvent(*event)) {
      SetButton(event->button, event->kind == InputEvent::Kind::MousePress);
      buttonChangeUnseen_ = true;
    }
    // Moves that nobody has read yet are one move to where the pointer is now, so a long
    // wait with the mouse moving does not pile them up.
    if (event->kind == InputEvent::Kind::MouseMove && !pending_.empty() &&
        pending_.back().event.kind == InputEvent::Kind::MouseMove && pending_.back().kept == kept) {
      pending_.back().event = *event;
      return true;
    }
    pending_.push_back({*event, kept});
    return true;
  }
}

InputEvent Toolkit::NextEvent() {
  if (pending_.empty()) {
    Present();
    Fetch(-1);
  }
  InputEvent event = pending_.front().event;
  pending_.pop_front();
  return event;
}

std::optional<std::uint8_t> Toolkit::MouseMoveCode(const InputEvent& event) {
  if (!mouseRef_) {
    // The first report only tells where the pointer is.
    mouseRef_ = {event.col, event.row};
    return std::nullopt;
  }
  const int down = event.row - mouseRef_->second;
  const int across = event.col - mouseRef_->first;
  std::optional<std::uint8_t> code;
  if (std::abs(down) >= thresholdDown_) {
    code = down > 0 ? key::kMouseDown : key::kMouseUp;
  } else if (std::abs(across) >= thresholdAcross_) {
    code = across > 0 ? key::kMouseRight : key::kMouseLeft;
  }
  if (code)
    mouseRef_ = {event.col, event.row};
  return code;
}

void Toolkit::ClearPressesOf(MouseButton button) {
  const std::optional<std::pair<int, int>> cell = pointer_;
  std::erase_if(pending_, [&](const Pending& p) { return PartOfClick(p.event, button, cell); });
  // Presses that came in during the pause belong to the click; the first other event ends
  // them and is kept for the next read.
  for (int i = 0; i < kMaxClearedEvents; ++i) {
    if (!Fetch(0, true))
      return;
    if (!PartOfClick(pending_.back().event, button, cell))
      return;
    pending_.pop_back();
  }
}

std::optional<std::uint8_t> Toolkit::ButtonCode(MouseButton button) {
  if (buttons_.left && buttons_.right)
    return std::nullopt;
  std::uint8_t code = 0;
  if (button == MouseButton::Left) {
    code = key::kLeftButton;
  } else if (button == MouseButton::Right) {
    code = key::kRightButton;
  } else {
    return std::nullopt;
  }
  PauseMs(kClickPauseMs);
  ClearPressesOf(button);
  return code;
}

std::uint8_t Toolkit::ReadKeyCode() {
  for (;;) {
    const InputEvent event = NextEvent();
    if (IsMouseEvent(event) && HasCell(event))
      pointer_ = {event.col, event.row};
    // A button or wheel report at a new cell first moves the pointer there, as the motion
    // report before it would have: the same hand gives the same codes whether or not the
    // terminal reports motion.
    if (event.kind != InputEvent::Kind::MouseMove && IsMouseEvent(event) && HasCell(event)) {
      if (const auto move = MouseMoveCode(event)) {
        pending_.push_front({event, false});
        return *move;
      }
    }
    std::optional<std::uint8_t> code;
    switch (event.kind) {
      case InputEvent::Kind::Key:
        lastFromMouse_ = false;
        return event.key;
      case InputEvent::Kind::MouseMove:
        code = MouseMoveCode(event);
        break;
      case InputEvent::Kind::MousePress:
        code = ButtonCode(event.button);
        break;
      case InputEvent::Kind::WheelUp:
        code = key::kMouseUp;
        break;
      case InputEvent::Kind::WheelDown:
        code = key::kMouseDown;
        break;
      case InputEvent::Kind::MouseRelease:
      case InputEvent::Kind::Break:
        break;
    }
    if (code) {
      lastFromMouse_ = true;
      return *code;
    }
  }
}

void Toolkit::FlushKeyboard() {
  std::erase_if(pending_,
                [](const Pending& p) { return !p.kept && p.event.kind == InputEvent::Kind::Key; });
  display_.FlushInput();
}

bool Toolkit::KeyWaiting() {
  auto isKey = [](const Pending& p) { return p.event.kind == InputEvent::Kind::Key; };
  if (std::any_of(pending_.begin(), pending_.end(), isKey))
    return true;
  // Stop at a button change, so a caller reading the buttons next sees the press.
  while (Fetch(0)) {
    const InputEvent& last = pending_.back().event;
    if (last.kind == InputEvent::Kind::Key)
      return true;
    if (IsButtonEvent(last))
      return false;
  }
  return false;
}

void Toolkit::CheckBreak() {
  // Fetch throws at the break; a stream of other input cannot keep this going for ever.
  for (int i = 0; i < kMaxCheckedEvents && Fetch(0); ++i) {
  }
}

std::uint8_t Toolkit::ReadRawKey() {
  for (;;) {
    const InputEvent event = NextEvent();
    if (event.kind == InputEvent::Kind::Key)
      return event.key >= 128 ? 0 : event.key;
  }
}

bool Toolkit::WaitForInput(int timeoutMs) {
  // Always waits on the display: what is already pending did not satisfy the caller, and
  // returning at once for it would make the caller's loop spin.
  Present();
  return Fetch(timeoutMs < 0 ? -1 : timeoutMs);
}

Toolkit::Buttons Toolkit::MouseButtons() {
  if (!display_.MousePresent())
    return {};
  if (!buttonChangeUnseen_)
    Fetch(0);
  buttonChangeUnseen_ = false;
  return buttons_;
}

void Toolkit::ClearButtonPresses() {
  std::erase_if(pending_, [](const Pending& p) { return IsButtonEvent(p.event); });
}

void Toolkit::ClearWheelMovement() {
  std::erase_if(pending_, [](const Pending& p) {
    return p.event.kind == InputEvent::Kind::WheelUp || p.event.kind == InputEvent::Kind::WheelDown;
  });
}

}  // namespace ql

/*
 * Plays scripted input to a program and keeps the last frame it presents, all in virtual time. The
 * event builders funnel into Push, which stamps each event with scriptTime_, and WaitEvent takes
 * them from the front, moving the shared clock on as it waits. TypeAhead fills a separate queue
 * without times, which WaitEvent drains first.
 */
#include "platform/headless.hpp"

#include <algorithm>

namespace ql {

HeadlessDisplay& HeadlessDisplay::Push(const InputEvent& event) {
  script_.push_back({scriptTime_, event});
  return *this;
}

HeadlessDisplay& HeadlessDisplay::Key(std::uint8_t code) {
  return Push({.kind = InputEvent::Kind::Key, .key = code});
}

HeadlessDisplay& HeadlessDisplay::Keys(std::string_view text) {
  for (char c : text)
    Key(static_cast<std::uint8_t>(c));
  return *this;
}

HeadlessDisplay& HeadlessDisplay::TypeAhead(std::string_view text) {
  for (char c : text)
    typedAhead_.push_back({.kind = InputEvent::Kind::Key, .key = static_cast<std::uint8_t>(c)});
  return *this;
}

HeadlessDisplay& HeadlessDisplay::MoveMouse(int col, int row) {
  return Push({.kind = InputEvent::Kind::MouseMove, .col = col, .row = row});
}

HeadlessDisplay& HeadlessDisplay::Press(MouseButton button) {
  return Push({.kind = InputEvent::Kind::MousePress, .button = button});
}

HeadlessDisplay& HeadlessDisplay::Release(MouseButton button) {
  return Push({.kind = InputEvent::Kind::MouseRelease, .button = button});
}

HeadlessDisplay& HeadlessDisplay::Click(int col, int row, MouseButton button) {
  MoveMouse(col, row);
  Press(button);
  return Release(button);
}

HeadlessDisplay& HeadlessDisplay::Break() {
  return Push({.kind = InputEvent::Kind::Break});
}

// Counts from the later of the script's time and the clock: with scriptTime_ at 100 and the clock
// at 250, After(50) gives 300, and a second After(50) gives 350.
HeadlessDisplay& HeadlessDisplay::After(std::int64_t ms) {
  scriptTime_ = std::max(scriptTime_, clock_.NowMs()) + ms;
  return *this;
}

std::string RowText(const ScreenBuffer& screen, int row) {
  std::string text;
  for (int col = 1; col <= kColumns; ++col)
    text.push_back(static_cast<char>(screen.At(col, row).ch));
  return text;
}

std::string HeadlessDisplay::RowText(int row) const {
  return ql::RowText(frame_, row);
}

void HeadlessDisplay::Present(const ScreenBuffer& screen, const Cursor& cursor) {
  frame_ = screen;
  cursor_ = cursor;
  cursors_.push_back(cursor);
  ++presents_;
}

std::optional<InputEvent> HeadlessDisplay::WaitEvent(int timeoutMs) {
  if (!typedAhead_.empty()) {
    InputEvent event = typedAhead_.front();
    typedAhead_.pop_front();
    return event;
  }
  const std::int64_t now = clock_.NowMs();
  if (!script_.empty()) {
    const std::int64_t at = script_.front().atMs;
    // An event due exactly at the deadline still arrives: at 100 with a timeout of 50, one due at
    // 150 is delivered, while one due at 151 stays queued and the clock stops at 150.
    if (at <= now || timeoutMs < 0 || at <= now + timeoutMs) {
      if (at > now)
        clock_.Set(at);
      InputEvent event = script_.front().event;
      script_.pop_front();
      return event;
    }
  }
  // With a negative timeout only an empty script gets here, so no event could ever end the wait.
  if (timeoutMs < 0)
    throw ScriptExhausted();
  clock_.Advance(timeoutMs);
  return std::nullopt;
}

void HeadlessDisplay::FlushInput() {
  typedAhead_.clear();
}

}  // namespace ql

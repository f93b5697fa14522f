#include "platform/toolkit.hpp"

#include <algorithm>
#include <limits>

namespace ql {

Toolkit::Toolkit(Display& display, Clock& clock, Speaker& speaker)
    : display_(display), clock_(clock), speaker_(speaker) {
  startCursor_ = cursor_;
}

// --- Time and sound --------------------------------------------------------------------------

void Toolkit::PauseMs(int ms) {
  // Shows what has been drawn before sleeping, or it would stay unseen for the whole pause. Input
  // is not fetched here and waits for the next fetch.
  Present();
  clock_.SleepMs(ms);
}

void Toolkit::PauseUntil(std::int64_t deadlineMs) {
  Present();
  // Input is taken in meanwhile, so that the break key ends the pause at once; everything else
  // stays for the next read. The wait on input stops short of the deadline and the clock's own
  // sleep ends it exactly, so a run of pauses keeps its schedule.
  for (std::int64_t left = deadlineMs - clock_.NowMs(); left > 1;
       left = deadlineMs - clock_.NowMs())
    Fetch(static_cast<int>(std::min<std::int64_t>(left - 1, std::numeric_limits<int>::max())));
  clock_.SleepUntilMs(deadlineMs);
}

std::int64_t Toolkit::NowMs() {
  return clock_.NowMs();
}

std::int64_t Toolkit::TickCount() {
  return TicksFromMs(clock_.NowMs());
}

void Toolkit::SpeakerTone(int hz) {
  speaker_.Tone(hz);
}

void Toolkit::SpeakerOff() {
  speaker_.Off();
}

void Toolkit::TwoToneBeep() {
  // The calls block for 250 ms in all, and each pause presents the screen. The tone lasts until it
  // is changed or switched off, hence the call at the end.
  SpeakerTone(800);
  PauseMs(150);
  SpeakerTone(600);
  PauseMs(100);
  SpeakerOff();
}

bool Toolkit::ColourFlag() const {
  return display_.ColourFlag();
}

void Toolkit::Present() {
  const ScreenNotes notes = Notes();
  Cursor shown = cursor_;
  // A field places the cursor itself; a hidden one marks the focus for screen readers.
  if (shown.hidden && notes.focus.kind != Focus::Kind::None &&
      ScreenBuffer::Inside(notes.focus.col, notes.focus.row)) {
    shown.col = notes.focus.col;
    shown.row = notes.focus.row;
  }
  display_.Annotate(notes);
  display_.Present(screen_, shown);
}

const ScreenBuffer& Toolkit::Screen() const {
  return screen_;
}

ScreenBuffer& Toolkit::Screen() {
  return screen_;
}

Display& Toolkit::GetDisplay() {
  return display_;
}

Clock& Toolkit::GetClock() {
  return clock_;
}

}  // namespace ql

#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/display.hpp"
#include "platform/speaker.hpp"

namespace ql {

// A clock that only moves when told to: pauses and timed waits take no real time.
class VirtualClock final : public Clock {
 public:
  std::int64_t NowMs() override { return now_; }
  void SleepMs(int ms) override {
    if (ms > 0)
      now_ += ms;
  }
  void SleepUntilMs(std::int64_t deadlineMs) override { now_ = std::max(now_, deadlineMs); }
  void Advance(std::int64_t ms) { now_ += ms; }
  void Set(std::int64_t ms) { now_ = ms; }

 private:
  std::int64_t now_ = 0;
};

// Records every tone with the virtual time it started.
class RecordingSpeaker final : public Speaker {
 public:
  explicit RecordingSpeaker(Clock& clock) : clock_(clock) {}
  struct Tone {
    std::int64_t atMs;
    int hz;  // 0: off
  };
  void Tone(int hz) override { tones_.push_back({clock_.NowMs(), hz}); }
  void Off() override { tones_.push_back({clock_.NowMs(), 0}); }
  const std::vector<struct Tone>& Tones() const { return tones_; }

 private:
  Clock& clock_;
  std::vector<struct Tone> tones_;
};

// The 80 code-page-437 bytes of a row of a cell array, as the tests read screens back.
std::string RowText(const ScreenBuffer& screen, int row);

// Thrown when a screen waits for input the script does not have: a test bug, never a hang.
class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("headless script has no more input") {}
};

// The display of tests: input comes from a script, time from a virtual clock, and every
// presented frame is kept so a test can read it back cell by cell.
class HeadlessDisplay final : public Display {
 public:
  explicit HeadlessDisplay(VirtualClock& clock, bool colour = true, bool mouse = true)
      : clock_(clock), colour_(colour), mouse_(mouse) {}

  // Script: events are delivered in order, each when the program next waits for input, so a
  // script plays the user answering what is on screen; FlushInput leaves it alone.
  // After(ms) makes the following events arrive only once the virtual clock has moved on by ms.
  HeadlessDisplay& Key(std::uint8_t code);
  HeadlessDisplay& Keys(std::string_view text);  // each byte as a key
  HeadlessDisplay& Click(int col, int row,
                         MouseButton button = MouseButton::Left);  // move, press, release
  HeadlessDisplay& MoveMouse(int col, int row);
  HeadlessDisplay& Press(MouseButton button);
  HeadlessDisplay& Release(MouseButton button);
  HeadlessDisplay& Break();
  HeadlessDisplay& After(std::int64_t ms);
  HeadlessDisplay& Push(const InputEvent& event);
  // Keys already in the buffer, typed ahead of any prompt: read first, dropped by FlushInput.
  HeadlessDisplay& TypeAhead(std::string_view text);
  bool ScriptEmpty() const { return script_.empty() && typedAhead_.empty(); }

  // Frames read back.
  const ScreenBuffer& LastFrame() const { return frame_; }
  const Cursor& LastCursor() const { return cursor_; }
  // The cursor of every presented frame, in order, and the notes of the last one.
  const std::vector<Cursor>& Cursors() const { return cursors_; }
  const ScreenNotes& LastNotes() const { return notes_; }
  int PresentCount() const { return presents_; }
  // Row text (80 code-page-437 bytes) of the last presented frame.
  std::string RowText(int row) const;
  bool restored() const { return restored_; }
  int suspends() const { return suspends_; }
  int resumes() const { return resumes_; }

  void Present(const ScreenBuffer& screen, const Cursor& cursor) override;
  void Annotate(const ScreenNotes& notes) override { notes_ = notes; }
  std::optional<InputEvent> WaitEvent(int timeoutMs) override;
  void FlushInput() override;
  bool MousePresent() const override { return mouse_; }
  bool ColourFlag() const override { return colour_; }
  void Suspend() override { ++suspends_; }
  void Resume() override { ++resumes_; }
  void Restore() override { restored_ = true; }

 private:
  struct Scripted {
    std::int64_t atMs;
    InputEvent event;
  };
  VirtualClock& clock_;
  bool colour_;
  bool mouse_;
  std::deque<Scripted> script_;
  std::deque<InputEvent> typedAhead_;
  std::int64_t scriptTime_ = 0;  // when the next added event becomes available
  ScreenBuffer frame_;
  Cursor cursor_;
  std::vector<Cursor> cursors_;
  ScreenNotes notes_;
  int presents_ = 0;
  int suspends_ = 0;
  int resumes_ = 0;
  bool restored_ = false;
};

}  // namespace ql

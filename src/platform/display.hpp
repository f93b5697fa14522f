#pragma once

#include <cstdint>
#include <optional>

#include "platform/screen_buffer.hpp"
#include "platform/screen_notes.hpp"

namespace ql {

enum class MouseButton : std::uint8_t { Left, Right, Middle };

// What a backend reports. Keys arrive already as the 8-bit KeyCode of the DOS keyboard
// (characters as their code-page-437 code, extended keys as 128 + scan code); the mouse
// arrives as cell positions and button changes, which the toolkit turns into KeyCodes.
struct InputEvent {
  enum class Kind : std::uint8_t {
    Key,
    MouseMove,
    MousePress,
    MouseRelease,
    WheelUp,
    WheelDown,
    Break
  };
  Kind kind = Kind::Key;
  std::uint8_t key = 0;  // Kind::Key
  int col = 0;           // mouse events: 1-based cell of the pointer
  int row = 0;
  MouseButton button = MouseButton::Left;  // MousePress, MouseRelease
};

// A place where the screen is shown and input comes from: the terminal, or a script in tests.
class Display {
 public:
  virtual ~Display() = default;

  // Shows the screen; only what changed since the last call needs to be sent. A hidden
  // cursor stands on the focus, where screen readers that follow the cursor look for it.
  virtual void Present(const ScreenBuffer& screen, const Cursor& cursor) = 0;
  // What the frame about to be presented means (its focus, its pictures); given just before
  // every Present. Only displays that read the screen out need it.
  virtual void Annotate(const ScreenNotes& notes) { static_cast<void>(notes); }
  // Waits for the next event for at most timeoutMs (negative: no limit, and then an event
  // always comes). Never spins.
  virtual std::optional<InputEvent> WaitEvent(int timeoutMs) = 0;
  // Drops every key that has arrived but not been read. Mouse events and the break key stay:
  // the DOS keyboard buffer held keys only.
  virtual void FlushInput() = 0;

  virtual bool MousePresent() const = 0;
  // False when the display shows no colours (the monochrome path).
  virtual bool ColourFlag() const = 0;

  // Hands the terminal to a child program and takes it back; the next Present sends everything.
  virtual void Suspend() {}
  virtual void Resume() {}
  // Leaves the program's screen for good (the video mode found at start comes back).
  virtual void Restore() {}
};

}  // namespace ql

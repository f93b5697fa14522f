#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display.hpp"
#include "terminal/narrator.hpp"
#include "terminal/terminal_guard.hpp"
#include "terminal/terminal_input.hpp"

namespace ql {

// The player's screen read out for screen readers and braille displays: at every wait, what
// changed, as plain lines of UTF-8 on standard output (no cursor movement, no colour, no
// alternate screen). Keys are read raw from the terminal, as on the terminal display; the
// mouse is not used, its positions being on a screen that is not shown. Ctrl-R, which no
// screen uses, says the whole screen again.
class AccessibleDisplay final : public Display {
 public:
  // The key that says the whole screen again: Ctrl-R, the line mode's "reprint".
  static constexpr std::uint8_t kRepeatKey = 0x12;

  // Checks, before anything is changed, that the keys can be read from a terminal. Gives the
  // message for stderr when they cannot.
  static std::optional<std::string> CheckTerminal();
  // Takes over the terminal's input. Call CheckTerminal first.
  static std::unique_ptr<AccessibleDisplay> Open();
  ~AccessibleDisplay() override;

  void Annotate(const ScreenNotes& notes) override { notes_ = notes; }
  void Present(const ScreenBuffer& screen, const Cursor& cursor) override;
  std::optional<InputEvent> WaitEvent(int timeoutMs) override;
  void FlushInput() override;
  bool MousePresent() const override { return false; }
  // The screens keep their colour form; colours are not read out.
  bool ColourFlag() const override { return true; }
  void Suspend() override;
  void Resume() override;
  void Restore() override;

 private:
  AccessibleDisplay();
  void Send(const std::string& text);

  int out_ = 1;
  TerminalGuard guard_;
  TerminalInput input_;
  Narrator narrator_;
  ScreenNotes notes_;
  bool suspended_ = false;
  bool restored_ = false;
};

}  // namespace ql

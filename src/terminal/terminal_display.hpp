#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/display.hpp"
#include "terminal/frame_encoder.hpp"
#include "terminal/terminal_guard.hpp"
#include "terminal/terminal_input.hpp"
#include "terminal/terminfo.hpp"

namespace ql {

// The player's screen on a real terminal (standard input and output): the alternate screen,
// raw input through our own decoder, the cell array sent with our own SGR output.
class TerminalDisplay final : public Display {
 public:
  // Checks, before anything on the terminal is changed, that it can show the player: both
  // ends a terminal, at least 80 x 25, able to move its cursor as its description (loaded
  // once, by the caller, for both calls) says. Gives the message for stderr when it cannot.
  static std::optional<std::string> CheckTerminal(const Terminfo& info);

  // Takes over the terminal. Call CheckTerminal first.
  static std::unique_ptr<TerminalDisplay> Open(const Terminfo& info);
  ~TerminalDisplay() override;

  void Present(const ScreenBuffer& screen, const Cursor& cursor) override;
  std::optional<InputEvent> WaitEvent(int timeoutMs) override;
  void FlushInput() override;
  bool MousePresent() const override { return mouse_; }
  bool ColourFlag() const override;
  void Suspend() override;
  void Resume() override;
  void Restore() override;

  ColourMode colourMode() const { return encoder_.features().colours; }

 private:
  TerminalDisplay(TerminalFeatures features, bool mouse, std::string enter, std::string leave);
  void Send(const std::string& bytes);
  void Redraw();
  void OnResize();

  int out_ = 1;
  FrameEncoder encoder_;
  bool mouse_;
  std::string enter_;
  std::string leave_;
  TerminalGuard guard_;
  TerminalInput input_;
  ScreenBuffer frame_;
  Cursor cursor_;
  bool haveFrame_ = false;
  bool tooSmall_ = false;
  bool suspended_ = false;
  bool restored_ = false;
};

}  // namespace ql

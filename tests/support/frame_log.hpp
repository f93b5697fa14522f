#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "platform/headless.hpp"
#include "platform/toolkit.hpp"

namespace ql::testing {

// The screens a taker saw, in order: every frame presented (the program presents before each
// key read and wait), a frame presented twice in a row counted once. A display in front of a
// headless one, so a whole run can be checked screen by screen.
class FrameLog final : public Display {
 public:
  explicit FrameLog(HeadlessDisplay& inner) : inner_(inner) {}

  void Present(const ScreenBuffer& screen, const Cursor& cursor) override {
    inner_.Present(screen, cursor);
    if (screens_.empty() || !(screens_.back() == screen))
      screens_.push_back(screen);
  }
  void Annotate(const ScreenNotes& notes) override { inner_.Annotate(notes); }
  std::optional<InputEvent> WaitEvent(int timeoutMs) override {
    return inner_.WaitEvent(timeoutMs);
  }
  void FlushInput() override { inner_.FlushInput(); }
  bool MousePresent() const override { return inner_.MousePresent(); }
  bool ColourFlag() const override { return inner_.ColourFlag(); }
  void Suspend() override { inner_.Suspend(); }
  void Resume() override { inner_.Resume(); }
  void Restore() override { inner_.Restore(); }

  const std::vector<ScreenBuffer>& Screens() const { return screens_; }

  static std::string Row(const ScreenBuffer& screen, int row) { return RowText(screen, row); }
  static std::string Text(const ScreenBuffer& screen, int col, int row, std::size_t count) {
    return Row(screen, row).substr(static_cast<std::size_t>(col - 1), count);
  }
  static std::uint8_t Attr(const ScreenBuffer& screen, int col, int row) {
    return screen.At(col, row).attr;
  }

 private:
  HeadlessDisplay& inner_;
  std::vector<ScreenBuffer> screens_;
};

// A toolkit whose screens are logged: scripted input, virtual time, recorded tones.
struct LoggedRig {
  VirtualClock clock;
  HeadlessDisplay display{clock};
  FrameLog log{display};
  RecordingSpeaker speaker{clock};
  Toolkit tk{log, clock, speaker};
};

}  // namespace ql::testing

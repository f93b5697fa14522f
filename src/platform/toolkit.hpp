#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.hpp"
#include "platform/display.hpp"
#include "platform/screen_buffer.hpp"
#include "platform/speaker.hpp"

namespace ql {

// The DOS text-mode toolkit: drawing on the 80 x 25 cell array, windows, screen slots,
// the cursor, flowing text, keys and mouse as KeyCodes, pauses and the speaker.
// Drawing is pure logic over the cell array; the display is only asked to show it, and
// only when the program waits (before every key read, pause and timed wait).
// Positions are 1-based; texts are code-page-437 bytes.
class Toolkit {
 public:
  Toolkit(Display& display, Clock& clock, Speaker& speaker);

  // --- Direct writes: they never move the cursor and cut texts to 80 characters.
  void PutText(int col, int row, int fore, int back, std::string_view text);
  void PutTextCentred(int row, int fore, int back, std::string_view text);
  void PutTextBetween(int left, int right, int row, int fore, int back, std::string_view text);

  // Frame styles: 0 spaces, 1 single, 2 double, 3 single across / double down,
  // 4 double across / single down, any other value: that character.
  void DrawFrame(int x1, int y1, int x2, int y2, int fore, int back, int style);
  void DrawPanel(int x1, int y1, int x2, int y2, int fore, int back, int style);  // clears inside
  void DrawHLine(int x1, int x2, int row, int fore, int back, int style);
  void DrawVLine(int col, int y1, int y2, int fore, int back, int style);
  void ClearArea(int x1, int y1, int x2, int y2, int fore, int back);
  void FillArea(int x1, int y1, int x2, int y2, int fore, int back, std::uint8_t ch);

  // --- Windows: up to ten stacked; each saves the area it covers and the cursor.
  // Styles 5-9 are 0-4 with a dark grey shadow of character 219 left of and below the
  // window when x1 > 1.
  static constexpr int kMaxWindows = 10;
  void OpenWindow(int x1, int y1, int x2, int y2, int fore, int back, int style);
  void CloseWindow();
  int OpenWindows() const;

  // --- Screen slots 1-12: the whole screen and the cursor.
  static constexpr int kSlots = 12;
  void StoreScreenSlot(int slot);
  void RecallScreenSlot(int slot);
  void DropScreenSlot(int slot);
  std::vector<Cell> CopyCellsFromScreen(int x1, int y1, int x2, int y2) const;
  void CopyCellsToScreen(int x1, int y1, int x2, int y2, const std::vector<Cell>& cells);

  // --- Cursor.
  void CursorOff();
  void CursorNormal();  // scan lines 6-7 (12-13 in monochrome)
  void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine);
  Cursor GetCursor() const;
  void MoveCursor(int col, int row);

  // --- Flowing text at the cursor in the current text colours; scrolls at row 25.
  void SetTextColours(int fore, int back);
  std::uint8_t TextAttr() const;
  void ConsoleWrite(std::string_view text);
  void ClearScreen();  // in the current text colours, cursor home
  void RestoreVideo();  // the mode found at start: cleared screen, start-up cursor

  // --- Keyboard and mouse.
  std::uint8_t ReadKeyCode();
  void FlushKeyboard();
  bool KeyWaiting();
  std::uint8_t ReadRawKey();  // keyboard only, no mouse; 0 for an extended key
  // Edits text in a field of length at col,row after the prompt; Enter or the left button keep
  // the edit, Esc or the right button restore the text as it was.
  void ReadField(int col, int row, std::string_view prompt, int length, std::string& text);
  bool MousePresent() const;
  void SetMouseThresholds(int across, int down);
  struct Buttons {
    bool left = false, right = false, middle = false;
  };
  Buttons MouseButtons();  // current state, polls pending input
  void ClearButtonPresses();

  // --- Time and sound.
  void PauseMs(int ms);
  std::int64_t NowMs();
  std::int64_t TickCount();  // BIOS ticks, 18.2 per second
  void SpeakerTone(int hz);
  void SpeakerOff();
  void TwoToneBeep();  // 800 Hz 150 ms, 600 Hz 100 ms

  bool ColourFlag() const;

  // Shows the screen now (the toolkit also does it before every wait).
  void Present();
  const ScreenBuffer& Screen() const;
  ScreenBuffer& Screen();

  Display& display();
  Clock& clock();

 private:
  Display& display_;
  Clock& clock_;
  Speaker& speaker_;
  ScreenBuffer screen_;
  Cursor cursor_;
  std::uint8_t textAttr_ = 0x07;
  struct SavedWindow {
    int x1, y1, x2, y2;
    std::vector<Cell> cells;
    Cursor cursor;
  };
  std::vector<SavedWindow> windows_;
  struct Slot {
    ScreenBuffer screen;
    Cursor cursor;
  };
  std::array<std::optional<Slot>, kSlots> slots_{};
  Cursor startCursor_;
  int thresholdAcross_ = 1;
  int thresholdDown_ = 1;
  int mouseRefCol_ = 0, mouseRefRow_ = 0;
  Buttons buttons_{};
  std::vector<InputEvent> pending_;
};

}  // namespace ql

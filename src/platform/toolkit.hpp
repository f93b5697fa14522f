#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.hpp"
#include "platform/display.hpp"
#include "platform/key_codes.hpp"
#include "platform/screen_buffer.hpp"
#include "platform/screen_notes.hpp"
#include "platform/speaker.hpp"

namespace ql {

// Colour of window shadows: character 219 in dark grey on black.
inline constexpr std::uint8_t kShadowChar = 219;
inline constexpr std::uint8_t kShadowAttr = MakeAttr(8, 0);

// The frame styles the screens use, by name (DrawFrame lists them all).
inline constexpr int kNoLine = 0;
inline constexpr int kSingleLine = 1;
inline constexpr int kDoubleLine = 2;

// Styles 5 to 9 are styles 0 to 4 with a shadow.
constexpr bool IsShadowStyle(int style) {
  return style >= 5 && style <= 9;
}
// The frame style of a style that may have a shadow.
constexpr int FrameStyleOf(int style) {
  return IsShadowStyle(style) ? style - 5 : style;
}

// The DOS text-mode toolkit: drawing on the 80 x 25 cell array, windows, screen slots,
// the cursor, flowing text, keys and mouse as KeyCodes, pauses and the speaker.
// Drawing is pure logic over the cell array; the display is only asked to show it, and
// only when the program waits (before every key read, pause and timed wait).
// Positions are 1-based; texts are code-page-437 bytes. Anything drawn outside the screen
// is dropped, so no argument can make a write leave the cell array.
class Toolkit {
 public:
  Toolkit(Display& display, Clock& clock, Speaker& speaker);

  // --- Direct writes: they never move the cursor and cut texts to 80 characters.
  void PutText(int col, int row, int fore, int back, std::string_view text);
  // From column 40 - length div 2 (column 1 for a text of 80).
  void PutTextCentred(int row, int fore, int back, std::string_view text);
  // From left + (right - left + 1 - length) div 2, or from left when the text is not shorter.
  void PutTextBetween(int left, int right, int row, int fore, int back, std::string_view text);

  // Frame styles: 0 spaces, 1 single, 2 double, 3 single across / double down,
  // 4 double across / single down, any other value: that character (its low byte).
  void DrawFrame(int x1, int y1, int x2, int y2, int fore, int back, int style);
  void DrawPanel(int x1, int y1, int x2, int y2, int fore, int back, int style);  // clears inside
  // Lines in the across (DrawHLine) or down (DrawVLine) character of a style.
  void DrawHLine(int x1, int x2, int row, int fore, int back, int style);
  void DrawVLine(int col, int y1, int y2, int fore, int back, int style);
  // An across line inside a frame of the style from x1 to x2 at row, joined to its sides by
  // the style's tees at x1 and x2.
  void DrawSeparator(int x1, int x2, int row, int fore, int back, int style);
  // The shadow of a box from x1, y1 to x2, y2 in kShadowChar and kShadowAttr: on its left, as
  // windows cast it (column x1 - 1 from row y1 + 1 down, and the row under it to x2 - 1), or on
  // its right (column x2 + 1 from row y1 + 1 down, and the row under it from x1 + 1).
  enum class ShadowSide { Left, Right };
  void DrawShadow(int x1, int y1, int x2, int y2, ShadowSide side);
  void ClearArea(int x1, int y1, int x2, int y2, int fore, int back);
  void FillArea(int x1, int y1, int x2, int y2, int fore, int back, std::uint8_t ch);

  // --- Windows: up to ten stacked; each saves the area it covers (shadow included) and the
  // cursor, and draws a panel. Styles 5-9 are 0-4 with a shadow when x1 > 1: one column left
  // of the window from row y1 + 1 to y2 + 1, and the row under it from column x1 - 1 to x2 - 1.
  // An eleventh window is refused: nothing is drawn or saved, and the CloseWindow that pairs
  // with it does nothing, so opens and closes stay balanced. CloseWindow with none open does
  // nothing.
  static constexpr int kMaxWindows = 10;
  void OpenWindow(int x1, int y1, int x2, int y2, int fore, int back, int style);
  void CloseWindow();
  int OpenWindows() const;

  // --- Screen slots 1-12: the whole screen and the cursor. Other slot numbers, and recalling
  // an empty slot, do nothing.
  static constexpr int kSlots = 12;
  // The slot that keeps the whole screen while something leaves it for a while: a group of
  // command lines, a utility, the taker's details.
  static constexpr int kScreenKeptSlot = 11;
  void StoreScreenSlot(int slot);
  void RecallScreenSlot(int slot);
  void DropScreenSlot(int slot);
  bool SlotHeld(int slot) const;
  // The cells of a rectangle (cut to the screen), row by row; CopyCellsToScreen puts them
  // back into the same rectangle, as many as it is given.
  std::vector<Cell> CopyCellsFromScreen(int x1, int y1, int x2, int y2) const;
  void CopyCellsToScreen(int x1, int y1, int x2, int y2, const std::vector<Cell>& cells);

  // --- Cursor.
  void CursorOff();
  void CursorNormal();  // scan lines 6-7 (12-13 in monochrome)
  void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine);  // also shows it
  Cursor GetCursor() const;
  void MoveCursor(int col, int row);  // kept on the screen

  // --- What the screen means: its focus and its pictures. A display that reads the screen
  // out gets them with every frame (Display::Annotate), and a hidden cursor is shown on the
  // focus, where screen readers that follow the cursor look for it. A new screen
  // (ClearScreen, RecallScreenSlot) starts with none; a window starts with its own text as
  // the focus and gives back the focus and pictures it covered when it closes.
  void SetFocus(int col, int row, std::string_view name);  // an item, and what it is
  // The field being edited; prompt, when given, is what a reader says before its content in
  // the place of the text before it or above it.
  void SetFieldFocus(int col, int row, int width, std::string_view prompt = {});
  void SetFocus(const Focus& focus);
  void ClearFocus();
  const Focus& CurrentFocus() const { return notes_.focus; }
  // Marks an area as a picture, said as `said`; replaces a picture marked on the same area.
  void MarkPicture(int x1, int y1, int x2, int y2, std::string_view said);
  // The notes as the next frame will carry them: the window focus placed on its text.
  ScreenNotes Notes() const;

  // --- Flowing text at the cursor in the current text colours. Carriage return (13) goes to
  // column 1, line feed (10) one row down, backspace (8) one column left; bell (7) is not
  // shown. Text wraps at column 80; going below row 25 scrolls the whole screen up one row and
  // clears the new bottom row in the text colours.
  void SetTextColours(int fore, int back);
  std::uint8_t TextAttr() const;
  void ConsoleWrite(std::string_view text);
  void ConsoleWriteLine(std::string_view text);  // text, then carriage return and line feed
  void ClearScreen();                            // in the current text colours, cursor home
  void RestoreVideo();  // the mode found at start: cleared screen, start-up cursor

  // --- Keyboard and mouse.
  // Waits for the next key or mouse action: character keys their code, extended keys 128 + scan
  // code, mouse movement 128 up, 129 down, 130 left, 131 right, right button 132, left 133,
  // wheel 128 and 129. Movement counts from the cell of the last reported move (the first
  // report only places the pointer); a button or wheel report at a new cell gives that move's
  // code before its own. The break key throws RunTimeError(kBreakCode).
  std::uint8_t ReadKeyCode();
  // True when the code ReadKeyCode gave last came from the mouse. The codes 128 to 133 are
  // also the characters Ç ü é â ä à typed on the keyboard; a field tells them apart by this.
  bool LastCodeFromMouse() const { return lastFromMouse_; }
  // Drops the input that has arrived and not been read.
  void FlushKeyboard();
  // True when a key has arrived and not been read. Does not wait.
  bool KeyWaiting();
  // Takes in what has arrived, without waiting, and throws RunTimeError(kBreakCode) when the
  // break key is among it: for the end of work during which no key is read. The rest stays
  // for the next read.
  void CheckBreak();
  // Waits for a key, ignoring the mouse. Codes from 128 up (extended keys, which the
  // keyboard cannot tell apart from the upper half of code page 437 once mapped) give 0.
  std::uint8_t ReadRawKey();
  // Waits up to timeoutMs (negative: no limit) for new input to arrive, beyond what is already
  // pending, without reading it. True when something arrived. The building block of timed
  // waits: check KeyWaiting and MouseButtons, then wait for the next change.
  bool WaitForInput(int timeoutMs);
  // Edits text in a field at col,row after the prompt, showing `length` characters of it (a
  // longer text scrolls). Keys: Left, Right, Home, End, Backspace, Del, Ins (overwrite or
  // insert), characters typed; the field holds at most 255 characters. Enter or the left
  // button keep the edit and give 13; Esc or the right button restore the text as it was and
  // give 27. The field is drawn in the attribute found at its first cell.
  std::uint8_t ReadField(int col, int row, std::string_view prompt, int length, std::string& text);
  bool MousePresent() const;
  // Cells the pointer must move across or down before a movement code is given (at least 1).
  void SetMouseThresholds(int across, int down);
  struct Buttons {
    bool left = false, right = false, middle = false;
    bool Any() const { return left || right || middle; }
    friend bool operator==(const Buttons&, const Buttons&) = default;
  };
  // The buttons as they are now; takes in at most one waiting input event, so a press is never
  // skipped over by its release. All up without a mouse.
  Buttons MouseButtons();
  // Drops the button presses and releases that have arrived and not been read.
  void ClearButtonPresses();
  // Drops the wheel turns that have arrived and not been read: the DOS mouse had no wheel to
  // queue, so turns made during a timed wait must not scroll the screen after it.
  void ClearWheelMovement();
  // The cell under the pointer as the last mouse event read placed it; empty before any. A
  // terminal pointer is not put back in the middle after each read, so screens use it to
  // tell which of their items a click fell on.
  std::optional<std::pair<int, int>> PointerCell() const { return pointer_; }

  // --- Time and sound.
  void PauseMs(int ms);
  // Pauses until the clock reads deadlineMs: a run of pauses timed from one start (a tune)
  // keeps to its schedule whatever each sleep overshoots. The break key ends it at once
  // (RunTimeError(kBreakCode)); keys and mouse actions that come meanwhile stay to be read.
  void PauseUntil(std::int64_t deadlineMs);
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

  Display& GetDisplay();
  Clock& GetClock();

 private:
  struct SavedWindow {
    int x1, y1, x2, y2;  // the area saved, shadow included
    std::vector<Cell> cells;
    Cursor cursor;
    Focus focus;
    std::vector<Picture> pictures;
    int left, top, right, bottom;  // the window itself
  };
  struct Slot {
    ScreenBuffer screen;
    Cursor cursor;
    Focus focus;
    std::vector<Picture> pictures;
  };
  // An event taken from the display and not yet read. `kept` events arrived after a click
  // was cleared and survive FlushKeyboard: the user did them after the click was answered.
  struct Pending {
    InputEvent event;
    bool kept = false;
  };

  void PutCells(int col, int row, std::uint8_t attr, std::string_view text);
  void StartNewScreen();
  void Scroll();
  void Advance();
  // Takes one event from the display into the pending queue; false when none came in time.
  bool Fetch(int timeoutMs, bool kept = false);
  InputEvent NextEvent();
  std::optional<std::uint8_t> MouseMoveCode(const InputEvent& event);
  std::optional<std::uint8_t> ButtonCode(MouseButton button);
  void ClearPressesOf(MouseButton button);
  void SetButton(MouseButton button, bool down);

  Display& display_;
  Clock& clock_;
  Speaker& speaker_;
  ScreenBuffer screen_;
  Cursor cursor_;
  std::uint8_t textAttr_ = 0x07;
  ScreenNotes notes_;  // focus, pictures and serial; the window count is taken when shown
  std::vector<SavedWindow> windows_;
  int refusedWindows_ = 0;
  // Held on the heap when stored: twelve screens in place would be 48 KB of the toolkit to clear
  // (and fault in) at every start.
  std::array<std::unique_ptr<Slot>, kSlots> slots_;
  Cursor startCursor_;
  int thresholdAcross_ = 1;
  int thresholdDown_ = 1;
  std::optional<std::pair<int, int>> mouseRef_;  // column, row of the last reported move
  std::optional<std::pair<int, int>> pointer_;   // column, row of the last mouse event
  bool lastFromMouse_ = false;                   // the last ReadKeyCode code was the mouse's
  Buttons buttons_{};
  bool buttonChangeUnseen_ = false;  // MouseButtons has not yet reported the last change
  std::deque<Pending> pending_;
};

}  // namespace ql

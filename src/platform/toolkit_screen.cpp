/*
 * Draws text, frames, windows and flowing output into a grid of character and attribute cells held
 * in memory, with columns and rows counted from 1. Area drawing goes through one clipped fill, so
 * a rectangle partly off the screen loses only the part outside. Beside the cells it keeps notes
 * on what the screen means, namely the focus, the pictures and a serial number, and windows and
 * slots save these together with the cells and the cursor. Windows close in the reverse order of
 * opening. Drawing changes memory only; RestoreVideo alone presents the result itself.
 */
#include <algorithm>

#include "platform/cp437.hpp"
#include "platform/toolkit.hpp"

namespace ql {

namespace {

// Box characters of code page 437 for one frame style.
struct BoxChars {
  std::uint8_t topLeft, top, topRight, side, bottomLeft, bottomRight, leftTee, rightTee;
  std::uint8_t across() const { return top; }
  std::uint8_t down() const { return side; }
};

BoxChars BoxFor(int style) {
  switch (style) {
    case 0:
      return {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    case 1:
      return {218, 196, 191, 179, 192, 217, 195, 180};
    case 2:
      return {201, 205, 187, 186, 200, 188, 204, 185};
    case 3:  // single across, double down
      return {214, 196, 183, 186, 211, 189, 199, 182};
    case 4:  // double across, single down
      return {213, 205, 184, 179, 212, 190, 198, 181};
    // Any other style is itself the character to draw with, taken from its low byte: style 42
    // makes the whole frame of '*', and so does 298.
    default: {
      const auto ch = static_cast<std::uint8_t>(style & 0xFF);
      return {ch, ch, ch, ch, ch, ch, ch, ch};
    }
  }
}

// A rectangle cut to the screen; empty when nothing of it is on the screen.
struct Area {
  int x1, y1, x2, y2;
  // Width and Height go through this test, so a reversed rectangle measures 0 by 0 and not a
  // negative size that would turn huge as a size_t.
  bool Empty() const { return x1 > x2 || y1 > y2; }
  int Width() const { return Empty() ? 0 : x2 - x1 + 1; }
  int Height() const { return Empty() ? 0 : y2 - y1 + 1; }
};

// Cutting never swaps the corners: with 80 columns, x1 90 and x2 95 become 90 and 80, which counts
// as empty and makes the callers' loops run zero times.
Area OnScreen(int x1, int y1, int x2, int y2) {
  return {std::max(x1, 1), std::max(y1, 1), std::min(x2, kColumns), std::min(y2, kRows)};
}

// Coordinates far off the screen draw the same as ones just off it; bringing them in first
// keeps the arithmetic on them (x1 + 1, y2 + 1) from overflowing.
int NearScreen(int value, int limit) {
  // The margin of two on the far side leaves room for a left shadow: an x1 of 1000 becomes 82 on
  // 80 columns, and its shadow at x1 - 1 is 81, still off the screen. On the near side -1 + 1 is
  // 0, off the screen as well.
  return std::clamp(value, -1, limit + 2);
}

}  // namespace

// --- Direct writes ---------------------------------------------------------------------------

void Toolkit::PutCells(int col, int row, std::uint8_t attr, std::string_view text) {
  // Text is clipped, never wrapped, and control codes are stored as characters, unlike in
  // ConsoleWrite.
  if (row < 1 || row > kRows)
    return;
  const std::size_t count = std::min<std::size_t>(text.size(), kColumns);
  for (std::size_t i = 0; i < count; ++i) {
    // Added in 64 bits, so a column near the int limit cannot overflow.
    const long long c = static_cast<long long>(col) + static_cast<long long>(i);
    if (c > kColumns)
      break;
    if (c >= 1)
      screen_.Set(static_cast<int>(c), row, {static_cast<std::uint8_t>(text[i]), attr});
  }
}

void Toolkit::PutText(int col, int row, int fore, int back, std::string_view text) {
  PutCells(col, row, MakeAttr(fore, back), text);
}

void Toolkit::PutTextCentred(int row, int fore, int back, std::string_view text) {
  // An 80-character text would start at column 0 and lose its first character: keep it whole.
  const int length = static_cast<int>(std::min<std::size_t>(text.size(), kColumns));
  // Length 10 gives column 35 and fills 35 to 44; an odd length has its middle character at column
  // 40.
  PutText(std::max(40 - length / 2, 1), row, fore, back, text);
}

void Toolkit::PutTextBetween(int left, int right, int row, int fore, int back,
                             std::string_view text) {
  const long long length = static_cast<long long>(std::min<std::size_t>(text.size(), kColumns));
  const long long room = static_cast<long long>(right) - left + 1;
  // The odd blank goes to the right: between 8 and 72 there are 65 cells, so 20 characters start
  // at 30 with 22 blanks before and 23 after. Text that does not fit starts at left and may run
  // past right.
  const long long col = length < room ? left + (room - length) / 2 : left;
  PutText(static_cast<int>(col), row, fore, back, text);
}

// --- Frames, lines and areas -----------------------------------------------------------------

void Toolkit::DrawFrame(int x1, int y1, int x2, int y2, int fore, int back, int style) {
  // Tested before the coordinates are brought in, since x1 200 and x2 100 would both become 82 and
  // no longer look reversed.
  if (x1 > x2 || y1 > y2)
    return;
  x1 = NearScreen(x1, kColumns);
  x2 = NearScreen(x2, kColumns);
  y1 = NearScreen(y1, kRows);
  y2 = NearScreen(y2, kRows);
  const BoxChars box = BoxFor(style);
  const std::uint8_t attr = MakeAttr(fore, back);
  DrawHLine(x1 + 1, x2 - 1, y1, fore, back, style);
  DrawHLine(x1 + 1, x2 - 1, y2, fore, back, style);
  DrawVLine(x1, y1 + 1, y2 - 1, fore, back, style);
  DrawVLine(x2, y1 + 1, y2 - 1, fore, back, style);
  // Corners come last and the bottom pair after the top pair, so a frame one row high ends up with
  // the bottom corners.
  screen_.Set(x1, y1, {box.topLeft, attr});
  screen_.Set(x2, y1, {box.topRight, attr});
  screen_.Set(x1, y2, {box.bottomLeft, attr});
  screen_.Set(x2, y2, {box.bottomRight, attr});
}

void Toolkit::DrawPanel(int x1, int y1, int x2, int y2, int fore, int back, int style) {
  // The fill covers the border cells too, so it has to come before the frame.
  ClearArea(x1, y1, x2, y2, fore, back);
  DrawFrame(x1, y1, x2, y2, fore, back, style);
}

void Toolkit::DrawHLine(int x1, int x2, int row, int fore, int back, int style) {
  FillArea(x1, row, x2, row, fore, back, BoxFor(style).across());
}

void Toolkit::DrawSeparator(int x1, int x2, int row, int fore, int back, int style) {
  // The tees join the line to the sides of a frame of the same style, so x1 and x2 are the columns
  // of those sides.
  const BoxChars box = BoxFor(style);
  DrawHLine(x1 + 1, x2 - 1, row, fore, back, style);
  FillArea(x1, row, x1, row, fore, back, box.leftTee);
  FillArea(x2, row, x2, row, fore, back, box.rightTee);
}

// The shadow is an L one cell outside the rectangle and one row lower. For 10,5 to 30,10 the left
// one covers column 9 in rows 6 to 11 and row 11 from column 9 to 29; the right one covers column
// 31 and row 11 from column 11.
void Toolkit::DrawShadow(int x1, int y1, int x2, int y2, ShadowSide side) {
  const int fore = kShadowAttr & 0x0F;
  const int back = kShadowAttr >> 4;
  if (side == ShadowSide::Left) {
    FillArea(x1 - 1, y1 + 1, x1 - 1, y2 + 1, fore, back, kShadowChar);
    FillArea(x1 - 1, y2 + 1, x2 - 1, y2 + 1, fore, back, kShadowChar);
  } else {
    FillArea(x2 + 1, y1 + 1, x2 + 1, y2 + 1, fore, back, kShadowChar);
    FillArea(x1 + 1, y2 + 1, x2, y2 + 1, fore, back, kShadowChar);
  }
}

void Toolkit::DrawVLine(int col, int y1, int y2, int fore, int back, int style) {
  FillArea(col, y1, col, y2, fore, back, BoxFor(style).down());
}

void Toolkit::ClearArea(int x1, int y1, int x2, int y2, int fore, int back) {
  FillArea(x1, y1, x2, y2, fore, back, ' ');
}

void Toolkit::FillArea(int x1, int y1, int x2, int y2, int fore, int back, std::uint8_t ch) {
  const Area area = OnScreen(x1, y1, x2, y2);
  const Cell cell{ch, MakeAttr(fore, back)};
  for (int row = area.y1; row <= area.y2; ++row) {
    for (int col = area.x1; col <= area.x2; ++col)
      screen_.Set(col, row, cell);
  }
}

// --- Windows ---------------------------------------------------------------------------------

void Toolkit::OpenWindow(int x1, int y1, int x2, int y2, int fore, int back, int style) {
  x1 = NearScreen(x1, kColumns);
  x2 = NearScreen(x2, kColumns);
  y1 = NearScreen(y1, kRows);
  y2 = NearScreen(y2, kRows);
  // A refused window is counted, because its caller will still call CloseWindow; without the count
  // that call would close somebody else's window.
  if (static_cast<int>(windows_.size()) >= kMaxWindows) {
    ++refusedWindows_;
    return;
  }
  // A left shadow needs the column before x1, so a window at column 1 goes without.
  const bool shadow = IsShadowStyle(style) && x1 > 1;
  // The saved area covers the shadow too, so closing takes it away.
  SavedWindow saved{shadow ? x1 - 1 : x1,
                    y1,
                    x2,
                    shadow ? y2 + 1 : y2,
                    {},
                    cursor_,
                    notes_.focus,
                    notes_.pictures,
                    x1,
                    y1,
                    x2,
                    y2};
  // Must be copied before the panel is drawn, and with the same corners CloseWindow will use,
  // since the cells carry no positions of their own.
  saved.cells = CopyCellsFromScreen(saved.x1, saved.y1, saved.x2, saved.y2);
  windows_.push_back(std::move(saved));
  // What the window covers is not on the screen while it is open.
  const SavedWindow& covering = windows_.back();
  // The full list is already in the saved window, so closing brings these pictures back. The test
  // is for at least one shared cell, shadow included.
  std::erase_if(notes_.pictures, [&](const Picture& p) {
    return p.x1 <= covering.x2 && covering.x1 <= p.x2 && p.y1 <= covering.y2 && covering.y1 <= p.y2;
  });
  // No position is stored here; Notes works it out from what the window shows when asked.
  notes_.focus = Focus{.kind = Focus::Kind::Window, .name = {}};

  DrawPanel(x1, y1, x2, y2, fore, back, FrameStyleOf(style));
  if (shadow && x1 <= x2 && y1 <= y2)
    DrawShadow(x1, y1, x2, y2, ShadowSide::Left);
}

void Toolkit::CloseWindow() {
  // Refusals are used up first, being the latest openings: after two refusals, the next two calls
  // leave the real windows alone.
  if (refusedWindows_ > 0) {
    --refusedWindows_;
    return;
  }
  if (windows_.empty())
    return;
  const SavedWindow& saved = windows_.back();
  CopyCellsToScreen(saved.x1, saved.y1, saved.x2, saved.y2, saved.cells);
  cursor_ = saved.cursor;
  notes_.focus = saved.focus;
  notes_.pictures = saved.pictures;
  // Has to be last, as saved refers to the element being removed.
  windows_.pop_back();
}

int Toolkit::OpenWindows() const {
  return static_cast<int>(windows_.size());
}

// --- Screen slots ----------------------------------------------------------------------------

namespace {
bool SlotInRange(int slot) {
  return slot >= 1 && slot <= Toolkit::kSlots;
}
}  // namespace

// Replaces whatever the slot held. The stack of open windows is not part of a slot.
void Toolkit::StoreScreenSlot(int slot) {
  if (SlotInRange(slot))
    slots_[slot - 1] =
        std::make_unique<Slot>(Slot{screen_, cursor_, notes_.focus, notes_.pictures});
}

void Toolkit::RecallScreenSlot(int slot) {
  if (!SlotInRange(slot) || !slots_[slot - 1])
    return;
  // Raises the screen serial, and comes first because it also wipes the focus and pictures that
  // are then taken from the slot. The slot stays filled and can be recalled again.
  StartNewScreen();
  screen_ = slots_[slot - 1]->screen;
  cursor_ = slots_[slot - 1]->cursor;
  notes_.focus = slots_[slot - 1]->focus;
  notes_.pictures = slots_[slot - 1]->pictures;
}

void Toolkit::DropScreenSlot(int slot) {
  if (SlotInRange(slot))
    slots_[slot - 1].reset();
}

bool Toolkit::SlotHeld(int slot) const {
  return SlotInRange(slot) && slots_[slot - 1] != nullptr;
}

std::vector<Cell> Toolkit::CopyCellsFromScreen(int x1, int y1, int x2, int y2) const {
  const Area area = OnScreen(x1, y1, x2, y2);
  std::vector<Cell> cells;
  cells.reserve(static_cast<std::size_t>(area.Width()) * area.Height());
  for (int row = area.y1; row <= area.y2; ++row) {
    for (int col = area.x1; col <= area.x2; ++col)
      cells.push_back(screen_.At(col, row));
  }
  return cells;
}

// Expects the rectangle that CopyCellsFromScreen was given: both clip alike and go row by row, so
// the cells fall back into place. Too few cells end the copy early.
void Toolkit::CopyCellsToScreen(int x1, int y1, int x2, int y2, const std::vector<Cell>& cells) {
  const Area area = OnScreen(x1, y1, x2, y2);
  std::size_t next = 0;
  for (int row = area.y1; row <= area.y2; ++row) {
    for (int col = area.x1; col <= area.x2; ++col) {
      if (next >= cells.size())
        return;
      screen_.Set(col, row, cells[next++]);
    }
  }
}

// --- Cursor ----------------------------------------------------------------------------------

void Toolkit::CursorOff() {
  cursor_.hidden = true;
}

// Also brings back a cursor hidden by CursorOff, because setting a shape clears the hidden flag.
void Toolkit::CursorNormal() {
  if (display_.ColourFlag()) {
    SetCursorShape(6, 7);
  } else {
    SetCursorShape(12, 13);
  }
}

void Toolkit::SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) {
  cursor_.startLine = startLine;
  cursor_.endLine = endLine;
  cursor_.hidden = false;
}

Cursor Toolkit::GetCursor() const {
  return cursor_;
}

void Toolkit::MoveCursor(int col, int row) {
  cursor_.col = std::clamp(col, 1, kColumns);
  cursor_.row = std::clamp(row, 1, kRows);
}

// --- Flowing text ----------------------------------------------------------------------------

void Toolkit::SetTextColours(int fore, int back) {
  textAttr_ = MakeAttr(fore, back);
}

std::uint8_t Toolkit::TextAttr() const {
  return textAttr_;
}

void Toolkit::Scroll() {
  auto& cells = screen_.Cells();
  // Moves each row up by one; copying forwards is right here because the destination lies before
  // the source.
  std::copy(cells.begin() + kColumns, cells.end(), cells.begin());
  std::fill(cells.end() - kColumns, cells.end(), Cell{' ', textAttr_});
}

// One row down from the cursor, scrolling at the bottom.
void Toolkit::Advance() {
  if (cursor_.row >= kRows) {
    Scroll();
    cursor_.row = kRows;
  } else {
    ++cursor_.row;
  }
}

void Toolkit::ConsoleWrite(std::string_view text) {
  for (char c : text) {
    const auto ch = static_cast<std::uint8_t>(c);
    switch (ch) {
      case 7:
        break;
      // Backspace only moves the cursor; it erases nothing and stops at column 1.
      case 8:
        if (cursor_.col > 1)
          --cursor_.col;
        break;
      // A line feed keeps the column; only a carriage return goes back to column 1.
      case 10:
        Advance();
        break;
      case 13:
        cursor_.col = 1;
        break;
      default:
        screen_.Set(cursor_.col, cursor_.row, {ch, textAttr_});
        // Wraps as soon as the last column is written, so a character in the bottom right cell
        // scrolls the screen at once.
        if (cursor_.col >= kColumns) {
          cursor_.col = 1;
          Advance();
        } else {
          ++cursor_.col;
        }
        break;
    }
  }
}

// A text that exactly fills the row has already wrapped, so the line end then leaves an empty row
// below it.
void Toolkit::ConsoleWriteLine(std::string_view text) {
  ConsoleWrite(text);
  ConsoleWrite("\r\n");
}

void Toolkit::ClearScreen() {
  // The text colours and the cursor's shape are kept, and open windows stay on the stack.
  StartNewScreen();
  screen_.Cells().fill(Cell{' ', textAttr_});
  cursor_.col = 1;
  cursor_.row = 1;
}

// --- What the screen means ------------------------------------------------------------------

void Toolkit::SetFocus(int col, int row, std::string_view name) {
  SetFocus(Focus{.kind = Focus::Kind::Item, .col = col, .row = row, .name = std::string(name)});
}

void Toolkit::SetFieldFocus(int col, int row, int width, std::string_view prompt) {
  SetFocus(Focus{.kind = Focus::Kind::Field,
                 .col = col,
                 .row = row,
                 .width = width,
                 .name = std::string(prompt)});
}

void Toolkit::SetFocus(const Focus& focus) {
  notes_.focus = focus;
}

void Toolkit::ClearFocus() {
  notes_.focus = Focus{};
}

void Toolkit::MarkPicture(int x1, int y1, int x2, int y2, std::string_view said) {
  const Picture picture{x1, y1, x2, y2, std::string(said)};
  for (Picture& p : notes_.pictures) {
    // Marking the same rectangle again replaces its words, so redrawing a picture does not pile up
    // entries.
    if (p.x1 == x1 && p.y1 == y1 && p.x2 == x2 && p.y2 == y2) {
      p = picture;
      return;
    }
  }
  notes_.pictures.push_back(picture);
}

void Toolkit::StartNewScreen() {
  notes_.focus = Focus{};
  notes_.pictures.clear();
  ++notes_.screenSerial;
}

ScreenNotes Toolkit::Notes() const {
  // Works on a copy, so the position found for a window's focus is not written back to notes_.
  ScreenNotes notes = notes_;
  notes.windows = OpenWindows();
  if (!windows_.empty()) {
    notes.windowLeft = windows_.back().left;
    notes.windowTop = windows_.back().top;
    notes.windowRight = windows_.back().right;
    notes.windowBottom = windows_.back().bottom;
  }
  if (notes.focus.kind != Focus::Kind::Window || windows_.empty())
    return notes;
  // The window's first character that is not blank or drawing; its top left inside cell
  // while it holds none.
  const SavedWindow& w = windows_.back();
  const Area inside = OnScreen(w.left + 1, w.top + 1, w.right - 1, w.bottom - 1);
  notes.focus.col = inside.x1;
  notes.focus.row = inside.y1;
  for (int row = inside.y1; row <= inside.y2; ++row) {
    for (int col = inside.x1; col <= inside.x2; ++col) {
      const std::uint8_t ch = screen_.At(col, row).ch;
      if (ch != ' ' && ch != 0 && !IsCp437Drawing(ch)) {
        notes.focus.col = col;
        notes.focus.row = row;
        return notes;
      }
    }
  }
  return notes;
}

void Toolkit::RestoreVideo() {
  textAttr_ = 0x07;
  StartNewScreen();
  screen_.Cells().fill(Cell{});
  cursor_ = startCursor_;
  cursor_.col = 1;
  cursor_.row = 1;
  // The blanked screen is presented before the display is restored.
  Present();
  display_.Restore();
}

}  // namespace ql

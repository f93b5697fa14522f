/*
 * Draws text, frames and windows into a screen held in memory, and turns keyboard and mouse events
 * into one-byte key codes. Drawing reaches the display only when Present hands over screen_ and
 * cursor_, which the calls that pause or wait for input do first. Input flows from the display
 * through Fetch into the pending_ queue, where the reading calls take it and the flushing calls
 * thin it out. A break never enters that queue: Fetch throws it as a run-time error, so a call
 * that fetches can end that way. Columns and rows count from 1.
 */
#include "platform/toolkit.hpp"

#include <algorithm>
#include <cstdlib>

#include "platform/run_time_error.hpp"

namespace ql {

namespace {

// Box characters of code page 437 for one frame style.
struct BoxChars {
  std::uint8_t topLeft, top, topRight, side, bottomLeft, bottomRight;
  std::uint8_t across() const { return top; }
  std::uint8_t down() const { return side; }
};

BoxChars BoxFor(int style) {
  switch (style) {
    case 0:
      return {' ', ' ', ' ', ' ', ' ', ' '};
    case 1:
      return {218, 196, 191, 179, 192, 217};
    case 2:
      return {201, 205, 187, 186, 200, 188};
    case 3:  // single across, double down
      return {214, 196, 183, 186, 211, 189};
    case 4:  // double across, single down
      return {213, 205, 184, 179, 212, 190};
    default: {
      // A style outside 0 to 4 is itself the character to draw with, cut to its low byte: 42 gives
      // a frame of '*', and so does 298.
      const auto ch = static_cast<std::uint8_t>(style & 0xFF);
      return {ch, ch, ch, ch, ch, ch};
    }
  }
}

// A rectangle cut to the screen; empty when nothing of it is on the screen.
struct Area {
  int x1, y1, x2, y2;
  bool Empty() const { return x1 > x2 || y1 > y2; }
  int Width() const { return Empty() ? 0 : x2 - x1 + 1; }
  int Height() const { return Empty() ? 0 : y2 - y1 + 1; }
};

Area OnScreen(int x1, int y1, int x2, int y2) {
  // A rectangle wholly off the screen comes out with its edges crossed: with 80 columns, 85 to 90
  // becomes 85 to 80. Empty tests for that, and loops from x1 to x2 run zero times.
  return {std::max(x1, 1), std::max(y1, 1), std::min(x2, kColumns), std::min(y2, kRows)};
}

// Coordinates far off the screen draw the same as ones just off it; bringing them in first
// keeps the arithmetic on them (x1 + 1, y2 + 1) from overflowing.
int NearScreen(int value, int limit) {
  // The margins are wide enough for a window's shadow, drawn one column to the left and one row
  // below. With 80 columns, a window at column 90 comes in to 82 and its shadow to 81, still out
  // of sight; a bottom row of -5 becomes -1 and its shadow row 0.
  return std::clamp(value, -1, limit + 2);
}

bool IsShadowStyle(int style) {
  // Styles 5 to 9 are the frame styles 0 to 4 with a shadow; OpenWindow subtracts 5 to get the
  // frame.
  return style >= 5 && style <= 9;
}

constexpr int kClickPauseMs = 200;
constexpr int kMaxFieldLength = 255;
// Input taken in one go after a click; bounds the loop whatever the display sends.
constexpr int kMaxClearedEvents = 256;
// Input taken in one go when looking for the break key; bounds that loop the same way.
constexpr int kMaxCheckedEvents = 256;

bool IsMouseEvent(const InputEvent& event) {
  using Kind = InputEvent::Kind;
  return event.kind == Kind::MouseMove || event.kind == Kind::MousePress ||
         event.kind == Kind::MouseRelease || event.kind == Kind::WheelUp ||
         event.kind == Kind::WheelDown;
}

bool IsButtonEvent(const InputEvent& event) {
  return event.kind == InputEvent::Kind::MousePress || event.kind == InputEvent::Kind::MouseRelease;
}

bool HasCell(const InputEvent& event) {
  return event.col > 0 && event.row > 0;
}

// A press or release of the button at the click's cell (or at no cell) belongs to that click.
// One at another cell is a click of its own: the pointer moved, and a terminal that reports
// motion would have said so before it.
bool PartOfClick(const InputEvent& event, MouseButton button,
                 const std::optional<std::pair<int, int>>& cell) {
  if (!IsButtonEvent(event) || event.button != button)
    return false;
  return !HasCell(event) || !cell || *cell == std::make_pair(event.col, event.row);
}

}  // namespace

Toolkit::Toolkit(Display& display, Clock& clock, Speaker& speaker)
    : display_(display), clock_(clock), speaker_(speaker) {
  startCursor_ = cursor_;
}

// --- Direct writes ---------------------------------------------------------------------------

void Toolkit::PutCells(int col, int row, std::uint8_t attr, std::string_view text) {
  if (row < 1 || row > kRows)
    return;
  // The text is cut to one row's length before it is clipped. On 80 columns, text at column -9
  // loses its first ten characters to the left edge and ends at column 70 at the latest.
  const std::size_t count = std::min<std::size_t>(text.size(), kColumns);
  for (std::size_t i = 0; i < count; ++i) {
    // Summed in 64 bits, since a column near the largest int plus the offset would overflow.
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
  PutText(std::max(40 - length / 2, 1), row, fore, back, text);
}

void Toolkit::PutTextBetween(int left, int right, int row, int fore, int back,
                             std::string_view text) {
  const long long length = static_cast<long long>(std::min<std::size_t>(text.size(), kColumns));
  const long long room = static_cast<long long>(right) - left + 1;
  // Text shorter than the room is centred, with an odd spare column going to the right: between 10
  // and 20 there are 11 columns, so 4 characters start at 13, with 3 free before and 4 after.
  // Longer text starts at left and may run past right.
  const long long col = length < room ? left + (room - length) / 2 : left;
  PutText(static_cast<int>(col), row, fore, back, text);
}

// --- Frames, lines and areas -----------------------------------------------------------------

void Toolkit::DrawFrame(int x1, int y1, int x2, int y2, int fore, int back, int style) {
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
  // The lines stop one cell short of each corner, so the corners complete them. In a frame one row
  // high the bottom corners replace the top ones, and a frame of a single cell shows only its
  // bottom right corner.
  screen_.Set(x1, y1, {box.topLeft, attr});
  screen_.Set(x2, y1, {box.topRight, attr});
  screen_.Set(x1, y2, {box.bottomLeft, attr});
  screen_.Set(x2, y2, {box.bottomRight, attr});
}

void Toolkit::DrawPanel(int x1, int y1, int x2, int y2, int fore, int back, int style) {
  // The clearing covers the border cells too, so it has to come before the frame.
  ClearArea(x1, y1, x2, y2, fore, back);
  DrawFrame(x1, y1, x2, y2, fore, back, style);
}

void Toolkit::DrawHLine(int x1, int x2, int row, int fore, int back, int style) {
  FillArea(x1, row, x2, row, fore, back, BoxFor(style).across());
}

void Toolkit::DrawVLine(int col, int y1, int y2, int fore, int back, int style) {
  FillArea(col, y1, col, y2, fore, back, BoxFor(style).down());
}

void Toolkit::ClearArea(int x1, int y1, int x2, int y2, int fore, int back) {
  FillArea(x1, y1, x2, y2, fore, back, ' ');
}

void Toolkit::FillArea(int x1, int y1, int x2, int y2, int fore, int back, std::uint8_t ch) {
  // The lines, clearing and shadows all come down to this call, so the cut to the screen is made
  // here for them. An empty area draws nothing.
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
  // A window over the limit is neither saved nor drawn, only counted, so that calls to CloseWindow
  // still pair up with calls to OpenWindow.
  if (static_cast<int>(windows_.size()) >= kMaxWindows) {
    ++refusedWindows_;
    return;
  }
  // At column 1 there is no room to the left, so the window is drawn without its shadow, though
  // its style still loses the 5.
  const bool shadow = IsShadowStyle(style) && x1 > 1;
  // The saved area covers the shadow too, so closing takes it away.
  SavedWindow saved{shadow ? x1 - 1 : x1, y1, x2, shadow ? y2 + 1 : y2, {}, cursor_};
  // Taken before the panel is drawn, as this copy is what CloseWindow puts back. Only the cells on
  // the screen are copied, row by row; CopyCellsToScreen cuts the same rectangle in the same way,
  // so each cell returns to its place.
  saved.cells = CopyCellsFromScreen(saved.x1, saved.y1, saved.x2, saved.y2);
  windows_.push_back(std::move(saved));

  DrawPanel(x1, y1, x2, y2, fore, back, IsShadowStyle(style) ? style - 5 : style);
  if (shadow && x1 <= x2 && y1 <= y2) {
    // The shadow is an L of two strips sharing the corner cell. For a window from (10, 5) to (30,
    // 12) it is column 9 on rows 6 to 13, then row 13 on columns 9 to 29.
    FillArea(x1 - 1, y1 + 1, x1 - 1, y2 + 1, 8, 0, kShadowChar);
    FillArea(x1 - 1, y2 + 1, x2 - 1, y2 + 1, 8, 0, kShadowChar);
  }
}

void Toolkit::CloseWindow() {
  // Refused windows were opened last, so they are closed first: with one refusal counted, this
  // call takes the count back to 0 and the screen stays as it is. The next call closes a real
  // window.
  if (refusedWindows_ > 0) {
    --refusedWindows_;
    return;
  }
  if (windows_.empty())
    return;
  // This refers to the entry inside windows_, so the entry may be popped only after its cells and
  // cursor have been used.
  const SavedWindow& saved = windows_.back();
  CopyCellsToScreen(saved.x1, saved.y1, saved.x2, saved.y2, saved.cells);
  cursor_ = saved.cursor;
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

void Toolkit::StoreScreenSlot(int slot) {
  if (SlotInRange(slot))
    slots_[slot - 1] = std::make_unique<Slot>(Slot{screen_, cursor_});
}

void Toolkit::RecallScreenSlot(int slot) {
  if (!SlotInRange(slot) || !slots_[slot - 1])
    return;
  // The slot keeps its contents after a recall, so the same screen can be recalled again until it
  // is stored over or dropped.
  screen_ = slots_[slot - 1]->screen;
  cursor_ = slots_[slot - 1]->cursor;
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
  // Setting a shape also shows the cursor, which is how CursorNormal undoes CursorOff.
  cursor_.hidden = false;
}

Cursor Toolkit::GetCursor() const {
  return cursor_;
}

void Toolkit::MoveCursor(int col, int row) {
  // Keeps the cursor on the screen whatever is asked for; ConsoleWrite writes at the cursor
  // without a check of its own.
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
  // The cells lie row after row, so moving them down by kColumns places shifts the picture up one
  // row. The copy runs forward, which is right for an overlap whose target lies before its source.
  // The freed bottom row takes the current text colours.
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
      // The bell is swallowed without a sound. Backspace (8) moves left without erasing and stops
      // at column 1; line feed (10) keeps the column, so a new line needs the carriage return (13)
      // as well.
      case 7:
        break;
      case 8:
        if (cursor_.col > 1)
          --cursor_.col;
        break;
      case 10:
        Advance();
        break;
      case 13:
        cursor_.col = 1;
        break;
      default:
        screen_.Set(cursor_.col, cursor_.row, {ch, textAttr_});
        // The wrap comes at once after the last column, not with the next character. A line of
        // exactly kColumns characters started at column 1 and written by ConsoleWriteLine
        // therefore leaves an empty row below it, and a character in the bottom right cell scrolls
        // the screen.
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

void Toolkit::ConsoleWriteLine(std::string_view text) {
  ConsoleWrite(text);
  ConsoleWrite("\r\n");
}

void Toolkit::ClearScreen() {
  screen_.Cells().fill(Cell{' ', textAttr_});
  cursor_.col = 1;
  cursor_.row = 1;
}

void Toolkit::RestoreVideo() {
  textAttr_ = 0x07;
  screen_.Cells().fill(Cell{});
  // Brings back the cursor's shape and visibility from construction; its position is then set to
  // the top left. The blank screen is presented before the display is restored.
  cursor_ = startCursor_;
  cursor_.col = 1;
  cursor_.row = 1;
  Present();
  display_.Restore();
}

// --- Input -----------------------------------------------------------------------------------

bool Toolkit::MousePresent() const {
  return display_.MousePresent();
}

void Toolkit::SetMouseThresholds(int across, int down) {
  // A threshold of 0 would make a report without movement count as a move up, since a distance of
  // 0 would reach it.
  thresholdAcross_ = std::max(across, 1);
  thresholdDown_ = std::max(down, 1);
}

void Toolkit::SetButton(MouseButton button, bool down) {
  switch (button) {
    case MouseButton::Left:
      buttons_.left = down;
      break;
    case MouseButton::Right:
      buttons_.right = down;
      break;
    case MouseButton::Middle:
      buttons_.middle = down;
      break;
  }
}

// Takes one event from the display into pending_ and returns true, or false when the time runs
// out. A timeout of 0 only looks, and a negative one is passed on as it is. After true the event
// is at the back of the queue, also when it was merged into an earlier move, and callers rely on
// that. The kept mark protects a key from FlushKeyboard.
bool Toolkit::Fetch(int timeoutMs, bool kept) {
  const std::int64_t deadline = clock_.NowMs() + std::max(timeoutMs, 0);
  for (;;) {
    int wait = timeoutMs;
    // Worked out afresh on each turn, because ignored mouse events go round the loop: of 500 ms,
    // an event ignored after 200 leaves a wait of 300, not another 500.
    if (timeoutMs > 0)
      wait = static_cast<int>(std::max<std::int64_t>(deadline - clock_.NowMs(), 0));
    std::optional<InputEvent> event = display_.WaitEvent(wait);
    if (!event)
      return false;
    if (event->kind == InputEvent::Kind::Break)
      throw RunTimeError(kBreakCode);
    // Without a mouse its events mean nothing; wait on for the rest of the time.
    if (IsMouseEvent(*event) && !display_.MousePresent())
      continue;
    if (IsButtonEvent(*event)) {
      // The button state follows events as they are fetched, not as they are read, so it can be
      // ahead of the queue.
      SetButton(event->button, event->kind == InputEvent::Kind::MousePress);
      buttonChangeUnseen_ = true;
    }
    // Moves that nobody has read yet are one move to where the pointer is now, so a long
    // wait with the mouse moving does not pile them up.
    if (event->kind == InputEvent::Kind::MouseMove && !pending_.empty() &&
        pending_.back().event.kind == InputEvent::Kind::MouseMove && pending_.back().kept == kept) {
      pending_.back().event = *event;
      return true;
    }
    pending_.push_back({*event, kept});
    return true;
  }
}

InputEvent Toolkit::NextEvent() {
  // The screen is presented only when there is nothing queued and a wait is due. Taking the front
  // afterwards relies on a wait of -1 ending with an event.
  if (pending_.empty()) {
    Present();
    Fetch(-1);
  }
  InputEvent event = pending_.front().event;
  pending_.pop_front();
  return event;
}

std::optional<std::uint8_t> Toolkit::MouseMoveCode(const InputEvent& event) {
  if (!mouseRef_) {
    // The first report only tells where the pointer is.
    mouseRef_ = {event.col, event.row};
    return std::nullopt;
  }
  const int down = event.row - mouseRef_->second;
  const int across = event.col - mouseRef_->first;
  std::optional<std::uint8_t> code;
  // Rows are tested before columns, so a slanting move that reaches both thresholds gives up or
  // down.
  if (std::abs(down) >= thresholdDown_) {
    code = down > 0 ? key::kMouseDown : key::kMouseUp;
  } else if (std::abs(across) >= thresholdAcross_) {
    code = across > 0 ? key::kMouseRight : key::kMouseLeft;
  }
  // The reference point moves only when a code is given, so small steps add up: with a threshold
  // of 3, three moves of one row give one code at the third. A single jump of 7 rows also gives
  // just one code.
  if (code)
    mouseRef_ = {event.col, event.row};
  return code;
}

void Toolkit::ClearPressesOf(MouseButton button) {
  const std::optional<std::pair<int, int>> cell = pointer_;
  std::erase_if(pending_, [&](const Pending& p) { return PartOfClick(p.event, button, cell); });
  // Presses that came in during the pause belong to the click; the first other event ends
  // them and is kept for the next read.
  for (int i = 0; i < kMaxClearedEvents; ++i) {
    // Fetched as kept, so that a key which ends this loop is not thrown away by a later
    // FlushKeyboard.
    if (!Fetch(0, true))
      return;
    if (!PartOfClick(pending_.back().event, button, cell))
      return;
    // Only button events get this far, and those are never merged, so this removes exactly the
    // event just fetched.
    pending_.pop_back();
  }
}

std::optional<std::uint8_t> Toolkit::ButtonCode(MouseButton button) {
  // With left and right both down neither gives a code. The middle button gives none either.
  if (buttons_.left && buttons_.right)
    return std::nullopt;
  std::uint8_t code = 0;
  if (button == MouseButton::Left) {
    code = key::kLeftButton;
  } else if (button == MouseButton::Right) {
    code = key::kRightButton;
  } else {
    return std::nullopt;
  }
  // The pause has to come before the clearing: repeated presses of the button at the same cell
  // arrive during it and are then dropped, so a quick double click reads as one.
  PauseMs(kClickPauseMs);
  ClearPressesOf(button);
  return code;
}

std::uint8_t Toolkit::ReadKeyCode() {
  for (;;) {
    const InputEvent event = NextEvent();
    if (IsMouseEvent(event) && HasCell(event))
      pointer_ = {event.col, event.row};
    // A button or wheel report at a new cell first moves the pointer there, as the motion
    // report before it would have: the same hand gives the same codes whether or not the
    // terminal reports motion.
    if (event.kind != InputEvent::Kind::MouseMove && IsMouseEvent(event) && HasCell(event)) {
      // The move is returned now and the event goes back to the front of the queue. On the next
      // call the reference point is already at its cell, the distance is 0 and, with thresholds of
      // at least 1, the event itself is handled. A click too near to count as a move is handled
      // straight away.
      if (const auto move = MouseMoveCode(event)) {
        pending_.push_front({event, false});
        return *move;
      }
    }
    std::optional<std::uint8_t> code;
    switch (event.kind) {
      case InputEvent::Kind::Key:
        // Typed characters can have the same codes as mouse actions, so callers that must tell
        // them apart look at this flag after the call.
        lastFromMouse_ = false;
        return event.key;
      case InputEvent::Kind::MouseMove:
        code = MouseMoveCode(event);
        break;
      case InputEvent::Kind::MousePress:
        code = ButtonCode(event.button);
        break;
      case InputEvent::Kind::WheelUp:
        code = key::kMouseUp;
        break;
      case InputEvent::Kind::WheelDown:
        code = key::kMouseDown;
        break;
      // These give no code, so the loop goes on to the next event.
      case InputEvent::Kind::MouseRelease:
      case InputEvent::Kind::Break:
        break;
    }
    if (code) {
      lastFromMouse_ = true;
      return *code;
    }
  }
}

void Toolkit::FlushKeyboard() {
  // Mouse events stay queued, and so do keys that came in while a click was being cleared. What
  // the display still holds is flushed separately.
  std::erase_if(pending_,
                [](const Pending& p) { return !p.kept && p.event.kind == InputEvent::Kind::Key; });
  display_.FlushInput();
}

bool Toolkit::KeyWaiting() {
  auto isKey = [](const Pending& p) { return p.event.kind == InputEvent::Kind::Key; };
  if (std::any_of(pending_.begin(), pending_.end(), isKey))
    return true;
  // Stop at a button change, so a caller reading the buttons next sees the press.
  while (Fetch(0)) {
    const InputEvent& last = pending_.back().event;
    if (last.kind == InputEvent::Kind::Key)
      return true;
    // Moves and wheel turns are passed over but stay in the queue for the next read.
    if (IsButtonEvent(last))
      return false;
  }
  return false;
}

void Toolkit::CheckBreak() {
  // Fetch throws at the break; a stream of other input cannot keep this going for ever.
  for (int i = 0; i < kMaxCheckedEvents && Fetch(0); ++i) {
  }
}

std::uint8_t Toolkit::ReadRawKey() {
  for (;;) {
    const InputEvent event = NextEvent();
    // Mouse events are taken from the queue and lost here. Key codes from 128 up are returned as
    // 0.
    if (event.kind == InputEvent::Kind::Key)
      return event.key >= 128 ? 0 : event.key;
  }
}

bool Toolkit::WaitForInput(int timeoutMs) {
  // Always waits on the display: what is already pending did not satisfy the caller, and
  // returning at once for it would make the caller's loop spin.
  Present();
  return Fetch(timeoutMs < 0 ? -1 : timeoutMs);
}

Toolkit::Buttons Toolkit::MouseButtons() {
  if (!display_.MousePresent())
    return {};
  // A change that was fetched but not yet reported is reported first. Fetching again at once could
  // bring the release and overwrite the press before the caller saw it; this way a quick press and
  // release show up in two successive calls.
  if (!buttonChangeUnseen_)
    Fetch(0);
  buttonChangeUnseen_ = false;
  return buttons_;
}

void Toolkit::ClearButtonPresses() {
  // Only the queued events go; buttons_ still says which buttons are down.
  std::erase_if(pending_, [](const Pending& p) { return IsButtonEvent(p.event); });
}

void Toolkit::ClearWheelMovement() {
  std::erase_if(pending_, [](const Pending& p) {
    return p.event.kind == InputEvent::Kind::WheelUp || p.event.kind == InputEvent::Kind::WheelDown;
  });
}

namespace {

// Keys that move or end things rather than type: F1-F10, the cursor block, Ctrl-End, Ctrl-Home.
constexpr std::array<std::uint8_t, 22> kNonTypingKeys = {
    key::kF1,   key::kF2,   key::kF3,      key::kF4,      key::kF5,   key::kF6,
    key::kF7,   key::kF8,   key::kF9,      key::kF10,     key::kHome, key::kUp,
    key::kPgUp, key::kLeft, key::kRight,   key::kEnd,     key::kDown, key::kPgDn,
    key::kIns,  key::kDel,  key::kCtrlEnd, key::kCtrlHome};

bool IsFieldCharacter(std::uint8_t code) {
  // Keys and characters share one byte, so a character whose code equals one of the listed keys
  // cannot be typed into a field.
  if (code < key::kSpace)
    return false;
  return std::find(kNonTypingKeys.begin(), kNonTypingKeys.end(), code) == kNonTypingKeys.end();
}

}  // namespace

// Edits a copy of text in place on the screen until Enter or Esc, and returns which of the two
// ended it. The length sets how many cells are shown, not how much can be typed: the text may grow
// to kMaxFieldLength and scrolls sideways within the field.
std::uint8_t Toolkit::ReadField(int col, int row, std::string_view prompt, int length,
                                std::string& text) {
  const Cursor savedCursor = cursor_;
  const std::string original = text;
  // The colours come from the cell where the prompt starts, read before the prompt is written, so
  // the caller chooses them by what it drew there.
  const std::uint8_t attr = screen_.At(col, row).attr;
  PutCells(col, row, attr, prompt);
  const long long fieldStart = static_cast<long long>(col) + static_cast<long long>(prompt.size());
  // The field ends at the screen's edge at the latest. On 80 columns, a prompt of 6 characters at
  // column 10 puts the field at 16, so a length of 80 becomes 81 - 16 = 65. At width 0 nothing is
  // shown, but keys still edit the text.
  const int width = static_cast<int>(std::clamp<long long>(
      std::min<long long>(length, kColumns + 1 - fieldStart), 0, kMaxFieldLength));

  std::string edit = text.substr(0, kMaxFieldLength);
  std::size_t pos = edit.size();
  std::size_t first = 0;  // first character shown
  bool insert = false;
  auto show = [&] {
    if (width == 0)
      return;
    if (pos < first)
      first = pos;
    // Scrolls just enough to keep the cursor in the last cell: with a width of 10 and the cursor
    // after the tenth character, first becomes 10 - 10 + 1 = 1, and the tenth cell is free for the
    // next character.
    if (pos >= first + width)
      first = pos - width + 1;
    std::string visible = edit.substr(std::min(first, edit.size()), width);
    // The spaces wipe what a longer text left behind after a deletion.
    visible.resize(width, ' ');
    PutCells(static_cast<int>(fieldStart), row, attr, visible);
    MoveCursor(static_cast<int>(fieldStart + static_cast<long long>(pos - first)), row);
  };
  SetCursorShape(6, 7);
  for (;;) {
    show();
    std::uint8_t key = ReadKeyCode();
    if (lastFromMouse_) {
      // Movement means nothing here; the same codes typed are the letters Ç ü é â.
      if (key != key::kLeftButton && key != key::kRightButton)
        continue;
      // A left click accepts the field like Enter and a right click abandons it like Esc.
      key = key == key::kLeftButton ? key::kEnter : key::kEsc;
    }
    switch (key) {
      case key::kEnter:
        text = edit;
        cursor_ = savedCursor;
        return key::kEnter;
      case key::kEsc:
        // Gives back the whole text as it came in, even where the edited copy was cut to
        // kMaxFieldLength.
        text = original;
        cursor_ = savedCursor;
        return key::kEsc;
      case key::kLeft:
        if (pos > 0)
          --pos;
        break;
      case key::kRight:
        if (pos < edit.size())
          ++pos;
        break;
      case key::kHome:
        pos = 0;
        break;
      case key::kEnd:
        pos = edit.size();
        break;
      case key::kBackspace:
        if (pos > 0)
          edit.erase(--pos, 1);
        break;
      case key::kDel:
        if (pos < edit.size())
          edit.erase(pos, 1);
        break;
      case key::kIns:
        insert = !insert;
        if (insert) {
          SetCursorShape(0, 7);
        } else {
          SetCursorShape(6, 7);
        }
        break;
      default:
        if (!IsFieldCharacter(key))
          break;
        // Typing replaces the character under the cursor unless insert is on; at the end it
        // appends in both modes. A full text takes no more characters, but those in it can still
        // be replaced.
        if (pos < edit.size() && !insert) {
          edit[pos++] = static_cast<char>(key);
        } else if (edit.size() < kMaxFieldLength) {
          edit.insert(pos++, 1, static_cast<char>(key));
        }
        break;
    }
  }
}

// --- Time and sound --------------------------------------------------------------------------

void Toolkit::PauseMs(int ms) {
  // Shows what has been drawn before sleeping, or it would stay unseen for the whole pause. Input
  // is not fetched here and waits for the next fetch.
  Present();
  clock_.SleepMs(ms);
}

void Toolkit::PauseUntil(std::int64_t deadlineMs) {
  // With a fixed deadline, the time spent presenting comes out of the pause, so a series of steps
  // does not drift.
  Present();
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
  // All output of the screen goes through here, so changes made directly through Screen() also
  // show only at the next call.
  display_.Present(screen_, cursor_);
}

const ScreenBuffer& Toolkit::Screen() const {
  return screen_;
}

ScreenBuffer& Toolkit::Screen() {
  return screen_;
}

Display& Toolkit::display() {
  return display_;
}

Clock& Toolkit::clock() {
  return clock_;
}

}  // namespace ql

/*
 * Runs a one-line text entry: it draws a prompt, lets the user edit a private copy of the caller's
 * text, and reports whether Enter or Esc ended it. Each pass of the loop redraws the visible
 * slice, waits for a key code and changes the copy, the position or the typing mode. The cursor
 * and the focus note are borrowed for the edit and put back at both exits.
 */
#include <algorithm>
#include <array>

#include "platform/toolkit.hpp"

namespace ql {

namespace {

constexpr int kMaxFieldLength = 255;

// Keys that move or end things rather than type: F1-F10, the cursor block, Ctrl-End, Ctrl-Home.
constexpr std::array<std::uint8_t, 22> kNonTypingKeys = {
    key::kF1,   key::kF2,   key::kF3,      key::kF4,      key::kF5,   key::kF6,
    key::kF7,   key::kF8,   key::kF9,      key::kF10,     key::kHome, key::kUp,
    key::kPgUp, key::kLeft, key::kRight,   key::kEnd,     key::kDown, key::kPgDn,
    key::kIns,  key::kDel,  key::kCtrlEnd, key::kCtrlHome};

bool IsFieldCharacter(std::uint8_t code) {
  if (code < key::kSpace)
    return false;
  return std::find(kNonTypingKeys.begin(), kNonTypingKeys.end(), code) == kNonTypingKeys.end();
}

}  // namespace

std::uint8_t Toolkit::ReadField(int col, int row, std::string_view prompt, int length,
                                std::string& text) {
  const Cursor savedCursor = cursor_;
  const std::string original = text;
  // Read before the prompt is drawn, so prompt and field keep the colours already at that cell.
  const std::uint8_t attr = screen_.At(col, row).attr;
  PutCells(col, row, attr, prompt);
  const long long fieldStart = static_cast<long long>(col) + static_cast<long long>(prompt.size());
  // The field stops at the right edge: with 80 columns, a 6-character prompt at column 10 puts the
  // start at 16 and leaves at most 65 cells. A prompt that fills the row gives 0, not a negative
  // width.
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
    // Scrolls just far enough to show the cursor in the last cell: width 10 and pos 10 give first
    // 1.
    if (pos >= first + width)
      first = pos - width + 1;
    std::string visible = edit.substr(std::min(first, edit.size()), width);
    visible.resize(width, ' ');
    PutCells(static_cast<int>(fieldStart), row, attr, visible);
    MoveCursor(static_cast<int>(fieldStart + static_cast<long long>(pos - first)), row);
  };
  SetCursorShape(6, 7);
  const Focus savedFocus = notes_.focus;
  SetFieldFocus(static_cast<int>(fieldStart), row, width);
  for (;;) {
    show();
    std::uint8_t key = ReadKeyCode();
    if (lastFromMouse_) {
      // Movement means nothing here; the same codes typed are the letters Ç ü é â.
      if (key != key::kLeftButton && key != key::kRightButton)
        continue;
      key = key == key::kLeftButton ? key::kEnter : key::kEsc;
    }
    switch (key) {
      case key::kEnter:
        text = edit;
        cursor_ = savedCursor;
        notes_.focus = savedFocus;
        return key::kEnter;
      case key::kEsc:
        text = original;
        cursor_ = savedCursor;
        notes_.focus = savedFocus;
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
        // Overwriting applies only inside the text; at its end a character is appended in either
        // mode. At 255 characters further ones are dropped, though overwriting still works.
        if (pos < edit.size() && !insert) {
          edit[pos++] = static_cast<char>(key);
        } else if (edit.size() < kMaxFieldLength) {
          edit.insert(pos++, 1, static_cast<char>(key));
        }
        break;
    }
  }
}

}  // namespace ql

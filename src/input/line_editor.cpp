/*
 * Edits one line of text in place. EditLine reads a key at a time, lets ApplyPrefix or MapMouse
 * turn it into another code, and passes the result to a Field, which changes the caller's string
 * directly and redraws it. The string keeps its width while it is edited, so its trailing blanks
 * come back to the caller; Esc empties it. One accent table serves both the prefix keys and the
 * help window, so the two agree.
 */
#include "input/line_editor.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/colours.hpp"
#include "platform/key_codes.hpp"

namespace ql {
namespace {

constexpr std::size_t kMaxWidth = 255;

// The letters a prefix key can accent, in the order of the help window's columns.
constexpr std::string_view kAccentLetters = "aAeEiIoOuUyYcCnN";
// For F2 to F8: the code-page-437 character each letter becomes, 0 for none.
constexpr std::array<std::array<std::uint8_t, 16>, 7> kAccents = {{
    {160, 160, 130, 144, 161, 161, 162, 162, 163, 163, 0, 0, 0, 0, 0, 0},
    {133, 133, 138, 138, 141, 141, 149, 149, 151, 151, 0, 0, 0, 0, 0, 0},
    {131, 131, 136, 136, 140, 140, 147, 147, 150, 150, 0, 0, 0, 0, 0, 0},
    {132, 142, 137, 137, 139, 139, 148, 153, 129, 154, 152, 152, 0, 0, 0, 0},
    {134, 143, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 135, 128, 0, 0},
    {145, 146, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 164, 165},
    {166, 166, 0, 0, 0, 0, 167, 167, 0, 0, 0, 0, 0, 0, 0, 0},
}};

// The field being edited: a fixed width, the cursor position 1..width, insert mode.
class Field {
 public:
  Field(Toolkit& tk, std::string& text, int column, int row)
      : tk_(tk), text_(text), column_(column), row_(row) {
    if (text_.size() > kMaxWidth)
      text_.resize(kMaxWidth);
    // Taken after the cut to kMaxWidth; from here on each edit must leave the string exactly this
    // long.
    width_ = text_.size();
    Draw();
    PlaceCursor();
  }

  void Right() {
    if (position_ < width_)
      ++position_;
  }
  void Left() {
    if (position_ > 1)
      --position_;
  }
  void Home() { position_ = 1; }
  void End() {
    const std::size_t used = text_.find_last_not_of(' ');
    // "ab" in a field of 5 gives 2, and Right moves on to 3, just after the text. An all-blank
    // field gives 0, which Right raises to 1; in a full field the cursor stays on the last
    // character.
    position_ = used == std::string::npos ? 0 : used + 1;
    Right();
    // In a field of width 0 Right does nothing, and position_ - 1 must not wrap below zero.
    position_ = std::max<std::size_t>(position_, 1);
  }

  void Delete() {
    if (width_ == 0)
      return;
    const std::size_t at = position_ - 1;
    if (text_[at] != ' ' && position_ != width_)
      text_.erase(at, 1).push_back(' ');
    text_.back() = ' ';
    Draw();
  }

  void Type(std::uint8_t ch) {
    if (width_ == 0)
      return;
    const std::size_t at = position_ - 1;
    if (insert_) {
      // The last character drops off the right end to keep the width: X typed at position 2 of
      // "abc" gives "aXb".
      text_.insert(at, 1, static_cast<char>(ch));
      text_.pop_back();
    } else {
      text_[at] = static_cast<char>(ch);
    }
    Draw();
    Right();
  }

  void ToggleInsert() {
    insert_ = !insert_;
    if (insert_) {
      tk_.SetCursorShape(0, 7);
    } else {
      tk_.SetCursorShape(6, 7);
    }
  }

  // Leaves width_ and position_ as they were, so Type and Delete must not follow it; EditLine ends
  // right after.
  void Clear() { text_.clear(); }

  void PlaceCursor() { tk_.MoveCursor(column_ + static_cast<int>(position_) - 1, row_); }

 private:
  void Draw() {
    tk_.MoveCursor(column_, row_);
    tk_.ConsoleWrite(text_);
  }

  Toolkit& tk_;
  std::string& text_;
  int column_;
  int row_;
  std::size_t width_ = 0;
  // Counted from 1, so the character under the cursor is text_[position_ - 1].
  std::size_t position_ = 1;
  bool insert_ = false;
};

std::string AccentLine(int prefix) {
  // The key name and six blanks take the 8 columns that the heading leaves before its first
  // letter; each letter then takes 3, as in the heading.
  std::string line = "F" + std::to_string(prefix + 2) + std::string(6, ' ');
  for (std::size_t i = 0; i < kAccentLetters.size(); ++i) {
    if (i > 0)
      line += "  ";
    const std::uint8_t ch = kAccents[prefix][i];
    line += ch != 0 ? static_cast<char>(ch) : ' ';
  }
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

void ShowAccentHelp(Toolkit& tk) {
  tk.OpenWindow(10, 9, 70, 22, colour::kBlack, colour::kLightGrey, kSingleLine);
  const auto& lines = AccentHelpLines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].empty())
      tk.PutText(12, 10 + static_cast<int>(i), colour::kBlack, colour::kLightGrey, lines[i]);
  }
  for (;;) {
    // The key or click that closes the window is used up here and never reaches the field.
    const std::uint8_t k = tk.ReadKeyCode();
    if (!tk.LastCodeFromMouse() || !key::IsMouseMove(k))
      break;
  }
  tk.CloseWindow();
}

struct Handled {
  std::uint8_t key;
  bool typeAlways;  // a character made with a prefix key never ends the editing
};

Handled ApplyPrefix(Toolkit& tk, std::uint8_t prefixKey) {
  if (prefixKey == key::kF1) {
    ShowAccentHelp(tk);
    return {0, false};
  }
  const std::uint8_t second = tk.ReadRawKey();
  const std::size_t letter = kAccentLetters.find(static_cast<char>(second));
  if (second != 0 && letter != std::string_view::npos) {
    // F2 and then e: row 0, column 2, character 130. EditLine calls this for F1 to F8 only, which
    // keeps the row within 0 to 6.
    const std::uint8_t accented = kAccents[prefixKey - key::kF2][letter];
    if (accented != 0)
      return {accented, true};
  }
  // Without an accent the second key counts as if typed alone: F6 and then e gives a plain e, and
  // Enter ends the editing.
  return {second, false};
}

// Codes that came from the mouse: movement means nothing, the buttons end.
std::uint8_t MapMouse(std::uint8_t k) {
  if (key::IsMouseMove(k))
    return 0;
  if (k == key::kRightButton)
    return key::kEsc;
  if (k == key::kLeftButton)
    return key::kEnter;
  return k;
}

}  // namespace

const std::array<std::string, 12>& AccentHelpLines() {
  static const std::array<std::string, 12> lines = [] {
    std::array<std::string, 12> l;
    l[0] = "        a  A  e  E  i  I  o  O  u  U  y  Y  c  C  n  N";
    for (int prefix = 0; prefix < 7; ++prefix)
      l[2 + prefix] = AccentLine(prefix);
    l[10] = " Press the Function key, then second key for character.";
    l[11] = "         Press Esc to remove this Help Menu.";
    return l;
  }();
  return lines;
}

std::uint8_t EditLine(Toolkit& tk, std::string& text, int column, int row, bool accents) {
  Field field(tk, text, column, row);
  const Focus savedFocus = tk.CurrentFocus();
  // Follows the Field's constructor, which may have shortened the text.
  tk.SetFieldFocus(column, row, static_cast<int>(text.size()));
  std::uint8_t k = 0;
  for (bool done = false; !done;) {
    k = tk.ReadKeyCode();
    bool typeAlways = false;
    if (accents && k >= key::kF1 && k <= key::kF8) {
      const Handled handled = ApplyPrefix(tk, k);
      k = handled.key;
      typeAlways = handled.typeAlways;
    } else if (tk.LastCodeFromMouse()) {
      // Only the mouse's own codes: the same codes typed are Ç ü é â ä à, and a name such as
      // José must not lose its é, nor end the field on an ä.
      k = MapMouse(k);
    }
    // Skips the switch, so an accented character is typed even if its number is also a key code.
    if (typeAlways) {
      field.Type(k);
    } else {
      switch (k) {
        case key::kEnter:
        case key::kF10:
        case key::kUp:
        case key::kDown:
        case key::kPgUp:
        case key::kPgDn:
          done = true;
          break;
        case key::kEsc:
          field.Clear();
          done = true;
          break;
        case key::kBackspace:
        case key::kCtrlBackspace:
          field.Left();
          field.Delete();
          break;
        case key::kLeft:
          field.Left();
          break;
        case key::kRight:
          field.Right();
          break;
        case key::kDel:
          field.Delete();
          break;
        case key::kIns:
          field.ToggleInsert();
          break;
        case key::kHome:
          field.Home();
          break;
        case key::kEnd:
          field.End();
          break;
        default:
          if (k >= key::kSpace)
            field.Type(k);
          break;
      }
    }
    // Draw leaves the screen cursor behind the text, so it is put back after each key.
    field.PlaceCursor();
  }
  tk.SetCursorShape(6, 7);
  tk.SetFocus(savedFocus);
  return k;
}

}  // namespace ql

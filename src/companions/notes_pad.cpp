/*
 * Edits a list of lines in a framed window and hands them to a callback to be saved. RunNotesPad
 * draws, reads one code, deals with the mouse, Esc and F2 itself and passes other keys to
 * NotesText. NotesText holds the lines, the cursor and the edit count; NotesScreen refers to that
 * same text and adds only the scroll position, which it brings up to date before it paints. The
 * text has at least one line and the cursor stays inside it, and both classes index on that
 * footing.
 */
#include "companions/notes_pad.hpp"

#include <algorithm>

#include "companions/companion_screen.hpp"
#include "platform/colours.hpp"
#include "platform/key_codes.hpp"

namespace ql {

using namespace colour;

namespace {

constexpr std::size_t kTabWidth = 8;
constexpr int kLeft = 2, kTop = 4, kRight = 78, kBottom = 23;
// A blank column either side of the text, as the player's windows keep.
constexpr int kTextLeft = kLeft + 2, kTextTop = kTop + 1;
// 78 - 2 - 3 = 73 columns, 4 to 76, so column 77 stays blank before the frame.
constexpr int kTextWidth = kRight - kLeft - 3;
// 23 - 4 - 1 = 18 rows, 5 to 22; PgUp and PgDn move by this number too.
constexpr int kTextRows = kBottom - kTop - 1;
// Where the line and column stand in the bottom frame, right of the notice ("Saved").
constexpr int kWhereLeft = kLeft + 12;

}  // namespace

// An empty list gets one empty line, because Current() and lines_.size() - 1 need a line to exist.
NotesText::NotesText(std::vector<std::string> lines) : lines_(std::move(lines)) {
  // A longer line of the file is kept whole, so saving loses nothing; it only takes no more.
  if (lines_.empty())
    lines_.emplace_back();
}

void NotesText::MoveTo(std::size_t line, std::size_t column) {
  // The line is settled first, since Current() reads it when the column is limited.
  line_ = std::min(line, lines_.size() - 1);
  column_ = std::min(column, Current().size());
}

// Called after a move up or down. The earlier column is not remembered: going from column 40
// through a line of 10 characters to a long one leaves the cursor at 10.
void NotesText::KeepColumn() {
  column_ = std::min(column_, Current().size());
}

void NotesText::Type(std::uint8_t ch) {
  std::string& line = Current();
  // At the end of a line there is nothing to overwrite, so both modes insert there. A full line
  // drops the character and counts no edit, while overwriting adds no length and needs no such
  // test.
  if (insert_ || column_ == line.size()) {
    if (line.size() >= kMaxLineLength)
      return;
    line.insert(column_, 1, static_cast<char>(ch));
  } else {
    line[column_] = static_cast<char>(ch);
  }
  ++column_;
  Edited();
}

void NotesText::Break() {
  std::string rest = Current().substr(column_);
  Current().erase(column_);
  // The insertion may move the strings of lines_ in memory, so no reference to a line may be held
  // across it.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(line_) + 1, std::move(rest));
  ++line_;
  column_ = 0;
  Edited();
}

// Leaves the cursor where it is; a caller that wants it at the seam puts it there first.
void NotesText::JoinWithNext() {
  if (line_ + 1 >= lines_.size())
    return;
  // The joined line keeps to the most a line holds; what does not fit stays below.
  std::string& next = lines_[line_ + 1];
  // A line read from the file may exceed 255, and the inner min then makes the room 0 instead of
  // letting the unsigned subtraction wrap. With 250 characters here and 10 below, 5 move up and 5
  // stay.
  const std::size_t room = kMaxLineLength - std::min(kMaxLineLength, Current().size());
  Current() += next.substr(0, room);
  next.erase(0, room);
  if (next.empty())
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line_) + 1);
  Edited();
}

bool NotesText::Key(std::uint8_t k, std::size_t page) {
  page = std::max<std::size_t>(page, 1);
  switch (k) {
    case key::kLeft:
      if (column_ > 0) {
        --column_;
      } else if (line_ > 0) {
        --line_;
        column_ = Current().size();
      }
      return true;
    case key::kRight:
      if (column_ < Current().size()) {
        ++column_;
      } else if (line_ + 1 < lines_.size()) {
        ++line_;
        column_ = 0;
      }
      return true;
    case key::kUp:
      // The test comes before the subtraction because the index is unsigned and 0 - 1 would wrap
      // to a huge line number.
      line_ = line_ > 0 ? line_ - 1 : 0;
      KeepColumn();
      return true;
    case key::kDown:
      line_ = std::min(line_ + 1, lines_.size() - 1);
      KeepColumn();
      return true;
    case key::kPgUp:
      line_ = line_ > page ? line_ - page : 0;
      KeepColumn();
      return true;
    case key::kPgDn:
      line_ = std::min(line_ + page, lines_.size() - 1);
      KeepColumn();
      return true;
    case key::kHome:
      column_ = 0;
      return true;
    case key::kEnd:
      column_ = Current().size();
      return true;
    case key::kCtrlHome:
      MoveTo(0, 0);
      return true;
    case key::kCtrlEnd:
      line_ = lines_.size() - 1;
      column_ = Current().size();
      return true;
    case key::kEnter:
      Break();
      return true;
    case key::kBackspace:
    case key::kCtrlBackspace:
      if (column_ > 0) {
        Current().erase(--column_, 1);
        Edited();
      } else if (line_ > 0) {
        --line_;
        // Set before the join, so that the cursor ends up between the old text and the text that
        // was below.
        column_ = Current().size();
        JoinWithNext();
      }
      return true;
    case key::kDel:
      if (column_ < Current().size()) {
        Current().erase(column_, 1);
        Edited();
      } else {
        JoinWithNext();
      }
      return true;
    case key::kIns:
      insert_ = !insert_;
      return true;
    case key::kTab:
      // At least one blank, then on to the next multiple of 8: column 3 takes 5 blanks, column 8
      // takes 8. The length test ends the loop on a full line, where Type no longer moves the
      // column.
      do
        Type(' ');
      while (column_ % kTabWidth != 0 && Current().size() < kMaxLineLength);
      return true;
    default:
      // Control codes without a case above are refused; any other code left over is typed as a
      // character.
      if (k < key::kSpace)
        return false;
      Type(k);
      return true;
  }
}

namespace {

// Keeps a reference to the text, which must therefore outlive it. Open comes before the first Draw
// and Close after the last.
class NotesScreen {
 public:
  NotesScreen(Toolkit& tk, std::string_view shownName, NotesText& text)
      : tk_(tk), name_(shownName), text_(text) {}

  void Open() {
    ShowBackdrop(tk_, "Notes");
    tk_.OpenWindow(kLeft, kTop, kRight, kBottom, kWhite, kBlue, kWindowStyle);
    ShowKeyHint(tk_, "Esc saves and leaves   F2 saves   Ins insert or overwrite");
  }
  void Close() {
    tk_.CursorOff();
    tk_.CloseWindow();
  }

  void Draw(std::string_view notice) {
    // Scrolls first, so that the subtractions of top_ and left_ below cannot wrap and the cursor
    // lands inside the window.
    Follow();
    tk_.ClearArea(kTextLeft, kTextTop, kRight - 1, kBottom - 1, kWhite, kBlue);
    const auto& lines = text_.Lines();
    for (int row = 0; row < kTextRows; ++row) {
      const std::size_t at = top_ + static_cast<std::size_t>(row);
      if (at >= lines.size())
        break;
      // A line that ends left of the view shows nothing, and substr would throw if it started past
      // the line's end.
      if (lines[at].size() > left_)
        tk_.PutText(kTextLeft, kTextTop + row, kWhite, kBlue,
                    std::string_view(lines[at]).substr(left_, kTextWidth));
    }
    // Both edges are drawn afresh each time, which wipes an old notice or a longer position text
    // before the new ones go on top.
    tk_.DrawHLine(kLeft + 1, kRight - 1, kTop, kWhite, kBlue, kDoubleLine);
    tk_.DrawHLine(kLeft + 1, kRight - 1, kBottom, kWhite, kBlue, kDoubleLine);
    tk_.PutTextBetween(kLeft, kRight, kTop, kYellow, kBlue, " " + name_ + " ");
    const std::string where = " Line " + std::to_string(text_.Line() + 1) + " of " +
                              std::to_string(lines.size()) + "  Column " +
                              std::to_string(text_.Column() + 1) + " ";
    tk_.PutText(kRight - 2 - static_cast<int>(where.size()), kBottom, kWhite, kBlue, where);
    if (!notice.empty())
      tk_.PutText(kLeft + 2, kBottom, kLightGreen, kBlue, " " + std::string(notice) + " ");
    if (text_.Inserting())
      tk_.SetCursorShape(0, 7);
    else
      tk_.SetCursorShape(6, 7);
    const int row = kTextTop + static_cast<int>(text_.Line() - top_);
    tk_.MoveCursor(kTextLeft + static_cast<int>(text_.Column() - left_), row);
    // The line being edited is the focus, said after its number as a field's prompt; the
    // place in the frame, which every key changes, is said by that number instead.
    tk_.MarkPicture(kWhereLeft, kBottom, kRight - 1, kBottom, "");
    tk_.SetFieldFocus(kTextLeft, row, kTextWidth, "Line " + std::to_string(text_.Line() + 1) + ":");
  }

  // The cursor of a click inside the text.
  void Click() {
    // Clicks on the frame or the margins are ignored. Others are turned into text positions by
    // adding the scroll offsets, and MoveTo pulls a click past the end of a line or of the text
    // back inside.
    const auto cell = tk_.PointerCell();
    if (!cell || cell->first < kTextLeft || cell->first >= kTextLeft + kTextWidth ||
        cell->second < kTextTop || cell->second >= kTextTop + kTextRows)
      return;
    text_.MoveTo(top_ + static_cast<std::size_t>(cell->second - kTextTop),
                 left_ + static_cast<std::size_t>(cell->first - kTextLeft));
  }

 private:
  // The view follows the cursor, a screen's width at a time across.
  void Follow() {
    const std::size_t rows = kTextRows, width = kTextWidth;
    if (text_.Line() < top_)
      top_ = text_.Line();
    if (text_.Line() >= top_ + rows)
      top_ = text_.Line() - rows + 1;
    // Across, the view moves in steps of 73 / 2 = 36, so it does not shift at each key. Going back
    // to column 50 with left_ at 72 gives 36; going on to column 73 with left_ at 0 also gives 36.
    if (text_.Column() < left_)
      left_ = text_.Column() / (width / 2) * (width / 2);
    if (text_.Column() >= left_ + width)
      left_ = text_.Column() - width + width / 2;
  }

  Toolkit& tk_;
  std::string name_;
  NotesText& text_;
  std::size_t top_ = 0;
  std::size_t left_ = 0;
};

}  // namespace

void RunNotesPad(Toolkit& tk, std::string_view shownName, std::vector<std::string> lines,
                 bool fileIsNew, const SaveNotes& save) {
  NotesText text(std::move(lines));
  NotesScreen screen(tk, shownName, text);
  screen.Open();
  // A new file counts as unsaved, so Esc saves it even when nothing was typed.
  bool unsaved = fileIsNew;
  // The edit count when a save last failed (and said why): Esc with nothing changed since leaves.
  bool saveFailed = false;
  std::size_t failedAt = 0;
  std::string notice;
  const auto trySave = [&] {
    if (save(text.Lines())) {
      text.MarkSaved();
      unsaved = false;
      saveFailed = false;
      return true;
    }
    saveFailed = true;
    failedAt = text.Edits();
    return false;
  };
  for (;;) {
    screen.Draw(notice);
    // Cleared once drawn, so a notice lasts until the next key or mouse code.
    notice.clear();
    const std::uint8_t k = tk.ReadKeyCode();
    // Mouse codes are sorted out before the keys are compared, so a button is never taken for a
    // key or typed.
    if (tk.LastCodeFromMouse()) {
      if (k == key::kLeftButton)
        screen.Click();
      continue;
    }
    if (k == key::kEsc) {
      if (!text.Changed() && !unsaved)
        break;
      // Leaves without saving if the last save failed and the edit count has not moved since,
      // whether that save came from Esc or F2. An edit in between makes the counts differ, and Esc
      // tries to save again.
      if (saveFailed && failedAt == text.Edits())
        break;
      if (trySave())
        break;
      continue;
    }
    if (k == key::kF2) {
      if (trySave())
        notice = "Saved";
      continue;
    }
    text.Key(k, kTextRows);
  }
  screen.Close();
}

}  // namespace ql

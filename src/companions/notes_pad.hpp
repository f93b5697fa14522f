#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/toolkit.hpp"

namespace ql {

// The text of the notes pad and the cursor in it, with the line editor's keys spread over
// many lines: Left, Right, Home, End, Backspace, Del, Ins (insert or overwrite) and the
// characters typed, and besides them Enter to break a line, Backspace at the start of a line
// and Del at its end to join two, Up, Down, PgUp, PgDn, Ctrl-Home and Ctrl-End to move.
class NotesText {
 public:
  // The most a line takes typed or joined, as the line editor's field holds.
  static constexpr std::size_t kMaxLineLength = 255;

  explicit NotesText(std::vector<std::string> lines);

  // One key; the page is the rows in view, for PgUp and PgDn. False for a key it does not
  // take.
  bool Key(std::uint8_t k, std::size_t page);
  void Type(std::uint8_t ch);
  // The cursor to a line and column (0-based), kept within the text.
  void MoveTo(std::size_t line, std::size_t column);

  const std::vector<std::string>& Lines() const { return lines_; }
  std::size_t Line() const { return line_; }
  std::size_t Column() const { return column_; }
  bool Inserting() const { return insert_; }
  bool Changed() const { return changed_; }
  // How many changes have been made: a later state is told from an earlier one by it.
  std::size_t Edits() const { return edits_; }
  void MarkSaved() { changed_ = false; }

 private:
  std::string& Current() { return lines_[line_]; }
  void Break();
  void JoinWithNext();
  void KeepColumn();
  void Edited() {
    changed_ = true;
    ++edits_;
  }

  std::vector<std::string> lines_;
  std::size_t line_ = 0;
  std::size_t column_ = 0;
  bool insert_ = true;
  bool changed_ = false;
  std::size_t edits_ = 0;
};

// Saves the lines; false after it has shown why it could not.
using SaveNotes = std::function<bool(const std::vector<std::string>&)>;

// The notes pad on the whole screen: the text in a window under a title naming the file, the
// line and column in its frame. Esc saves (when anything changed, or the file is new) and
// leaves; F2 saves and stays. A save that fails has said why; a second Esc then leaves.
void RunNotesPad(Toolkit& tk, std::string_view shownName, std::vector<std::string> lines,
                 bool fileIsNew, const SaveNotes& save);

}  // namespace ql

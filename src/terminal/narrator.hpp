#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_buffer.hpp"
#include "platform/screen_notes.hpp"

namespace ql {

// Reads the frames of the 80 x 25 screen out as a screen reader wants them: plain lines of
// UTF-8, none longer than 80 columns, the last one left open so the cursor stays on it, saying only
// what changed since the last frame, top to bottom and left to right. Frames and other drawing
// characters are left out, pictures are said by their words, blank rows are skipped.
// - A new screen (the toolkit started one) is said whole, row by row, then its focus.
// - Otherwise the rows that changed say their changed text (a window that opens, a line of
//   feedback); a focus that moved says its name, one line ("Answer B: Mercury", "Continue").
// - A window that closes onto the screen as it was says only the focus again.
// - A field says its prompt when it opens (the one the screen names, else the text before it
//   or just above it), then echoes what is typed as a terminal's line
//   mode does (a character erased at the end is backspace, blank, backspace); any other
//   change starts the line again with the whole content.
class Narrator {
 public:
  // What to write for this frame: nothing when nothing changed.
  std::string Frame(const ScreenBuffer& screen, const ScreenNotes& notes);
  // The whole current screen again and its focus; in a field its prompt and content.
  std::string Repeat();
  // The next frame is said whole, whatever was said before (after a child program).
  void Forget();
  // Ends the last line: before a child program writes, and at the end.
  std::string Finish();

 private:
  using Rows = std::array<std::string, kRows>;  // code-page-437 text, 80 characters a row

  struct Said {
    int row;
    std::string text;
  };

  // Starts a line: ends the one before, which stays open (the cursor at its end, where a
  // braille display shows it) until there is more to say.
  void NewLine(std::string& out);
  void AppendLines(std::string& out, std::string_view text);
  std::string FocusLine(const Focus& focus) const;
  std::vector<Said> Whole(const Rows& rows) const;
  std::vector<Said> Changes(const Rows& rows, const ScreenNotes& notes) const;
  void OpenField(const ScreenBuffer& screen, const Rows& rows, const Focus& field,
                 std::vector<Said>& said, std::string& out);
  void Echo(const std::string& content, std::string& out);
  // Writes the prompt and content of the field and leaves the line open.
  void StartLine(std::string& out);

  Rows rows_;
  std::vector<Rows> byDepth_;  // the rows last read with that many windows open
  Focus focus_;
  std::uint32_t serial_ = 0;
  int windows_ = 0;
  bool fresh_ = true;     // nothing said yet, or forgotten
  bool started_ = false;  // a line has been written, and not yet ended
  // The field line being echoed is the last one written.
  bool lineOpen_ = false;
  Focus field_;
  std::string prompt_;
  int promptRow_ = 0;
  std::string content_;
  int column_ = 0;  // characters on the open line
};

}  // namespace ql

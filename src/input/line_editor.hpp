#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/toolkit.hpp"

namespace ql {

// Edits text in place in a field at (column, row) as wide as the text is long (at most 255),
// in the current text colours. Returns the key that ended the editing: Enter (13), Esc (27,
// the text then empty), F10, Up, Down, PgUp or PgDn; with accents off a left click ends as
// Enter and a right click as Esc. With accents on, F2 to F8 turn the next letter into an
// accented character and F1 shows their table.
std::uint8_t EditLine(Toolkit& tk, std::string& text, int column, int row, bool accents);

// The F1 help window's lines as they are written from column 12, top to bottom; an empty line
// stands for a row left blank. Rows 10 to 21.
const std::array<std::string, 12>& AccentHelpLines();

}  // namespace ql

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp437.hpp"

namespace ql {

// Texts of a test source are UTF-8; in the test file they are code page 437 as the DOS screen
// shows it. Every byte has its character here, the control range included (0x01 is the smiley,
// 0x7F the house, 0x00 U+0000), so that a test file converts to a source and back unchanged.

// The source character of a code-page-437 byte.
char32_t SourceCharOf(std::uint8_t byte);

// The code-page-437 byte of a source character, or nothing when the code page lacks it.
std::optional<std::uint8_t> Cp437ByteOf(char32_t ch);

// A code-page-437 string as UTF-8 source text.
std::string Cp437ToSourceText(std::string_view text);

// A text of a test as a finding quotes it: in UTF-8, the bytes the player hands on to the
// host (the control range stays the bytes it is, for the findings' printer to show).
std::string Cp437ToShownText(std::string_view text);
// The same in double quotes, as a note quotes a command or a file name.
std::string QuotedText(std::string_view text);

}  // namespace ql

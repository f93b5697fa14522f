#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// One character of a UTF-8 string: its code point and how many bytes it took. A malformed
// sequence gives U+FFFD for one byte, so decoding always advances.
struct Utf8Char {
  char32_t ch;
  std::size_t size;
};
Utf8Char DecodeUtf8(std::string_view text, std::size_t at);

}  // namespace ql

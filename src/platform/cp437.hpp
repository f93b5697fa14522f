#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ql {

// Unicode code point of every code-page-437 byte as the PC's text mode draws it: the control
// range shows its glyphs too (0x01 smiley ... 0x1F down triangle, 0x7F house); 0x00 is a blank.
const std::array<char32_t, 256>& Cp437ToUnicode();

// The byte typed when the user enters a Unicode character; only characters above ASCII are
// looked up here (ASCII is its own code), and characters the code page lacks give nothing.
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);

// True for the characters that draw rather than write: shades (176-178), box drawing
// (179-218), blocks (219-223) and the small square (254).
constexpr bool IsCp437Drawing(std::uint8_t ch) {
  return (ch >= 176 && ch <= 223) || ch == 254;
}

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

// One character of a UTF-8 string: its code point and how many bytes it took. A malformed
// sequence gives U+FFFD for one byte, so decoding always advances.
struct Utf8Char {
  char32_t ch;
  std::size_t size;
};
Utf8Char DecodeUtf8(std::string_view text, std::size_t at);

// The text with each byte that is no UTF-8 replaced by U+FFFD, as JSON encoders do: what the
// host gives as a name need not be UTF-8, but a JSON document or a web page must be.
std::string ValidUtf8(std::string_view text);

// A text as it may go to a terminal: a control character (C0, DEL, C1) or a byte that is no
// UTF-8 would be obeyed by the terminal instead of shown, so that a hostile file could erase
// or fake the lines around it. Each is written out instead: a byte as \x1b, a C1 character as
// \u009b. Everything else stays as it is.
std::string PrintableText(std::string_view text);

// Code-page-437 text in UTF-8, every byte as its glyph.
std::string Cp437TextToUtf8(std::string_view text);
// The same for text sent to a printer: carriage returns, line feeds, form feeds and tabs stay
// control characters.
std::string Cp437ReportToUtf8(std::string_view text);

// How a byte is drawn where the terminal cannot show Unicode: the letter of the terminal's
// alternate character set (VT100 line drawing) when there is one, else a plain ASCII stand-in.
struct Cp437Fallback {
  char acs;    // 0: no line-drawing character fits
  char ascii;  // always printable ASCII
};
Cp437Fallback Cp437FallbackFor(std::uint8_t ch);

}  // namespace ql

#include "authoring/cp437_text.hpp"

#include "platform/cp437.hpp"

namespace ql {

char32_t SourceCharOf(std::uint8_t byte) {
  // The screen shows 0x00 as a blank; the source keeps it apart from the blank 0x20.
  return byte == 0 ? U'\0' : Cp437ToUnicode()[byte];
}

std::optional<std::uint8_t> Cp437ByteOf(char32_t ch) {
  if (ch < 0x7F) {
    return static_cast<std::uint8_t>(ch);  // ASCII is its own code; controls are refused later
  }
  if (const auto byte = UnicodeToCp437(ch)) {
    return byte;
  }
  // The glyphs of the control range, which a keyboard does not type but a source may hold.
  const auto& glyphs = Cp437ToUnicode();
  for (unsigned byte = 1; byte < 0x20; ++byte) {
    if (glyphs[byte] == ch) {
      return static_cast<std::uint8_t>(byte);
    }
  }
  if (glyphs[0x7F] == ch) {
    return 0x7F;
  }
  return std::nullopt;
}

std::string Cp437ToSourceText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    AppendUtf8(out, SourceCharOf(static_cast<std::uint8_t>(c)));
  }
  return out;
}

Utf8Char DecodeUtf8(std::string_view text, std::size_t at) {
  constexpr Utf8Char kBad{0xFFFD, 1};
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) {
    return {lead, 1};
  }
  std::size_t size = 0;
  char32_t ch = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    size = 2, ch = lead & 0x1Fu, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    size = 3, ch = lead & 0x0Fu, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    size = 4, ch = lead & 0x07u, least = 0x10000;
  } else {
    return kBad;
  }
  if (at + size > text.size()) {
    return kBad;
  }
  for (std::size_t i = 1; i < size; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      return kBad;
    }
    ch = (ch << 6) | (byte(at + i) & 0x3Fu);
  }
  if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
    return kBad;
  }
  return {ch, size};
}

}  // namespace ql

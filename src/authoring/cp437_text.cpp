#include "authoring/cp437_text.hpp"

#include "platform/cp437.hpp"
#include "platform/host_names.hpp"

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

std::string Cp437ToShownText(std::string_view text) {
  return Cp437NameToHost(text, HostCharset::kUtf8);
}

std::string QuotedText(std::string_view text) {
  return "\"" + Cp437ToShownText(text) + "\"";
}

}  // namespace ql

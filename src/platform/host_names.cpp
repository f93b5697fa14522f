#include "platform/host_names.hpp"

#include <cstdint>

#include "platform/cp437.hpp"

namespace ql {

namespace {

constexpr char kStandIn = '?';

// The next UTF-8 character of text at i, advancing i; nothing for a byte that does not start
// a well-formed sequence (i then moves past that byte alone).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<std::uint8_t>(text[i++]);
  if (lead < 0x80)
    return lead;
  int extra = 0;
  char32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    return std::nullopt;
  }
  std::size_t j = i;
  for (int k = 0; k < extra; ++k, ++j) {
    if (j >= text.size() || (static_cast<std::uint8_t>(text[j]) & 0xC0) != 0x80)
      return std::nullopt;
    cp = (cp << 6) | (static_cast<std::uint8_t>(text[j]) & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return std::nullopt;  // overlong, out of range or a surrogate
  i = j;
  return cp;
}

// Code page 437 of one code point: ASCII as itself, others looked up.
std::optional<char> Cp437Of(char32_t cp) {
  if (cp < 0x80)
    return static_cast<char>(cp);
  if (const std::optional<std::uint8_t> byte = UnicodeToCp437(cp))
    return static_cast<char>(*byte);
  return std::nullopt;
}

}  // namespace

std::string Cp437NameToHost(std::string_view name) {
  std::string host;
  for (const char c : name) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80)
      host += c;  // ASCII, the control range included, is its own host byte
    else
      AppendUtf8(host, Cp437ToUnicode()[byte]);
  }
  return host;
}

std::string HostNameToCp437(std::string_view hostName) {
  std::string shown;
  for (std::size_t i = 0; i < hostName.size();) {
    const std::optional<char32_t> cp = NextCodePoint(hostName, i);
    const std::optional<char> byte = cp ? Cp437Of(*cp) : std::nullopt;
    shown += byte.value_or(kStandIn);
  }
  return shown;
}

std::optional<std::string> ArgumentNameToCp437(std::string_view argument) {
  std::string name;
  for (std::size_t i = 0; i < argument.size();) {
    const std::optional<char32_t> cp = NextCodePoint(argument, i);
    if (!cp)
      return std::nullopt;
    name += Cp437Of(*cp).value_or(kStandIn);
  }
  return name;
}

}  // namespace ql

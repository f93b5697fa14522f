#include "platform/host_names.hpp"

#include <cctype>
#include <cstdint>
#include <cstdlib>

#include "platform/cp437.hpp"

namespace ql {

namespace {

constexpr char kStandIn = '?';
constexpr char32_t kLatin1Last = 0xFF;

// The next character of a host name at i, advancing i; nothing for a malformed byte.
std::optional<char32_t> NextCharacter(std::string_view text, std::size_t& i, HostCharset charset) {
  if (charset == HostCharset::kLatin1)
    return static_cast<std::uint8_t>(text[i++]);  // every byte is a character
  const Utf8Char c = DecodeUtf8(text, i);
  i += c.size;
  // A malformed byte decodes as U+FFFD on its own; the real U+FFFD takes three bytes.
  if (c.size == 1 && c.ch == 0xFFFD)
    return std::nullopt;
  return c.ch;
}

// Code page 437 of one code point: ASCII as itself, others looked up.
std::optional<char> Cp437Of(char32_t cp) {
  if (cp < 0x80)
    return static_cast<char>(cp);
  if (const std::optional<std::uint8_t> byte = UnicodeToCp437(cp))
    return static_cast<char>(*byte);
  return std::nullopt;
}

bool NonEmpty(const char* s) {
  return s != nullptr && *s != '\0';
}

bool ContainsUtf8(std::string_view s) {
  std::string lower;
  for (char c : s)
    lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

}  // namespace

bool LocaleIsUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
  for (const char* v : {lcAll, lcCtype, lang}) {
    if (NonEmpty(v))
      return ContainsUtf8(v);
  }
  return false;
}

HostCharset LocaleCharset() {
  return LocaleIsUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"))
             ? HostCharset::kUtf8
             : HostCharset::kLatin1;
}

std::string Cp437NameToHost(std::string_view name, HostCharset charset) {
  std::string host;
  for (const char c : name) {
    const auto byte = static_cast<std::uint8_t>(c);
    const char32_t cp = Cp437ToUnicode()[byte];
    if (byte < 0x80)
      host += c;  // ASCII, the control range included, is its own host byte
    else if (charset == HostCharset::kUtf8)
      AppendUtf8(host, cp);
    else
      host += cp <= kLatin1Last ? static_cast<char>(cp) : kStandIn;
  }
  return host;
}

std::string HostNameToCp437(std::string_view hostName, HostCharset charset) {
  std::string shown;
  for (std::size_t i = 0; i < hostName.size();) {
    const std::optional<char32_t> cp = NextCharacter(hostName, i, charset);
    const std::optional<char> byte = cp ? Cp437Of(*cp) : std::nullopt;
    shown += byte.value_or(kStandIn);
  }
  return shown;
}

std::optional<std::string> ArgumentNameToCp437(std::string_view argument, HostCharset charset) {
  std::string name;
  for (std::size_t i = 0; i < argument.size();) {
    const std::optional<char32_t> cp = NextCharacter(argument, i, charset);
    if (!cp)
      return std::nullopt;
    name += Cp437Of(*cp).value_or(kStandIn);
  }
  return name;
}

std::string_view FirstHostCharacters(std::string_view hostName, std::size_t count,
                                     HostCharset charset) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < count && i < hostName.size(); ++n)
    (void)NextCharacter(hostName, i, charset);
  return hostName.substr(0, i);
}

}  // namespace ql

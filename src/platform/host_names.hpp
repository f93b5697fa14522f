#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ql {

// Names cross between the player, whose every text is code page 437, and the host, whose
// names are bytes in the user's locale (UTF-8 as a rule). Each crosses once, where it meets
// the file system or is shown.

// How the host spells names. UTF-8 when the locale names it (the first set of LC_ALL,
// LC_CTYPE and LANG, as the terminal decides); in any other locale (C, POSIX, a Latin-1
// locale) every byte is one character of ISO 8859-1, as the keyboard reads such a locale.
enum class HostCharset { kUtf8, kLatin1 };
// True when the locale variables (the first one set of LC_ALL, LC_CTYPE, LANG) name UTF-8.
bool LocaleIsUtf8(const char* lcAll, const char* lcCtype, const char* lang);
HostCharset LocaleCharset();

// The host bytes of a name the player holds. A character the host's character set lacks
// (only in a Latin-1 locale: a line-drawing or Greek character) becomes '?'.
std::string Cp437NameToHost(std::string_view name, HostCharset charset = LocaleCharset());
// A host name as the player shows it: each character by its code-page-437 byte, a stand-in
// where the code page has none. The host bytes stay with whoever lists the entry, so the
// shown name need not map back.
std::string HostNameToCp437(std::string_view hostName, HostCharset charset = LocaleCharset());
// A name given on the command line, in code page 437 (a stand-in for a character the code
// page lacks); nothing when its bytes are not valid in the locale (such a name is refused
// rather than guessed).
std::optional<std::string> ArgumentNameToCp437(std::string_view argument,
                                               HostCharset charset = LocaleCharset());
// The bytes of the first count characters of a host name (a malformed byte counts as one).
std::string_view FirstHostCharacters(std::string_view hostName, std::size_t count,
                                     HostCharset charset = LocaleCharset());

}  // namespace ql

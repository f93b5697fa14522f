#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ql {

// Names cross between the player, whose every text is code page 437, and the host, whose
// names are bytes in the user's locale (UTF-8 as a rule). Each crosses once, where it meets
// the file system or is shown.

// The host bytes of a name the player holds.
std::string Cp437NameToHost(std::string_view name);
// A host name as the player shows it: each character by its code-page-437 byte, a stand-in
// where the code page has none. The host bytes stay with whoever lists the entry, so the
// shown name need not map back.
std::string HostNameToCp437(std::string_view hostName);
// A name given on the command line, in code page 437; nothing when its bytes are not valid
// in the locale (such a name is refused rather than guessed).
std::optional<std::string> ArgumentNameToCp437(std::string_view argument);

}  // namespace ql

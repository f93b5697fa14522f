#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ql {

// The DOS attribute bits of a directory entry.
namespace attr {
inline constexpr std::uint8_t kReadOnly = 0x01;
inline constexpr std::uint8_t kHidden = 0x02;
inline constexpr std::uint8_t kSystem = 0x04;
inline constexpr std::uint8_t kDirectory = 0x10;
inline constexpr std::uint8_t kArchive = 0x20;
}  // namespace attr

// One entry of a host directory as DOS would have listed it: directory bit from the file
// type, read-only when the user cannot write it, hidden when the name starts with ".", archive
// for regular files, the modification time as a DOS packed date-time.
struct HostDirEntry {
  std::string name;  // the host bytes, in full
  std::int64_t size = 0;
  std::uint32_t time = 0;
  std::uint8_t attributes = 0;
};

// The current directory with a trailing "/"; nothing when it cannot be found (it was removed,
// or it is out of reach).
std::optional<std::string> CurrentDirectory();

// Gives every entry of the directory, "." and ".." included, in the order the host reads them.
// A link is listed as what it points to; a dangling one as itself. An entry that vanishes
// while it is read is left out. False when the directory cannot be opened.
bool ReadHostDirectory(const std::string& directory,
                       const std::function<void(const HostDirEntry&)>& visit);

}  // namespace ql

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/run_time_error.hpp"

namespace ql {

// Files named the DOS way, on the one host file system. A name may use "\" or "/" and start
// with a drive ("C:"), which means the current directory. Look-ups are case-insensitive as on
// DOS (the letters A to Z only): when the exact name does not exist, an entry that differs only
// in case is used; new files take the case they are given. A name the player holds is code
// page 437 and becomes the host's bytes here, once. Failures throw RunTimeError with the DOS
// code.

// The run-time error code of a host error number. Read and write failures differ: EIO is 161
// on read and 160 on write, and an unknown failure is 100 or 101.
int RunTimeCodeFromErrno(int error, bool writing);
[[noreturn]] void ThrowFileError(int error, bool writing);

// A name whose bytes are already the host's (a command-line argument, a listed entry), given
// the DOS way: separators, drive and case are mapped as for any name, its bytes are kept. So a
// host name with a character code page 437 lacks still opens its file.
struct HostName {
  std::string_view bytes;
};

// The host path of a DOS name: its bytes in the host's character set, separators and drive
// mapped, each part matched by case.
std::string HostPath(std::string_view dosName);
std::string HostPath(HostName name);
// The host path of a plain DOS name (no directory) matched by case in a host directory that
// is used exactly as given.
std::string HostPathIn(const std::string& directory, std::string_view dosName);

// True for any kind of entry under the name.
bool FileExists(std::string_view dosName);
bool FileExists(HostName name);

// A file the player will not touch: "Access denied". Whoever refuses it can keep what was to be
// written elsewhere before the run ends with the error.
class RefusedFile : public RunTimeError {
 public:
  RefusedFile() : RunTimeError(kAccessDenied) {}
  static constexpr int kAccessDenied = 5;
};

// A symbolic link at a file that is written is followed only when it belongs to the user running
// the program or to root, as the kernel's protected-symlinks rule does in sticky directories:
// in a shared class directory another user could otherwise aim the writes at a file of ours.
// Another's link is refused with this error.
class RefusedLink : public RefusedFile {};

// Files are read and appended to only when they are regular files. A FIFO would hold the
// player until someone writes to it or reads from it (in a shared class directory anyone can
// make one), and a device gives or takes what it likes for as long as it likes. Such a file is
// refused with this error, at once, without waiting on it. A directory is refused as before,
// with the error of its host error.
class NotRegularFile : public RefusedFile {};

// The path that writing to path reaches: path itself, or the end of the chain of links at its
// last part, each of which must be trusted (RefusedLink otherwise). A relative link is taken
// from the link's own directory. A link that dangles gives the path it names.
std::string ResolveTrustedLinks(const std::string& path);
// The directory part of a host path, up to and with its last "/"; empty when it has none.
std::string DirectoryPart(const std::string& path);
// open(2) of path with these flags, following links at its last part only as the rule above
// allows: the descriptor, or -1 with errno set. Throws RefusedLink for another's link.
int OpenFollowingTrustedLinks(const std::string& path, int flags, unsigned mode);

// What is at a name before it is written, for a caller that replaces only a file of its own
// kind. Links are followed as ReplaceFile follows them (another's is refused with
// RefusedLink), nothing but a regular file is opened, and at most `limit` bytes are read.
struct EntryAtName {
  enum class Kind : std::uint8_t { None, RegularFile, Other };
  Kind kind = Kind::None;
  std::uint64_t size = 0;
  std::string head;  // the first bytes of a regular file
};
EntryAtName LookAtName(std::string_view dosName, std::size_t limit);

// Makes the file hold exactly these bytes, replacing any earlier one. The bytes go to a new
// file in the same directory, which is then renamed over the name: a failed write leaves the
// old file (or none), never part of a new one. Both the new file and the directory reach the
// disk before it returns, and a terminating signal never leaves the new file behind. A link at
// the name is followed as the rule above allows, and its target replaced. Only a regular file
// is renamed over: a character device is written into, as DOS wrote to NUL (so /dev/null stays
// a device), and anything else (a FIFO, a socket, a block device) is refused with
// NotRegularFile.
void ReplaceFile(std::string_view dosName, std::string_view bytes);
// The same at a host path used exactly as given: no drive, separator or case mapping.
void ReplaceHostFile(const std::string& path, std::string_view bytes);

// The host path of the running program's own file; empty when it cannot be found.
std::string OwnExecutablePath();

}  // namespace ql

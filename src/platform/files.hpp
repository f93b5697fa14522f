#pragma once

#include <string>
#include <string_view>

namespace ql {

// Files named the DOS way, on the one host file system. A name may use "\" or "/" and start
// with a drive ("C:"), which means the current directory. Look-ups are case-insensitive as on
// DOS: when the exact name does not exist, an entry that differs only in case is used; new
// files take the case they are given. Failures throw RunTimeError with the DOS code.

// The run-time error code of a host error number. Read and write failures differ: EIO is 161
// on read and 160 on write, and an unknown failure is 100 or 101.
int RunTimeCodeFromErrno(int error, bool writing);
[[noreturn]] void ThrowFileError(int error, bool writing);

// The host path of a DOS name: separators and drive mapped, each part matched by case.
std::string HostPath(std::string_view dosName);

// True for any kind of entry under the name.
bool FileExists(std::string_view dosName);

// Makes the file hold exactly these bytes, replacing any earlier one. The bytes go to a new
// file in the same directory, which is then renamed over the name: a failed write leaves the
// old file (or none), never part of a new one.
void ReplaceFile(std::string_view dosName, std::string_view bytes);

}  // namespace ql

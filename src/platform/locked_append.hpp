#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ql {

// Appending to files that many players share, each a separate program, perhaps on other
// machines writing to one directory. Paths are host paths (HostPath of files.hpp turns a DOS
// name into one); failures throw RunTimeError with the DOS code.

// Creates an empty file under the name only when no entry of that name exists yet, in one step,
// so of two players claiming the same name exactly one gets it. False when the name exists.
bool CreateExclusive(const std::string& path);

// What an append may reach besides a regular file.
enum class AppendTarget : std::uint8_t {
  // Nothing: a results file that is a FIFO or a device is refused with NotRegularFile, so a
  // record is never lost in one or left waiting on it.
  RegularFile,
  // A device, or a FIFO that a program reads (a report file named by the user, such as
  // /dev/usb/lp0). A FIFO without a reader fails at once instead of waiting for one.
  AnyFile,
};

// Appends the bytes to the file, creating it when missing. The bytes go in while the file is
// locked against every other appender, in one piece: records of two players never interleave.
// A write that fails part way (a full disk) cuts the file back to its length before, so what
// it held stays exactly as it was. A link at the name is followed only when it is trusted
// (files.hpp); another's link is refused with RefusedLink.
void AppendLocked(const std::string& path, std::string_view bytes,
                  AppendTarget target = AppendTarget::RegularFile);

// Removes the file when it is empty (a claimed name whose record could not be written).
void RemoveIfEmpty(const std::string& path);

}  // namespace ql

#pragma once

#include <string>

#include "platform/descriptor.hpp"

namespace ql {

// The current directory, held open so that it can be made current again after a child program
// moved elsewhere, however long its path and even if it was renamed meanwhile.
class DirectoryKeeper {
 public:
  DirectoryKeeper();  // remembers the current directory
  DirectoryKeeper(const DirectoryKeeper&) = delete;
  DirectoryKeeper& operator=(const DirectoryKeeper&) = delete;
  // Makes the remembered directory current again; a failure is the run-time error of its host
  // error, as DOS reported a directory that cannot be changed back to.
  void Restore() const;

 private:
  Descriptor fd_;
  int error_;  // why the directory could not be held, or 0
};

// Makes the host directory current; empty when it is, else why not (the system's words).
std::string ChangeDirectory(const std::string& path);

// Where the player keeps its temporary files: TMPDIR when set, else /tmp. No trailing "/".
std::string TemporaryDirectory();

// True for any kind of entry at the host path (a dangling link included).
bool HostEntryExists(const std::string& path);

}  // namespace ql

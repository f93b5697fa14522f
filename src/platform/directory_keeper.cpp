/*
 * Holds a directory as a descriptor, so returning to it needs no path, and offers small helpers
 * for changing directory and probing host paths.
 */
#include "platform/directory_keeper.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/file_system.hpp"

namespace ql {

// A failed open does not throw here; its errno is kept for Restore to report.
DirectoryKeeper::DirectoryKeeper()
    : fd_(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)), error_(fd_.get() < 0 ? errno : 0) {}

void DirectoryKeeper::Restore() const {
  if (fd_.get() < 0)
    ThrowFileError(error_, false);
  if (fchdir(fd_.get()) != 0)
    ThrowFileError(errno, false);
}

std::string ChangeDirectory(const std::string& path) {
  if (chdir(path.c_str()) == 0)
    return {};
  return std::strerror(errno);
}

std::string TemporaryDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  // Stopping at one character keeps "/" itself, while "/var/tmp//" becomes "/var/tmp".
  while (dir.size() > 1 && dir.back() == '/')
    dir.pop_back();
  return dir;
}

bool HostEntryExists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace ql

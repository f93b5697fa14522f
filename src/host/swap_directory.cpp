#include "host/swap_directory.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "platform/signal_cleanup.hpp"

namespace ql {
namespace {

// The names a swapped run may give its file, and nothing else is ever removed.
constexpr const char* kSwapNames[] = {"~zqtemp.001", "~zqtemp.002", "~zqtemp.003",
                                      "~zqtemp.004", "~zqtemp.005", "~zqtemp.006",
                                      "~zqtemp.007", "~zqtemp.008", "~zqtemp.009"};

void RemoveSwapFiles(int fd) {
  for (const char* name : kSwapNames)
    unlinkat(fd, name, 0);
}

// The directory at fd is ours and no living player holds it: a directory of our own (not a
// link, not another user's), whose lock can be had.
bool OwnAndFree(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         flock(fd, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace

SwapDirectory::SwapDirectory(std::string parent) : parent_(std::move(parent)) {}

SwapDirectory::~SwapDirectory() {
  if (fd_ < 0)
    return;
  RemoveSignalCleanup(signalCleanup_);
  Remove(this);
  close(fd_);
}

std::string SwapDirectory::Path() {
  if (fd_ < 0 && !Make())
    return {};
  return path_;
}

bool SwapDirectory::Make() {
  ReclaimLeftOvers(parent_);
  const std::string pattern = parent_ + "/" + kPrefix + "XXXXXX";
  if (pattern.size() >= sizeof path_)
    return false;
  // A few tries: a player reclaiming left-overs at the same moment may remove a directory
  // between its making and its locking; the lock held, it stays.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::memcpy(path_, pattern.c_str(), pattern.size() + 1);
    if (mkdtemp(path_) == nullptr)  // mode 0700
      break;
    const int fd = open(path_, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &info) == 0 &&
        info.st_nlink > 0) {
      fd_ = fd;
      signalCleanup_ = AddSignalCleanup([](int, void* self) { Remove(self); }, this);
      return true;
    }
    if (fd >= 0)
      close(fd);
    rmdir(path_);
  }
  path_[0] = '\0';
  return false;
}

void SwapDirectory::Remove(void* self) {
  const auto* directory = static_cast<const SwapDirectory*>(self);
  RemoveSwapFiles(directory->fd_);
  rmdir(directory->path_);
}

void SwapDirectory::ReclaimLeftOvers(const std::string& parent) {
  DIR* listing = opendir(parent.c_str());
  if (listing == nullptr)
    return;
  const int parentFd = dirfd(listing);
  while (const dirent* entry = readdir(listing)) {
    if (!std::string_view(entry->d_name).starts_with(kPrefix))
      continue;
    const int fd = openat(parentFd, entry->d_name,
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
      continue;
    if (OwnAndFree(fd)) {
      RemoveSwapFiles(fd);
      unlinkat(parentFd, entry->d_name, AT_REMOVEDIR);  // only when nothing else is in it
    }
    close(fd);  // and with it the lock
  }
  closedir(listing);
}

}  // namespace ql

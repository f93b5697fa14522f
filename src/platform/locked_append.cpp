#include "platform/locked_append.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/descriptor.hpp"
#include "platform/file_system.hpp"

namespace ql {

namespace {

// Waits for an exclusive lock on the whole file. Open-file-description locks exclude other
// descriptors in the same process as well as other processes, and reach other machines on
// network file systems; where they are missing, flock does the same on one machine.
void LockWhole(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  int result;
  do {
    result = ::fcntl(fd, F_OFD_SETLKW, &lock);
  } while (result != 0 && errno == EINTR);
  if (result == 0)
    return;
  if (errno != EINVAL)
    ThrowFileError(errno, true);
  do {
    result = ::flock(fd, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  if (result != 0)
    ThrowFileError(errno, true);
}

}  // namespace

bool CreateExclusive(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST)
      return false;
    ThrowFileError(errno, true);
  }
  Descriptor file(fd);
  if (!file.Close())
    ThrowFileError(errno, true);
  return true;
}

void AppendLocked(const std::string& path, std::string_view bytes, AppendTarget target) {
  // Opened without waiting: a FIFO would otherwise hold the player until someone reads it.
  Descriptor file(OpenFollowingTrustedLinks(
      path, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
  // A FIFO without a reader, or a socket, cannot be opened for writing at all.
  if (file.get() < 0 && errno == ENXIO && target == AppendTarget::RegularFile)
    throw NotRegularFile();
  if (file.get() < 0)
    ThrowFileError(errno, true);
  struct stat before {};
  if (::fstat(file.get(), &before) != 0)
    ThrowFileError(errno, true);
  const bool regular = S_ISREG(before.st_mode);
  if (!regular && target == AppendTarget::RegularFile)
    throw NotRegularFile();
  // Written to as any file is once it is open.
  if (const int flags = ::fcntl(file.get(), F_GETFL); flags >= 0)
    ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
  LockWhole(file.get());
  // The length is read again under the lock: another player may have appended meanwhile.
  if (::fstat(file.get(), &before) != 0)
    ThrowFileError(errno, true);

  int error = WriteAll(file.get(), bytes);
  // Reach the disk while the lock is held: a network file system reports a full disk only
  // when the data is flushed, and then the file can still be cut back. Devices and pipes
  // cannot be synced and need not be.
  if (error == 0 && regular && ::fdatasync(file.get()) != 0 && errno != EINVAL)
    error = errno;
  if (error != 0) {
    if (regular)
      (void)::ftruncate(file.get(), before.st_size);
    ThrowFileError(error, true);
  }
  if (!file.Close())
    ThrowFileError(errno, true);
}

void RemoveIfEmpty(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0)
    ::unlink(path.c_str());
}

}  // namespace ql

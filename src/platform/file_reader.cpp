/*
 * Reads regular files through a descriptor and a position kept in the object. Both constructors
 * map the name to a host path and go through Open, which checks the file type before and after
 * opening. ReadSome does the reading and ReadExact adds the demand for a full buffer; failures
 * leave as exceptions.
 */
#include "platform/file_reader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <string>
#include <utility>

#include "platform/file_system.hpp"
#include "platform/run_time_error.hpp"

namespace ql {

namespace {
constexpr int kShortRead = 100;

void RefuseUnlessRegular(const struct stat& info) {
  // Linux opens a directory for reading; DOS refuses it.
  if (S_ISDIR(info.st_mode))
    ThrowFileError(EISDIR, false);
  if (!S_ISREG(info.st_mode))
    throw NotRegularFile();
}

}  // namespace

FileReader::FileReader(std::string_view dosName) {
  Open(HostPath(dosName));
}

FileReader::FileReader(HostName name) {
  Open(HostPath(name));
}

void FileReader::Open(const std::string& path) {
  if (path.empty())
    throw RunTimeError(RunTimeCodeFromErrno(ENOENT, false));
  // Looked at before it is opened: opening a device may already do something (a tape
  // rewinds), and opening a FIFO waits for a writer.
  struct stat info {};
  // A failed stat is passed over, because the open below meets the same trouble and reports its
  // errno.
  if (::stat(path.c_str(), &info) == 0)
    RefuseUnlessRegular(info);
  // O_NONBLOCK keeps the open from waiting if a FIFO took the name after the check.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0)
    ThrowFileError(errno, false);
  // And again once open: another entry may have taken the name in between.
  try {
    if (::fstat(fd_, &info) != 0)
      ThrowFileError(errno, false);
    RefuseUnlessRegular(info);
  } catch (...) {
    ::close(fd_);
    // Open runs inside a constructor, whose destructor is not called when it throws, so the
    // descriptor is released here.
    fd_ = -1;
    throw;
  }
}

FileReader::~FileReader() {
  if (fd_ >= 0)
    ::close(fd_);
}

// The source is left with -1, so its destructor closes nothing and its later reads fail with
// EBADF.
FileReader::FileReader(FileReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), position_(other.position_) {}

FileReader& FileReader::operator=(FileReader&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    position_ = other.position_;
  }
  return *this;
}

std::uint64_t FileReader::Size() const {
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0)
    ThrowFileError(fd_ < 0 ? EBADF : errno, false);
  return static_cast<std::uint64_t>(info.st_size);
}

void FileReader::Seek(std::uint64_t offset) {
  if (fd_ < 0)
    ThrowFileError(EBADF, false);
  position_ = offset;
}

std::size_t FileReader::ReadSome(std::span<std::uint8_t> buffer) {
  if (fd_ < 0)
    ThrowFileError(EBADF, false);
  std::size_t done = 0;
  while (done < buffer.size()) {
    // A larger offset would not fit off_t in the cast below, so it counts as past the end.
    if (position_ > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
      break;
    const ssize_t n =
        ::pread(fd_, buffer.data() + done, buffer.size() - done, static_cast<off_t>(position_));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      ThrowFileError(errno, false);
    // Zero is the end of the file: with 10 bytes, position 6 and a buffer of 8, one pass gives 4,
    // the next 0, and 4 is returned.
    if (n == 0)
      break;
    done += static_cast<std::size_t>(n);
    position_ += static_cast<std::uint64_t>(n);
  }
  return done;
}

// On a short read the bytes found are already in the buffer and the position has moved past them
// when this throws.
void FileReader::ReadExact(std::span<std::uint8_t> buffer) {
  if (ReadSome(buffer) != buffer.size())
    throw RunTimeError(kShortRead);
}

}  // namespace ql

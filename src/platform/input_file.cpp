/*
 * Opens a host path, notes its kind and size once, and reads it forward through a descriptor the
 * object owns. ReadAll is built on Read, so both move the same file position. A failure returns
 * nothing and puts the errno value in error, which success leaves untouched.
 */
#include "platform/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace ql {

std::optional<InputFile> InputFile::Open(const std::string& hostPath, int& error) {
  // Non-blocking only for the open itself, which would otherwise wait for a FIFO's writer; the
  // reads wait as they do on any pipe. A terminal named as input must not become ours.
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return std::nullopt;
  }
  struct stat info {};
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &info) != 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    // Saved before close, which may change errno.
    error = errno;
    ::close(fd);
    return std::nullopt;
  }
  const Kind kind = S_ISREG(info.st_mode)   ? Kind::kRegular
                    : S_ISDIR(info.st_mode) ? Kind::kDirectory
                                            : Kind::kOther;
  return InputFile(fd, kind, kind == Kind::kRegular ? static_cast<std::uint64_t>(info.st_size) : 0);
}

// The source is left with -1, so its destructor closes nothing and the descriptor is closed once.
InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), kind_(other.kind_), size_(other.size_) {}

InputFile::~InputFile() {
  if (fd_ >= 0)
    ::close(fd_);
}

std::optional<std::size_t> InputFile::Read(std::span<char> buffer, int& error) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n >= 0)
      return static_cast<std::size_t>(n);
    // A read interrupted by a signal before any data arrived is tried again.
    if (errno != EINTR) {
      error = errno;
      return std::nullopt;
    }
  }
}

std::optional<std::string> InputFile::ReadAll(std::size_t cap, int& error) {
  if (size_ > cap) {
    error = EFBIG;
    return std::nullopt;
  }
  std::string bytes;
  std::vector<char> chunk(64 * 1024);
  for (;;) {
    const std::optional<std::size_t> n = Read(chunk, error);
    if (!n)
      return std::nullopt;
    if (*n == 0)
      return bytes;
    // bytes never outgrows cap, so the subtraction cannot wrap: with cap 10 and 8 held, 2 more fit
    // and 3 are refused.
    if (*n > cap - bytes.size()) {
      error = EFBIG;
      return std::nullopt;
    }
    bytes.append(chunk.data(), *n);
  }
}

}  // namespace ql

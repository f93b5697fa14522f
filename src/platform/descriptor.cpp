/*
 * Closes descriptors and pushes a whole buffer through write(2), resuming after partial or
 * interrupted writes.
 */
#include "platform/descriptor.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace ql {

Descriptor::~Descriptor() {
  if (fd_ >= 0)
    ::close(fd_);
}

bool Descriptor::Close() {
  const int result = ::close(fd_);
  // Cleared even when close fails: Linux has usually freed the number by then, and the destructor
  // must not close a reused one.
  fd_ = -1;
  return result == 0;
}

int WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return errno;
    if (n == 0)
      return ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace ql

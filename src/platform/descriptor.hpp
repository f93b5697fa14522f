#pragma once

#include <string_view>

namespace ql {

// An open file descriptor of the file helpers, closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor();
  int get() const { return fd_; }
  // Closes now; false (errno set) when the file system reports a late write failure.
  bool Close();

 private:
  int fd_;
};

// Writes all bytes; the error number of the failure, or 0. A write that takes nothing is a
// full disk (ENOSPC).
int WriteAll(int fd, std::string_view bytes);

}  // namespace ql

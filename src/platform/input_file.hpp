#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ql {

// A file read once from its start to its end, whatever it is: a regular file, a pipe (a FIFO,
// a shell's <(...)) or a device. Opening never waits: a FIFO that no program writes to yet
// reads as empty instead of holding the reader until one does. Closed when it goes out of
// scope.
class InputFile {
 public:
  enum class Kind { kRegular, kDirectory, kOther };

  // The file open for reading; nothing, with error set to the host's error number, when it
  // cannot be.
  static std::optional<InputFile> Open(const std::string& hostPath, int& error);

  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&&) = delete;
  ~InputFile();

  Kind FileKind() const { return kind_; }
  // The size of a regular file when it was opened; 0 for any other.
  std::uint64_t Size() const { return size_; }
  // Up to buffer.size() bytes; 0 at the end; nothing, with error set, on a failure.
  std::optional<std::size_t> Read(std::span<char> buffer, int& error);
  // The rest of the file when it holds at most cap bytes. A regular file larger than that is
  // refused before a byte is read, a stream (a pipe, /dev/zero) once it has given more; both
  // with error EFBIG.
  std::optional<std::string> ReadAll(std::size_t cap, int& error);

 private:
  InputFile(int fd, Kind kind, std::uint64_t size) : fd_(fd), kind_(kind), size_(size) {}

  int fd_;
  Kind kind_;
  std::uint64_t size_;
};

}  // namespace ql

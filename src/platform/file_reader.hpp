#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_system.hpp"

namespace ql {

// A regular file opened for reading bytes, under a DOS or host name (see files.hpp), closed when
// it goes out of scope. Every failure throws RunTimeError with the DOS code: a missing file 2, a
// directory or an unreadable file 5, a read that comes up short 100; anything but a regular file
// or a directory (a FIFO, a device) is refused at once with NotRegularFile (5).
class FileReader {
 public:
  explicit FileReader(std::string_view dosName);
  explicit FileReader(HostName name);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  FileReader(FileReader&& other) noexcept;
  FileReader& operator=(FileReader&& other) noexcept;

  std::uint64_t Size() const;
  std::uint64_t Position() const { return position_; }
  // Moves to a byte offset; a later read beyond the end comes up short.
  void Seek(std::uint64_t offset);
  // Fills the whole buffer from the current position.
  void ReadExact(std::span<std::uint8_t> buffer);
  // Reads what there is, up to the buffer's size; the count read (0 at the end).
  std::size_t ReadSome(std::span<std::uint8_t> buffer);

 private:
  void Open(const std::string& path);

  int fd_ = -1;
  std::uint64_t position_ = 0;
};

}  // namespace ql

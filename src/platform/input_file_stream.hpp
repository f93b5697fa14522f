#pragma once

#include <array>
#include <cerrno>
#include <ios>
#include <optional>
#include <streambuf>

#include "platform/input_file.hpp"

namespace ql {

// An InputFile as the stream buffer of a reader that takes an istream (quorlin's readers; the
// player reads no stream). A failure to read throws std::ios_base::failure with errno set to
// its error, which an istream's reads turn into the stream's bad state.
class InputFileBuffer : public std::streambuf {
 public:
  explicit InputFileBuffer(InputFile& file) : file_(file) {}

 protected:
  int_type underflow() override {
    int error = 0;
    const std::optional<std::size_t> n = file_.Read(block_, error);
    if (!n) {
      errno = error;
      throw std::ios_base::failure("the file could not be read");
    }
    if (*n == 0)
      return traits_type::eof();
    setg(block_.data(), block_.data(), block_.data() + *n);
    return traits_type::to_int_type(block_.front());
  }

 private:
  InputFile& file_;
  std::array<char, 64 * 1024> block_{};
};

}  // namespace ql

/*
 * Gives a test its own working directory, where relative paths land, and whole-file binary reading
 * and writing.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_directory.hpp"

namespace ql::testing_support {

// A fresh directory, the current directory while it lives.
class ScratchDir : public TempDirectory {
 public:
  explicit ScratchDir(const std::string& tag) : TempDirectory("ql_" + tag) {}
};

inline std::string ReadFile(const std::filesystem::path& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  // The temporary stream closes here, so a following read sees the bytes.
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace ql::testing_support

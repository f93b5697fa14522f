#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <string_view>

namespace ql::testing_support {

// A fresh directory that is the current directory while the object lives; its name starts
// with the tag.
class TempDirectory {
 public:
  explicit TempDirectory(std::string_view tag = "qltest")
      : previous_(std::filesystem::current_path()) {
    std::random_device random;
    do {
      path_ = std::filesystem::temp_directory_path() /
              (std::string(tag) + "-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
    std::filesystem::current_path(path_);
  }
  ~TempDirectory() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // How many entries it holds, to show that nothing was left behind.
  std::size_t EntryCount() const {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path_))
      ++count;
    return count;
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace ql::testing_support

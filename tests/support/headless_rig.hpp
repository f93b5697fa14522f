#pragma once

#include <filesystem>
#include <random>
#include <string>

#include "platform/headless.hpp"
#include "platform/toolkit.hpp"

namespace ql::testing {

// A toolkit on the headless backend: scripted input, virtual time, recorded tones.
struct HeadlessRig {
  explicit HeadlessRig(bool colour = true, bool mouse = true)
      : display(clock, colour, mouse), speaker(clock), tk(display, clock, speaker) {}

  // The attribute of a cell of the last presented frame.
  std::uint8_t AttrAt(int col, int row) const { return display.LastFrame().At(col, row).attr; }
  std::uint8_t CharAt(int col, int row) const { return display.LastFrame().At(col, row).ch; }
  // Text of the last presented frame from col, count characters.
  std::string TextAt(int col, int row, std::size_t count) const {
    return display.RowText(row).substr(static_cast<std::size_t>(col - 1), count);
  }

  VirtualClock clock;
  HeadlessDisplay display;
  RecordingSpeaker speaker;
  Toolkit tk;
};

// A fresh directory that is the current directory while the object lives.
class TempDirectory {
 public:
  TempDirectory() : previous_(std::filesystem::current_path()) {
    std::random_device random;
    do {
      path_ = std::filesystem::temp_directory_path() / ("qltest-" + std::to_string(random()));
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

}  // namespace ql::testing

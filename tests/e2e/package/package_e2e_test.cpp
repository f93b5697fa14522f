// The player as the Debian package installs it: the demo it ships plays, with a valid seal.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_directory.hpp"
#include "terminal/pty_terminal.hpp"

namespace ql {
namespace {

constexpr int kTimeoutMs = 20000;

TEST(PackageE2E, TheInstalledPlayerPlaysTheInstalledDemo) {
  const std::filesystem::path root = QL_PACKAGE_ROOT;
  testing_support::TempDirectory dir;
  std::filesystem::copy_file(root / "usr/share/qlplay/examples/DEMO.QLT", "DEMO.QLT");
  PtyTerminal term({(root / "usr/bin/qlplay").string(), "DEMO"}, PtyTerminal::Options{});
  ASSERT_TRUE(term.WaitForText("Welcome to the demo test of qlplay.", kTimeoutMs))
      << term.ScreenText();
  EXPECT_EQ(term.ScreenText().find("virus"), std::string::npos);
  EXPECT_TRUE(term.WaitForText("The Solar System - a qlplay demo", kTimeoutMs));
}

}  // namespace
}  // namespace ql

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

// The companion programs a test's utilities start are in the player's program directory, and
// the files the demo's slide show and quotation open are beside the demo.
TEST(PackageE2E, TheCompanionsAreInstalledInThePlayersProgramDirectory) {
  const std::filesystem::path root = QL_PACKAGE_ROOT;
  for (const char* name : {"zqcalc", "zqcalend", "zqnotes", "zqquote", "zqshow"}) {
    const std::filesystem::path program = root / QL_PROGRAMDIR / name;
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    PtyTerminal term({program.string(), "--version"}, PtyTerminal::Options{});
    EXPECT_EQ(term.WaitExit(kTimeoutMs), 0) << name;
    EXPECT_EQ(term.RowText(1).substr(0, std::string(name).size()), name);
  }
  for (const char* file : {"SLIDES.TXT", "QUOTES.TXT"})
    EXPECT_TRUE(std::filesystem::exists(root / "usr/share/qlplay/examples" / file)) << file;
}

}  // namespace
}  // namespace ql

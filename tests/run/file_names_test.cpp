// Names that are not ASCII, from every way they reach the player: typed in the chooser, given
// on the command line, a taker's name that names the results file, and the test's name as the
// results record and the printed report carry it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "authoring/test_writer.hpp"
#include "errors/run_time_error.hpp"
#include "host/host_printers.hpp"
#include "platform/key_codes.hpp"
#include "run/driver.hpp"
#include "support/headless_rig.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_dir.hpp"

namespace ql {
namespace {

using testing::HeadlessRig;
using testing::TempDirectory;
using testing_support::ReadFile;
using testing_support::WriteFile;

// A test that asks the taker's name and nothing else, then saves and prints the results.
std::string NamedResultsTest() {
  TestImage image;
  image.title = "Names";
  for (TestOption option :
       {TestOption::AllQuestions, TestOption::SaveResults, TestOption::PrintResults})
    image.SetOption(option, true);
  return WriteTestFile(image);
}

// The line of text that starts with the label, without its line end; empty when none does.
std::string LineStarting(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  if (at == std::string::npos)
    return {};
  return text.substr(at, text.find_first_of("\r\n", at) - at);
}

// The one entry of the current directory whose name ends so, or empty.
std::string EntryEnding(const std::string& extension) {
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (const std::string name = entry.path().filename().string(); name.ends_with(extension))
      return name;
  return {};
}

struct PlayerRun {
  HeadlessRig rig;
  RunContext ctx{rig.tk};
  FilePrinter printer{"./REPORT.TXT"};
  PlayerRun() {
    StartUp(ctx);
    ctx.printer = &printer;
  }
  // The exit code of a handled end, or nullopt after a complete run.
  std::optional<int> Drive(std::string_view argument) {
    try {
      RunDriver(ctx, argument, [] { return true; });
    } catch (const ProgramEnd& end) {
      return end.exitCode;
    }
    return std::nullopt;
  }
  std::string Message() const {
    std::string row = rig.display.RowText(19).substr(1, 78);  // inside the frame
    row.erase(0, row.find_first_not_of(' '));
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
  }
};

struct NameCase {
  const char* what;
  std::string argument;     // the command line's bytes (UTF-8), the test file's name on disk
  std::string typed;        // keys typed in the chooser (code page 437); empty: not typeable
  std::string shown;        // the test name the player holds (code page 437)
  std::string refusal;      // the message when the argument is refused, else empty
  std::string taker;        // the taker's name as typed (code page 437)
  std::string resultsFile;  // the results file's name on disk (UTF-8)
  std::string record;       // the record's file name line (code page 437)
  std::string report;       // the printed report's file name line (UTF-8)
};

// How the test name reaches the player.
enum class Route { kArgument, kTyped, kPicked };
constexpr const char* kRouteNames[] = {"argument", "typed", "picked in the browser"};

TEST(FileNames, EachWayANameComesAndGoesIsConvertedOnce) {
  const testing::ScopedEnv locale("LC_ALL", "C.UTF-8");
  const NameCase cases[] = {
      {"e acute", "caf\u00E9", "caf\x82", "caf\x82", "", "Zo\x89", "ZO\u00EB00.QLD",
       "Filename = CAF\x82.QLT", "Filename = caf\u00E9.QLT"},
      {"the last word of the name", "nop\u00E9", "nop\x82", "nop\x82", "", "Ana\x8Bs No\x89l",
       "NO\u00EBL00.QLD", "Filename = NOP\x82.QLT", "Filename = nop\u00E9.QLT"},
      {"diaeresis, upper case", "Zo\u00EB", "Zo\x89", "Zo\x89", "", "J\x81rgen",
       "J\u00FCRGEN00.QLD", "Filename = ZO\x89.QLT", "Filename = Zo\u00EB.QLT"},
      // z with dot and l with stroke are not in code page 437: shown with a stand-in, still
      // opened by their own bytes; they cannot be typed.
      {"characters code page 437 lacks", "\u017C\u00F3\u0142w", "", "?\xA2?w", "", "M\x81ller",
       "M\u00FCLLER00.QLD", "Filename = ?\xA2?W.QLT", "Filename = ?\u00F3?w.QLT"},
      {"bytes that are not UTF-8", "bad\xFF\xC3", "", "bad??", "Illegal file name bad??", "", "",
       "", ""},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Route route : {Route::kArgument, Route::kTyped, Route::kPicked}) {
      const bool refused = !c.refusal.empty();
      if ((refused && route != Route::kArgument) || (route == Route::kTyped && c.typed.empty()))
        continue;
      SCOPED_TRACE(kRouteNames[static_cast<int>(route)]);
      TempDirectory dir;
      if (c.refusal.empty())
        WriteFile(c.argument + ".QLT", NamedResultsTest());
      PlayerRun run;
      if (route == Route::kTyped)
        run.rig.display.Keys(c.typed + "\r");
      if (route == Route::kPicked)
        run.rig.display.Key(key::kEnter).Key(key::kEnter);  // the browser, its only test
      run.rig.display.Keys(c.taker + "\r");
      if (refused) {
        run.rig.display.Key(key::kEnter);
        EXPECT_EQ(run.Drive(c.argument), 0);
        EXPECT_EQ(run.Message(), c.refusal);
        EXPECT_EQ(dir.EntryCount(), 0u);
        continue;
      }
      EXPECT_EQ(run.Drive(route == Route::kArgument ? c.argument : ""), std::nullopt);
      EXPECT_EQ(run.ctx.testName, c.shown);
      EXPECT_EQ(EntryEnding(".QLD"), c.resultsFile);
      EXPECT_EQ(LineStarting(ReadFile(c.resultsFile), "Filename"), c.record);
      EXPECT_EQ(LineStarting(ReadFile("REPORT.TXT"), "Filename"), c.report);
    }
  }
}

// The directory, drive and extension are dropped by characters, as the shown name has them: a
// drive letter that is not ASCII is still a drive.
TEST(FileNames, TheBaseNameIsTheSameCharactersOnDisk) {
  const testing::ScopedEnv locale("LC_ALL", "C.UTF-8");
  TempDirectory dir;
  WriteFile("n\u00E9.QLT", NamedResultsTest());
  for (const char* argument :
       {"\u00E9:n\u00E9", "\u00E9:\\d\u00EF\\n\u00E9.txt", "./n\u00E9.QLT"}) {
    SCOPED_TRACE(argument);
    PlayerRun run;
    run.rig.display.Keys("Al\r");
    EXPECT_EQ(run.Drive(argument), std::nullopt);
    EXPECT_EQ(run.ctx.testName, "n\x82");
  }
}

}  // namespace
}  // namespace ql

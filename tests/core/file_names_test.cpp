// Names that are not ASCII, from every way they reach the player: typed in the chooser, given
// on the command line, a taker's name that names the results file, and the test's name as the
// results record and the printed report carry it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "authoring/test_writer.hpp"
#include "core/driver.hpp"
#include "errors/run_time_error.hpp"
#include "platform/key_codes.hpp"
#include "platform/printer.hpp"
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
  PlayerRun() { ctx.printer = &printer; }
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

TEST(FileNames, EachWayANameComesAndGoesIsConvertedOnce) {
  const testing::ScopedEnv locale("LC_ALL", "C.UTF-8");
  const NameCase cases[] = {
      {"e acute", "caf\xC3\xA9", "caf\x82", "caf\x82", "", "Zo\x89",
       "ZO\xC3\xAB"
       "00.QLD",
       "Filename = CAF\x82.QLT", "Filename = caf\xC3\xA9.QLT"},
      {"last word of the name", "nop\xC3\xA9", "nop\x82", "nop\x82", "",
       "Ren\x82"
       "e No\x89l",
       "NO\xC3\xABL00.QLD", "Filename = NOP\x82.QLT", "Filename = nop\xC3\xA9.QLT"},
      {"diaeresis, upper case", "Zo\xC3\xAB", "Zo\x89", "Zo\x89", "",
       "\x80"
       "elik",
       "\xC3\x87"
       "ELIK00.QLD",
       "Filename = ZO\x89.QLT", "Filename = Zo\xC3\xAB.QLT"},
      // z with dot and l with stroke are not in code page 437: shown with a stand-in, still
      // opened by their own bytes.
      {"characters code page 437 lacks", "\xC5\xBC\xC3\xB3\xC5\x82w", "", "?\xA2?w", "",
       "J\x81rgen", "J\xC3\xBCRGEN00.QLD", "Filename = ?\xA2?W.QLT", "Filename = ?\xC3\xB3?w.QLT"},
      {"bytes that are not UTF-8", "bad\xFF\xC3", "", "bad??", "Illegal file name bad??", "", "",
       "", ""},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool typed : {false, true}) {
      if (typed && c.typed.empty())
        continue;
      SCOPED_TRACE(typed ? "typed" : "argument");
      TempDirectory dir;
      if (c.refusal.empty())
        WriteFile(c.argument + ".QLT", NamedResultsTest());
      PlayerRun run;
      if (typed)
        run.rig.display.Keys(c.typed + "\r");
      run.rig.display.Keys(c.taker + "\r");
      if (!c.refusal.empty()) {
        run.rig.display.Key(key::kEnter);
        EXPECT_EQ(run.Drive(c.argument), 0);
        EXPECT_EQ(run.Message(), c.refusal);
        EXPECT_EQ(dir.EntryCount(), 0u);
        continue;
      }
      EXPECT_EQ(run.Drive(typed ? "" : c.argument), std::nullopt);
      EXPECT_EQ(run.ctx.testName, c.shown);
      EXPECT_EQ(EntryEnding(".QLD"), c.resultsFile);
      EXPECT_EQ(LineStarting(ReadFile(c.resultsFile), "Filename"), c.record);
      EXPECT_EQ(LineStarting(ReadFile("REPORT.TXT"), "Filename"), c.report);
    }
  }
}

}  // namespace
}  // namespace ql

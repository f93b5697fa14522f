// Test names that are not ASCII at a real terminal in a UTF-8 locale: given on the command line
// or typed in the chooser, found on disk by their UTF-8 bytes and shown as the user wrote them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "authoring/test_writer.hpp"
#include "support/headless_rig.hpp"
#include "terminal/pty_terminal.hpp"

namespace ql {
namespace {

// Generous: a sanitizer build checks its own large executable before the first screen.
constexpr int kTimeoutMs = 30000;

void WriteOneQuestionTest(const std::string& fileName) {
  TestImage image;
  image.title = "Caf\x82 au lait";
  image.SetOption(TestOption::AllQuestions, true);
  image.SetOption(TestOption::SequentialOrder, true);
  image.questions.push_back(
      {{"Which is a drink?", "", "  1. Coffee", "  2. A chair"}, 2, 1, std::nullopt, std::nullopt});
  std::ofstream(fileName, std::ios::binary) << WriteTestFile(image);
}

TEST(NamesE2E, AnArgumentIsShownAsGivenAndOpensItsFile) {
  struct Case {
    const char* argument;
    bool refused;         // a name the locale does not accept: no file is looked for
    const char* message;  // as the screen shows it
  };
  const Case cases[] = {
      {"caf\xC3\xA9", false, "The file caf\xC3\xA9.QLT is not a Quorlin file."},
      // z with dot and l with stroke are not in code page 437: stand-ins on the screen, but
      // the file is found by the argument's own bytes.
      {"\xC5\xBC\xC3\xB3\xC5\x82w", false, "The file ?\xC3\xB3?w.QLT is not a Quorlin file."},
      {"bad\xFF", true, "Illegal file name bad?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    testing::TempDirectory dir;
    if (!c.refused)
      std::ofstream(std::string(c.argument) + ".QLT") << "ABCDEFGH";
    PtyTerminal term({QL_QLPLAY_PATH, c.argument}, PtyTerminal::Options{});
    ASSERT_TRUE(term.WaitForText(c.message, kTimeoutMs)) << term.ScreenText();
    term.Send("\r");
    EXPECT_EQ(term.WaitExit(kTimeoutMs), 0);
  }
}

TEST(NamesE2E, ATestNamedCafePlaysFromTheArgumentAndFromTheChooser) {
  for (const bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "typed" : "argument");
    testing::TempDirectory dir;
    WriteOneQuestionTest("caf\xC3\xA9.QLT");
    PtyTerminal term(typed ? std::vector<std::string>{QL_QLPLAY_PATH}
                           : std::vector<std::string>{QL_QLPLAY_PATH, "caf\xC3\xA9"},
                     PtyTerminal::Options{});
    if (typed) {
      ASSERT_TRUE(term.WaitForText("Enter name of TEST file.", kTimeoutMs)) << term.ScreenText();
      term.Send("caf\xC3\xA9\r");
    }
    ASSERT_TRUE(term.WaitForText("Which is a drink?", kTimeoutMs)) << term.ScreenText();
    EXPECT_TRUE(term.WaitForText("Caf\xC3\xA9 au lait", kTimeoutMs)) << term.ScreenText();
  }
}

}  // namespace
}  // namespace ql

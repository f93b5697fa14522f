// The Help button at a real terminal: the list of topics and a topic read, by keyboard and by
// mouse, and the question screen as it was afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "authoring/test_writer.hpp"
#include "pty_input.hpp"
#include "support/headless_rig.hpp"
#include "terminal/pty_terminal.hpp"

namespace ql {
namespace {

using testing::ClickAt;
using testing::TrueColour;
using testing::WaitForTextGone;

using testing::kStartMs;
using testing::kTimeoutMs;
constexpr std::uint32_t kGreen = 0x00AA00u, kCyan = 0x00AAAAu;

// One question, taken in file order, nothing recorded, three help topics in black on cyan.
void WritePlanetsTest() {
  TestImage image;
  image.title = "Planets";
  image.SetOption(TestOption::AllQuestions, true);
  image.SetOption(TestOption::SequentialOrder, true);
  image.SetOption(TestOption::LetterLabels, true);
  image.SetOption(TestOption::HelpTopics, true);
  image.textColours = {15, 1};
  image.helpColours = {0, 3};
  image.helpTopics = {{"Moons", {"Mars has two small moons."}},
                      {"Rings", {"Saturn's rings are mostly ice."}},
                      {"Orbits", {"Every planet goes round the Sun.", "#UNOTHING"}}};
  QuestionImage q;
  q.text = {"Which planet is the largest?", "", "  A. Jupiter", "  B. Mars"};
  q.choiceCount = 2;
  q.correctAnswer = 1;
  image.questions = {q};
  std::ofstream("PLANETS.QLT", std::ios::binary) << WriteTestFile(image);
}

// Every cell as the terminal shows it: its text, colours and attributes.
using CellLook = std::tuple<std::string, std::uint32_t, std::uint32_t, bool, bool>;
std::vector<CellLook> Snapshot(const PtyTerminal& term) {
  std::vector<CellLook> cells;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      const PtyTerminal::ScreenCell c = term.CellAt(col, row);
      cells.emplace_back(c.text, c.foreRgb, c.backRgb, c.bold, c.blink);
    }
  return cells;
}

// The cells that differ from `before`, as "col,row" for the failure message.
std::string Differences(const std::vector<CellLook>& before, const std::vector<CellLook>& after) {
  std::string out;
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
    if (before[i] != after[i])
      out += std::to_string(i % 80 + 1) + "," + std::to_string(i / 80 + 1) + " ";
  return out;
}

TEST(HelpE2E, ATopicReadByKeyboardAndByMouseLeavesTheQuestionScreenAsItWas) {
  testing::TempDirectory dir;
  WritePlanetsTest();
  PtyTerminal term({QL_QLPLAY_PATH, "PLANETS"}, TrueColour());
  ASSERT_TRUE(term.WaitForText(" Answer B ", kStartMs)) << term.ScreenText();
  term.Send("a");
  ASSERT_TRUE(term.WaitForText("Continue", kTimeoutMs)) << term.ScreenText();
  // Right steps from Continue to Help, which stays selected while its screens are open.
  term.Send("\x1b[C");
  ASSERT_TRUE(term.WaitUntil([&] { return term.CellAt(6, 22).backRgb == kGreen; }, kTimeoutMs))
      << term.ScreenText();
  term.Pump(kTimeoutMs, 150);
  const std::vector<CellLook> questionScreen = Snapshot(term);

  // By keyboard: Enter opens the list in its double-framed window, Down and Enter show a topic.
  term.Send("\r");
  ASSERT_TRUE(term.WaitForText("Orbits", kTimeoutMs)) << term.ScreenText();
  term.Pump(kTimeoutMs, 150);
  EXPECT_EQ(term.CellAt(2, 12).text, "╔");
  EXPECT_EQ(term.CellAt(4, 14).text, "►");  // the highlighted first topic
  EXPECT_EQ(term.CellAt(7, 14).text, "M");
  term.Send("\x1b[B\r");
  ASSERT_TRUE(term.WaitForText("Saturn's rings are mostly ice.", kTimeoutMs)) << term.ScreenText();
  term.Pump(kTimeoutMs, 150);
  // The topic in the help colours: the cell of its first letter.
  int letters = 0;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col < 80; ++col)
      if (term.CellAt(col, row).text == "S" && term.CellAt(col + 1, row).text == "a") {
        EXPECT_EQ(term.CellAt(col, row).backRgb, kCyan);
        ++letters;
      }
  EXPECT_EQ(letters, 1);
  EXPECT_EQ(term.ScreenText().find("Orbits"), std::string::npos) << "the list is closed";
  term.Send("x");
  ASSERT_TRUE(WaitForTextGone(term, "Saturn's rings", kTimeoutMs)) << term.ScreenText();
  term.Pump(kTimeoutMs, 150);
  EXPECT_EQ(Differences(questionScreen, Snapshot(term)), "");

  // By mouse: a click on Help, then on the third topic. Its "#" line is shown, not run.
  ClickAt(term, 8, 22);
  ASSERT_TRUE(term.WaitForText("Orbits", kTimeoutMs)) << term.ScreenText();
  term.Pump(kTimeoutMs, 150);
  ClickAt(term, 8, 16);
  ASSERT_TRUE(term.WaitForText("Every planet goes round the Sun.", kTimeoutMs))
      << term.ScreenText();
  EXPECT_NE(term.ScreenText().find("#UNOTHING"), std::string::npos);
  term.Pump(kTimeoutMs, 150);
  term.Send("x");
  ASSERT_TRUE(WaitForTextGone(term, "Every planet", kTimeoutMs)) << term.ScreenText();
  term.Pump(kTimeoutMs, 150);
  EXPECT_EQ(Differences(questionScreen, Snapshot(term)), "");

  // Continue by its hotkey ends the run.
  term.Send("c");
  EXPECT_EQ(term.WaitExit(kTimeoutMs), 0);
  EXPECT_FALSE(term.AltScreen());
}

}  // namespace
}  // namespace ql

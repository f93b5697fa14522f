/*
 * Scripts the keys a taker would press, runs AskQuestionCount on a headless display and checks the
 * counts it returns and the cells it leaves behind. The keys have to be queued before the call,
 * since the call reads them as it prompts. A table covers how count and start are corrected; two
 * more tests read text and colours back from the rig.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/details.hpp"
#include "support/headless_rig.hpp"

namespace ql {
namespace {

// The last two numbers are the text colours, 11 on 0, that must be in force again once the prompts
// are done.
constexpr QuestionCountLook kLook{"Total Questions =", "Enter number of questions to take :",
                                  "Start at which question number :", 11, 0};

struct CountCase {
  const char* name;
  QuestionCountRules rules;
  // Keys for both prompts in a row, each entry ended by \r.
  std::string typed;
  QuestionCount expected;
};

// A start too near the end moves back so that the count still fits: 5 of 20 from 18 gives 20 - 5 +
// 1 = 16. A start beyond 20 is not moved but ends the run.
TEST(AskQuestionCount, CorrectsTheCountsToTheTest) {
  const QuestionCountRules sequential{20, false, true};
  const QuestionCountRules random{20, false, false};
  const std::vector<CountCase> cases = {
      {"5 from 18 starts at 16", sequential, "5\r18\r", {5, 16, false}},
      {"a start past the last question ends the run", sequential, "5\r25\r", {5, 25, true}},
      {"a start of 0 becomes 1", sequential, "5\r0\r", {5, 1, false}},
      {"a start inside the test stays", sequential, "5\r3\r", {5, 3, false}},
      {"the whole test is taken from 1 without asking", sequential, "20\r", {20, 1, false}},
      {"more than the test is the whole test", sequential, "25\r", {20, 1, false}},
      {"0 ends the run", sequential, "0\r", {0, 0, true}},
      {"a negative count ends the run", sequential, "-3\r", {-3, 0, true}},
      {"random: 30 of 20 takes all 20", random, "30\r", {20, 1, false}},
      {"random: no start is asked", random, "5\r", {5, 1, false}},
      {"random: 0 ends the run", random, "0\r", {0, 1, true}},
      {"empty entries and letters are asked again", sequential, "\rabc\r7x\r7\r3\r", {7, 3, false}},
      {"blanks and a sign before the digits", sequential, "  +4\r2\r", {4, 2, false}},
      {"a number beyond 16 bits is asked again", sequential, "99999\r6\r1\r", {6, 1, false}},
      {"backspace takes back a digit", sequential, "58\b\r1\r", {5, 1, false}},
      {"all questions: nothing is asked", {20, true, false}, "", {20, 1, false}},
  };
  for (const CountCase& c : cases) {
    testing::HeadlessRig rig;
    rig.display.Keys(c.typed);
    EXPECT_EQ(AskQuestionCount(rig.tk, kLook, c.rules), c.expected) << c.name;
    // A key left over means a prompt was skipped or ended too early, even if the counts came out
    // right.
    EXPECT_TRUE(rig.display.ScriptEmpty()) << c.name;
  }
}

TEST(AskQuestionCount, PaintsThePromptsAndTheEntryBox) {
  testing::HeadlessRig rig;
  rig.display.Keys("5\r");
  AskQuestionCount(rig.tk, kLook, {20, false, false});
  // The prompt begins in column 2 and is 35 characters long, so it ends in column 36; a blank
  // follows and the entry starts in column 38.
  const int entry = static_cast<int>(kLook.numberToTake.size()) + 3;
  EXPECT_EQ(rig.TextAt(1, 22, 80),
            std::string(30, ' ') + "Total Questions = 20" + std::string(30, ' '));
  EXPECT_EQ(rig.AttrAt(2, 22), MakeAttr(14, 1));
  EXPECT_EQ(rig.TextAt(2, 23, kLook.numberToTake.size()), kLook.numberToTake);
  EXPECT_EQ(rig.TextAt(entry, 23, 3), "5  ");
  EXPECT_EQ(rig.AttrAt(entry, 23), MakeAttr(15, 0));
  EXPECT_EQ(rig.AttrAt(entry + 2, 23), MakeAttr(15, 0));
  // Blue on blue: the box is three cells wide, columns 38 to 40.
  EXPECT_EQ(rig.AttrAt(entry + 3, 23), MakeAttr(1, 1));  // the rest of the cleared area
  EXPECT_EQ(rig.AttrAt(1, 25), MakeAttr(14, 1));
  EXPECT_EQ(rig.tk.TextAttr(), MakeAttr(11, 0));  // the test text colours come back
}

TEST(AskQuestionCount, ARefusedEntryIsErasedBeforeTheNextTry) {
  testing::HeadlessRig rig;
  // 26 letters, more than the entry takes, and no number.
  rig.display.Keys("abcdefghijklmnopqrstuvwxyz\r");
  rig.display.Keys("4\r");
  AskQuestionCount(rig.tk, kLook, {20, false, false});
  const int entry = static_cast<int>(kLook.numberToTake.size()) + 3;
  // The entry was held to the 16 cleared cells, so nothing of it is left beside the 4.
  EXPECT_EQ(rig.TextAt(entry, 23, 80 - entry + 1), "4" + std::string(80 - entry, ' '));
}

}  // namespace
}  // namespace ql

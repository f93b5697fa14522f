/*
 * Checks the retake question and the text of the grade file. AskRetake opens a window over the
 * current screen, reads keys until a 0 or a 1 arrives, and puts the screen back before it returns.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/scoring.hpp"
#include "run/question_loop.hpp"
#include "support/headless_rig.hpp"

namespace ql {
namespace {

constexpr RetakeLook kLook{"Number of incorrect answers =",
                           "Enter 1 to retake them or 0 to finish :"};

TEST(AskRetake, OnlyZeroOrOneAnswersAndTheScreenComesBack) {
  // The first script passes x, 2 and Enter before 1; the second passes Escape and 9 before 0. The
  // literal is split so that 90 is not read as part of the hex escape.
  for (const auto& [typed, retake] : {std::pair{"x2\r1", true}, std::pair{"\x1b"
                                                                          "90",
                                                                          false}}) {
    testing::HeadlessRig rig;
    rig.tk.PutText(1, 15, 15, 4, std::string(80, '#'));
    const ScreenBuffer before = rig.tk.Screen();
    rig.display.Click(30, 15, MouseButton::Left);  // not an answer
    rig.display.Keys(typed);
    EXPECT_EQ(AskRetake(rig.tk, kLook, 3), retake) << typed;
    // The window as it stood while the keys were read.
    EXPECT_EQ(rig.CharAt(18, 14), 0xC9);
    EXPECT_EQ(rig.CharAt(62, 17), 0xBC);
    // The count is appended after a space, as the label itself ends at the equals sign.
    EXPECT_EQ(rig.TextAt(20, 15, 31), "Number of incorrect answers = 3");
    EXPECT_EQ(rig.TextAt(20, 16, kLook.retakePrompt.size()), kLook.retakePrompt);
    EXPECT_EQ(rig.AttrAt(20, 15), MakeAttr(14, 1));
    EXPECT_EQ(rig.AttrAt(40, 17), MakeAttr(14, 1));
    // Column 17 lies just outside the window, so the background must still show there.
    EXPECT_EQ(rig.TextAt(17, 15, 1), "#");
    EXPECT_EQ(rig.tk.Screen(), before);
    EXPECT_EQ(rig.tk.OpenWindows(), 0);
  }
}

TEST(GradeFileText, TheBandAndALineEnd) {
  EXPECT_EQ(GradeFileText(0), "0\r\n");
  EXPECT_EQ(GradeFileText(3), "3\r\n");
  EXPECT_EQ(GradeFileText(10), "10\r\n");
}

}  // namespace
}  // namespace ql

/*
 * Checks the score bar twice, as computed percentage and length and as cells drawn on the screen,
 * together with the counts beside it. DrawScoreBar lays out the panel and WriteCounts then fills
 * in the two numbers, so the layout tests call them in that order.
 */
#include <gtest/gtest.h>

#include "presentation/question_screen.hpp"
#include "screen_fixture.hpp"

namespace ql {
namespace {

struct BarCase {
  int right;
  int total;
  int percent;
  int length;
};

class ScoreBar : public ::testing::TestWithParam<BarCase>, public testing::ScreenFixture {};

TEST_P(ScoreBar, LengthFollowsThePercentageOfTheWholePass) {
  const BarCase& c = GetParam();
  EXPECT_EQ(ScorePercent(c.right, c.total), c.percent);
  EXPECT_EQ(ScoreBarLength(c.right, c.total), c.length);

  DrawScoreBar(tk, {"Score:", "Attempted:", "Correct:"}, c.total, c.right);
  // The track covers columns 8 to 56, which makes 49 cells and so the longest possible bar.
  for (int col = 8; col <= 56; ++col) {
    const Cell cell = tk.Screen().At(col, 23);
    if (col < 8 + c.length) {
      EXPECT_EQ(cell.ch, 219) << col;
      EXPECT_EQ(cell.attr, MakeAttr(14, 1)) << col;
    } else {
      EXPECT_EQ(cell.attr, MakeAttr(0, 0)) << "bar track at " << col;
    }
  }
}

// One right answer of 250 rounds to 0 percent but still gets one cell, while none right gets no
// cell. 1 of 8 is 12.5 and rounds up to 13. A total of 0 gives 0 percent, and 120 percent stops at
// the full 49 cells.
INSTANTIATE_TEST_SUITE_P(Cases, ScoreBar,
                         ::testing::Values(BarCase{1, 250, 0, 1}, BarCase{23, 25, 92, 45},
                                           BarCase{9, 10, 90, 45}, BarCase{25, 25, 100, 49},
                                           BarCase{0, 20, 0, 0}, BarCase{1, 8, 13, 6},
                                           BarCase{1, 2, 50, 25}, BarCase{3, 0, 0, 1},
                                           BarCase{30, 25, 120, 49}));

TEST(ScoreBarLayout, PanelTextsStandInTheirPlaces) {
  testing::ScreenFixture s;
  DrawScoreBar(s.tk, {"Score:", "Attempted:", "Correct:"}, 10, 5);
  WriteCounts(s.tk, 7, 5);
  EXPECT_EQ(s.DrawnRow(23).substr(0, 6), "Score:");
  EXPECT_EQ(s.DrawnRow(24).substr(6, 53), "0         20        40        60        80        100");
  EXPECT_EQ(s.DrawnRow(23).substr(61, 12), "  Attempted:");
  EXPECT_EQ(s.DrawnRow(24).substr(61, 12), "    Correct:");
  EXPECT_EQ(s.DrawnRow(23).substr(75, 5), "7    ");
  EXPECT_EQ(s.DrawnRow(24).substr(75, 5), "5    ");
  EXPECT_EQ(s.DrawnAttr(76, 23), MakeAttr(15, 1));
  EXPECT_EQ(s.DrawnAttr(1, 22), MakeAttr(14, 1));
  EXPECT_EQ(s.tk.TextAttr(), MakeAttr(14, 1)) << "counts leave yellow on blue";
}

// Without clearing, a 9 written over 150 would read 950.
TEST(ScoreBarLayout, RedrawingClearsOldDigits) {
  testing::ScreenFixture s;
  DrawScoreBar(s.tk, {"Score:", "Attempted:", "Correct:"}, 200, 100);
  WriteCounts(s.tk, 150, 100);
  DrawScoreBar(s.tk, {"Score:", "Attempted:", "Correct:"}, 200, 100);
  WriteCounts(s.tk, 9, 8);
  EXPECT_EQ(s.DrawnRow(23).substr(75, 5), "9    ");
  EXPECT_EQ(s.DrawnRow(24).substr(75, 5), "8    ");
}

}  // namespace
}  // namespace ql

#include "run/results_screen.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/headless_rig.hpp"

namespace ql {
namespace {

constexpr ResultsLook kLook{"* * *  TEST RESULTS * * *", "Percentage correct =",
                            "Questions attempted :", "Incorrect =", "Press any key to continue"};

ScoreValues Score(int right, int attempted) {
  return {attempted, attempted - right, right, Percentage(right, attempted)};
}

// Draws the results and lets the taker look at them (one key).
void Show(testing::HeadlessRig& rig, const ScoreValues& score) {
  DrawResultsScreen(rig.tk, kLook, score);
  rig.display.Key(' ');
  rig.tk.ReadKeyCode();
}

// Rows 7 to 16 holding blocks in the chart columns, from the bottom up.
int BarRows(const testing::HeadlessRig& rig) {
  int rows = 0;
  for (int row = 16; row >= 7; --row) {
    if (rig.CharAt(33, row) == 0xDB)
      ++rows;
  }
  return rows;
}

struct ChartCase {
  int right;
  int attempted;
  int bars;
  int dark;
  int bright;
  std::string percentage;
};

TEST(ResultsScreen, TheChartShowsTheTenthsInTheirColours) {
  constexpr int kMax = std::numeric_limits<int>::max();
  const std::vector<ChartCase> cases = {
      {7, 10, 7, 2, 10, "70%"},
      {4, 10, 4, 4, 12, "40%"},
      {19, 20, 9, 2, 10, "95%"},
      {0, 10, 0, 4, 12, "0%"},
      {10, 10, 10, 2, 10, "100%"},
      {5, 10, 5, 2, 10, "50%"},
      {0, 0, 0, 4, 12, "0%"},  // a run of no questions: an empty chart, no division
      // Counts no test reaches still give the chart of their tenths.
      {kMax, kMax, 10, 2, 10, "100%"},
      {kMax / 2, kMax, 4, 4, 12, "50%"},
  };
  for (const ChartCase& c : cases) {
    testing::HeadlessRig rig;
    Show(rig, Score(c.right, c.attempted));
    const auto label = std::to_string(c.right) + " of " + std::to_string(c.attempted);
    EXPECT_EQ(BarRows(rig), c.bars) << label;
    for (int k = 1; k <= c.bars; ++k) {
      const int row = 17 - k;
      EXPECT_EQ(rig.TextAt(33, row, 16), std::string(16, '\xDB')) << label << " row " << row;
      EXPECT_EQ(rig.AttrAt(33, row), MakeAttr(c.dark, 0)) << label;
      EXPECT_EQ(rig.AttrAt(44, row), MakeAttr(c.dark, 0)) << label;
      EXPECT_EQ(rig.AttrAt(45, row), MakeAttr(c.bright, 0)) << label;
      EXPECT_EQ(rig.AttrAt(48, row), MakeAttr(c.bright, 0)) << label;
    }
    // Nothing above the top bar, and nothing beside the bars.
    if (c.bars < 10) {
      EXPECT_EQ(rig.TextAt(32, 16 - c.bars, 17), std::string(17, ' ')) << label;
    }
    EXPECT_EQ(rig.TextAt(32, 16, 1), " ");
    EXPECT_EQ(rig.TextAt(49, 16, 1), " ");
    EXPECT_EQ(rig.TextAt(5, 21, 80 - 4), "Percentage correct = " + c.percentage +
                                             std::string(76 - 21 - c.percentage.size(), ' '))
        << label;
    EXPECT_EQ(ChartFor(Score(c.right, c.attempted)), (ResultsChart{c.bars, c.dark, c.bright}));
  }
}

TEST(ResultsScreen, LayoutOfTitleScaleAndCounts) {
  testing::HeadlessRig rig;
  Show(rig, Score(7, 10));
  // The title bar: a double frame across rows 1-3 with the title centred in 78 columns.
  EXPECT_EQ(rig.CharAt(1, 1), 0xC9);
  EXPECT_EQ(rig.CharAt(80, 3), 0xBC);
  EXPECT_EQ(rig.TextAt(2, 2, 78), std::string(26, ' ') + std::string(kLook.title) +
                                      std::string(78 - 26 - kLook.title.size(), ' '));
  EXPECT_EQ(rig.AttrAt(2, 2), MakeAttr(0, 7));
  // The chart's frame and scale, white on black.
  EXPECT_EQ(rig.CharAt(28, 6), 0xC9);
  EXPECT_EQ(rig.CharAt(50, 17), 0xBC);
  EXPECT_EQ(rig.AttrAt(28, 6), MakeAttr(15, 0));
  EXPECT_EQ(rig.TextAt(29, 7, 3), "100");
  EXPECT_EQ(rig.TextAt(29, 8, 3), " 90");
  EXPECT_EQ(rig.TextAt(29, 16, 3), " 10");
  EXPECT_EQ(rig.AttrAt(30, 16), MakeAttr(15, 0));
  // The counts.
  EXPECT_EQ(rig.AttrAt(5, 21), MakeAttr(15, 0));
  EXPECT_EQ(rig.TextAt(5, 22, 24), "Questions attempted : 10");
  EXPECT_EQ(rig.AttrAt(5, 22), MakeAttr(14, 0));
  EXPECT_EQ(rig.TextAt(5, 23, 13), "Incorrect = 3");
  EXPECT_EQ(rig.AttrAt(5, 23), MakeAttr(14, 0));
  // The key hint from column 40 - length div 2.
  EXPECT_EQ(rig.TextAt(28, 25, kLook.pressAnyKey.size()), kLook.pressAnyKey);
  EXPECT_EQ(rig.AttrAt(28, 25), MakeAttr(0, 7));
  EXPECT_EQ(rig.AttrAt(27, 25), MakeAttr(14, 0));
  // The rest of the screen is yellow on black.
  EXPECT_EQ(rig.AttrAt(70, 12), MakeAttr(14, 0));
}

}  // namespace
}  // namespace ql

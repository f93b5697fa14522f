/*
 * Checks the text window's placement by itself, then whole windows on a headless display. Input is
 * scripted before ShowTextWindow, which waits for an event before it closes the window. Afterwards
 * the last presented frame still shows the window, while the toolkit's own screen is already
 * restored.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presentation/question_screen.hpp"
#include "screen_fixture.hpp"

namespace ql {
namespace {

struct PlaceCase {
  int longest;
  int lines;
  TextWindowRect rect;
};

class TextWindowPlacing : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(TextWindowPlacing, CentredAndKeptOnTheScreen) {
  EXPECT_EQ(TextWindowPlace(GetParam().longest, GetParam().lines), GetParam().rect);
}

// Width is longest + 5 and height lines + 2, centred on 80 by 25: 10 and 3 give columns 33 to 47,
// rows 10 to 14. A longest line of 77 would need 82 columns, so it is held to 80.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextWindowPlacing,
    ::testing::Values(PlaceCase{0, 0, {38, 12, 42, 13}},   // an empty block
                      PlaceCase{10, 3, {33, 10, 47, 14}},  // an ordinary note
                      PlaceCase{77, 22, {1, 1, 80, 24}},   // the largest defined block
                      PlaceCase{81, 23, {1, 1, 80, 25}},   // wider and one line more
                      PlaceCase{255, 25, {1, 1, 80, 25}}));

std::vector<std::string> Block(int lines, int width) {
  std::vector<std::string> block;
  for (int i = 0; i < lines; ++i)
    block.push_back(std::string(static_cast<std::size_t>(width), static_cast<char>('a' + i % 26)));
  return block;
}

TEST(TextWindow, ShowsTheLinesInADoubleFrameAndRestoresTheScreen) {
  testing::ScreenFixture s;
  // Dots tell a restored screen from one merely cleared, and show that the window blanks its
  // inside.
  s.tk.FillArea(1, 1, 80, 25, 7, 0, '.');
  const ScreenBuffer before = s.tk.Screen();
  s.display.Key('x');
  ShowTextWindow(s.tk, std::vector<std::string>{"First line", "Two"}, 15, 5);
  // Shown while waiting: left 33, top 11, right 47, bottom 14.
  EXPECT_EQ(s.display.LastFrame().At(33, 11).ch, 201);
  EXPECT_EQ(s.display.LastFrame().At(47, 14).ch, 188);
  EXPECT_EQ(s.TextAt(35, 12, 10), "First line");
  EXPECT_EQ(s.TextAt(35, 13, 4), "Two ");
  EXPECT_EQ(s.AttrAt(35, 12), MakeAttr(15, 5));
  EXPECT_EQ(s.tk.Screen(), before);
  EXPECT_EQ(s.tk.OpenWindows(), 0);
}

TEST(TextWindow, ABlockLargerThanTheScreenKeepsItsFrameOnTheScreen) {
  testing::ScreenFixture s;
  s.display.Key('x');
  ShowTextWindow(s.tk, Block(25, 81), 15, 1);
  const ScreenBuffer& f = s.display.LastFrame();
  EXPECT_EQ(f.At(1, 1).ch, 201);
  EXPECT_EQ(f.At(80, 1).ch, 187);
  EXPECT_EQ(f.At(1, 25).ch, 200);
  EXPECT_EQ(f.At(80, 25).ch, 188);
  for (int row = 2; row <= 24; ++row) {
    EXPECT_EQ(f.At(80, row).ch, 186) << "right frame on row " << row;
    // Rows 2 to 24 hold 23 of the 25 lines; the last visible one starts with 'w'.
    EXPECT_EQ(f.At(3, row).ch, 'a' + (row - 2) % 26) << "line " << row - 1;
  }
  EXPECT_EQ(s.TextAt(3, 2, 77), std::string(77, 'a'));
}

TEST(TextWindow, MovingTheMouseClosesIt) {
  testing::ScreenFixture s;
  s.display.MoveMouse(10, 10).MoveMouse(10, 12);
  ShowTextWindow(s.tk, Block(2, 5), 15, 1);
  EXPECT_EQ(s.tk.OpenWindows(), 0);
  // Both moves must have been consumed, with no key needed.
  EXPECT_TRUE(s.display.ScriptEmpty());
}

}  // namespace
}  // namespace ql

/*
 * Drives a Toolkit with scripted input and checks what it draws and which codes it returns. The
 * display and the speaker share one virtual clock, so pauses and timed events are exact and take
 * no real time. Drawing tests read the toolkit's own cells, where a change is seen at once; tests
 * of shown frames ask the display. Input tests queue events on the display first and then read
 * them; reading past the end of the script throws ScriptExhausted. Several table tests build a new
 * set of objects for each case, so that no event or cursor is carried over.
 */
#include "platform/toolkit.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "errors/run_time_error.hpp"
#include "platform/headless.hpp"
#include "support/error_code.hpp"

namespace ql {
namespace {

using namespace key;

class ToolkitTest : public ::testing::Test {
 protected:
  // The derived fixtures pass false for a monochrome display or for one without a mouse.
  explicit ToolkitTest(bool colour = true, bool mouse = true)
      : display(clock, colour, mouse), speaker(clock), tk(display, clock, speaker) {}

  // Row text straight from the toolkit's cell array (what the next frame will show).
  std::string Row(int row) const {
    // The text has one character for each column, so column c is at index c - 1; a substr(77)
    // begins at column 78.
    std::string text;
    for (int col = 1; col <= kColumns; ++col)
      text.push_back(static_cast<char>(Ch(col, row)));
    return text;
  }
  std::uint8_t Ch(int col, int row) const { return tk.Screen().At(col, row).ch; }
  std::uint8_t Attr(int col, int row) const { return tk.Screen().At(col, row).attr; }

  // Members are built in this order, and the later ones are given the earlier ones: the clock must
  // come first and the toolkit last.
  VirtualClock clock;
  HeadlessDisplay display;
  RecordingSpeaker speaker;
  Toolkit tk;
};

// --- Direct writes ---------------------------------------------------------------------------

TEST_F(ToolkitTest, PutTextWritesInItsColoursAndLeavesTheCursor) {
  tk.MoveCursor(5, 5);
  tk.PutText(3, 2, 14, 1, "Hello");
  EXPECT_EQ(Row(2).substr(0, 8), "  Hello ");
  EXPECT_EQ(Attr(3, 2), MakeAttr(14, 1));
  // "Hello" fills columns 3 to 7, so column 8 still has the attribute of the empty screen.
  EXPECT_EQ(Attr(8, 2), 0x07);
  EXPECT_EQ(tk.GetCursor().col, 5);
  EXPECT_EQ(tk.GetCursor().row, 5);
}

TEST_F(ToolkitTest, TextsAreCutTo80AndAtTheScreenEdge) {
  const std::string longText(100, 'x');
  tk.PutText(1, 1, 7, 0, longText);
  EXPECT_EQ(Row(1), std::string(80, 'x'));
  EXPECT_EQ(Ch(1, 2), ' ');  // nothing wraps onto the next row

  // Columns 78 to 80 take A, B and C; the rest is cut.
  tk.PutText(78, 3, 7, 0, "ABCDE");
  EXPECT_EQ(Row(3).substr(77), "ABC");
  EXPECT_EQ(Ch(1, 4), ' ');

  // A falls on column -2, B on -1 and C on 0, so D is the first letter on the screen, at column 1.
  tk.PutText(-2, 5, 7, 0, "ABCDE");  // starts off the left edge
  EXPECT_EQ(Row(5).substr(0, 3), "DE ");

  tk.PutText(1, 26, 7, 0, "off");  // rows off the screen are dropped
  tk.PutText(1, 0, 7, 0, "off");
}

// expectedCol counts from 1. The start is left + (width - length) div 2 with width = right - left
// + 1, and left itself when the text is not shorter than the width.
struct PlacementCase {
  int left, right;
  std::string text;
  int expectedCol;
};

TEST_F(ToolkitTest, PutTextBetweenCentresOrStartsAtLeft) {
  const std::vector<PlacementCase> cases = {
      {1, 80, "abcd", 39},               // 1 + (80 - 4) div 2
      {1, 80, std::string(78, 'm'), 2},  // leaves both borders of a full-width box
      {1, 80, std::string(80, 'm'), 1},  // covers them
      {1, 80, std::string(90, 'm'), 1},  // cut to 80, from the left
      {18, 62, "abc", 39},               // 18 + (45 - 3) div 2
      {10, 12, "abcdef", 10},            // not shorter: from left
      {10, 15, "abc", 11},               // 10 + (6 - 3) div 2
  };
  for (const auto& c : cases) {
    // A longer text of an earlier case would otherwise show beside a shorter one and be taken for
    // its start.
    tk.ClearScreen();
    tk.PutTextBetween(c.left, c.right, 10, 7, 0, c.text);
    const std::string row = Row(10);
    EXPECT_EQ(static_cast<int>(row.find_first_not_of(' ')) + 1, c.expectedCol)
        << c.left << ".." << c.right << " length " << c.text.size();
  }
}

TEST_F(ToolkitTest, PutTextCentredStartsAt40MinusHalfTheLength) {
  // For "abc" the start is 40 - 3 div 2 = 39. For 80 characters the sum gives 0, and the text
  // starts at column 1 instead; 120 characters are cut to 80 and do the same.
  const std::vector<std::pair<std::string, int>> cases = {
      {"ab", 39}, {"abc", 39}, {"abcd", 38}, {std::string(80, 'q'), 1}, {std::string(120, 'q'), 1}};
  for (const auto& [text, col] : cases) {
    tk.ClearScreen();
    tk.PutTextCentred(4, 7, 0, text);
    EXPECT_EQ(static_cast<int>(Row(4).find_first_not_of(' ')) + 1, col) << text.size();
    // The last column is the start plus the length less one: "ab" from 39 ends at 40. The cap of
    // 80 is for the text of 120.
    EXPECT_EQ(Row(4).find_last_not_of(' ') + 1, std::min<std::size_t>(col - 1 + text.size(), 80));
  }
}

// --- Frames ----------------------------------------------------------------------------------

struct FrameCase {
  int style;
  std::uint8_t topLeft, top, topRight, side, bottomLeft, bottomRight;
};

TEST_F(ToolkitTest, FramesUseTheCodePage437BoxOfEachStyle) {
  // Styles 1 to 4 choose line characters and 0 draws blanks; the other values here, '*' and 178,
  // are themselves the character drawn. Style 3 is single across (196) and double down (186),
  // style 4 double across (205) and single down (179).
  const std::vector<FrameCase> cases = {
      {0, ' ', ' ', ' ', ' ', ' ', ' '},   {1, 218, 196, 191, 179, 192, 217},
      {2, 201, 205, 187, 186, 200, 188},   {3, 214, 196, 183, 186, 211, 189},
      {4, 213, 205, 184, 179, 212, 190},   {'*', '*', '*', '*', '*', '*', '*'},
      {178, 178, 178, 178, 178, 178, 178},
  };
  for (const auto& c : cases) {
    // The dots make each cell the frame leaves alone easy to tell, also where style 0 draws
    // blanks.
    tk.FillArea(1, 1, 80, 25, 7, 0, '.');
    tk.DrawFrame(10, 5, 20, 9, 15, 1, c.style);
    SCOPED_TRACE(c.style);
    EXPECT_EQ(Ch(10, 5), c.topLeft);
    EXPECT_EQ(Ch(15, 5), c.top);
    EXPECT_EQ(Ch(15, 9), c.top);
    EXPECT_EQ(Ch(20, 5), c.topRight);
    EXPECT_EQ(Ch(10, 7), c.side);
    EXPECT_EQ(Ch(20, 7), c.side);
    EXPECT_EQ(Ch(10, 9), c.bottomLeft);
    EXPECT_EQ(Ch(20, 9), c.bottomRight);
    EXPECT_EQ(Attr(20, 9), MakeAttr(15, 1));
    EXPECT_EQ(Ch(15, 7), '.');  // a frame leaves the inside alone
    EXPECT_EQ(Ch(9, 5), '.');
    EXPECT_EQ(Ch(21, 9), '.');
  }
}

TEST_F(ToolkitTest, PanelClearsTheInsideAndLinesUseTheStyleCharacter) {
  tk.FillArea(1, 1, 80, 25, 7, 0, '.');
  tk.DrawPanel(10, 5, 20, 9, 14, 4, 2);
  EXPECT_EQ(Ch(15, 7), ' ');
  EXPECT_EQ(Attr(15, 7), MakeAttr(14, 4));
  EXPECT_EQ(Ch(10, 5), 201);

  tk.DrawHLine(11, 19, 7, 15, 1, 1);
  // Columns 11 to 19 are nine cells, starting at index 10 of the row.
  EXPECT_EQ(Row(7).substr(10, 9), std::string(9, static_cast<char>(196)));
  tk.DrawVLine(3, 2, 4, 15, 1, 2);
  EXPECT_EQ(Ch(3, 2), 186);
  EXPECT_EQ(Ch(3, 4), 186);
  EXPECT_EQ(Ch(3, 5), '.');
  tk.DrawHLine(1, 3, 20, 15, 1, 3);  // single across
  EXPECT_EQ(Ch(2, 20), 196);
  tk.DrawVLine(5, 20, 21, 15, 1, 4);  // single down
  EXPECT_EQ(Ch(5, 21), 179);
}

TEST_F(ToolkitTest, DrawingOffTheScreenIsCutNotWrapped) {
  tk.DrawPanel(70, 20, 90, 30, 7, 1, 1);
  EXPECT_EQ(Ch(70, 20), 218);
  EXPECT_EQ(Ch(80, 20), 196);  // the right border is off the screen
  EXPECT_EQ(Ch(70, 25), 179);  // and so is the bottom
  // Corners far outside are cut to the screen, so rows 1 to 3 are filled from edge to edge.
  tk.FillArea(-100000, -5, 100000, 3, 7, 0, 'z');
  EXPECT_EQ(Row(3), std::string(80, 'z'));
  tk.DrawFrame(20, 10, 10, 5, 7, 0, 1);  // reversed corners draw nothing
  EXPECT_EQ(Ch(10, 5), ' ');

  // The ends of the int range test the sums on coordinates: a width of kMax - kMin does not fit an
  // int, and signed overflow is undefined in C++. Cutting to the screen has to come before such a
  // sum.
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  tk.ClearScreen();
  tk.DrawPanel(kMin, kMin, kMax, kMax, 7, 1, 2);  // every border off the screen
  EXPECT_EQ(Ch(1, 1), ' ');
  EXPECT_EQ(Attr(1, 1), MakeAttr(7, 1));
  tk.OpenWindow(kMax, kMax, kMax, kMax, 7, 0, 9);
  tk.OpenWindow(40, 20, 50, kMax, 7, 0, 9);
  // The box runs far below the screen, yet its shadow is drawn down the left side as far as row
  // 25.
  EXPECT_EQ(Ch(39, 25), kShadowChar);
  tk.CloseWindow();
  tk.CloseWindow();
  EXPECT_EQ(Ch(39, 25), ' ');
}

// --- Windows ---------------------------------------------------------------------------------

TEST_F(ToolkitTest, WindowSavesAndRestoresAreaAndCursor) {
  tk.FillArea(1, 1, 80, 25, 7, 1, 178);
  tk.MoveCursor(33, 7);
  tk.SetCursorShape(0, 7);
  // This is a copy, so the drawing that follows does not change it.
  const ScreenBuffer before = tk.Screen();
  const Cursor cursorBefore = tk.GetCursor();

  tk.OpenWindow(17, 14, 63, 19, 14, 1, 2);
  EXPECT_EQ(tk.OpenWindows(), 1);
  EXPECT_EQ(Ch(17, 14), 201);
  EXPECT_EQ(Ch(30, 16), ' ');
  // The background is the high part of the attribute: 1 * 16 + 14 = 30.
  EXPECT_EQ(Attr(30, 16), 30);
  EXPECT_EQ(Ch(16, 15), 178);  // no shadow for style 2
  // Both the place and the visibility of the cursor are changed, so that the close has something
  // to give back.
  tk.MoveCursor(25, 16);
  tk.CursorOff();

  tk.CloseWindow();
  EXPECT_EQ(tk.OpenWindows(), 0);
  EXPECT_TRUE(tk.Screen() == before);
  EXPECT_EQ(tk.GetCursor(), cursorBefore);
}

TEST_F(ToolkitTest, ShadowStylesDrawADarkGreyShadowLeftAndBelow) {
  tk.FillArea(1, 1, 80, 25, 7, 0, '.');
  // Adding 5 to a frame style keeps its box and gives it a shadow: 7 has the corner 201 of style
  // 2, and 6 has the corner 218 of style 1.
  tk.OpenWindow(10, 5, 20, 8, 15, 1, 7);  // style 2 with a shadow
  EXPECT_EQ(Ch(10, 5), 201);
  // Left column: rows y1 + 1 to y2 + 1; bottom row: columns x1 - 1 to x2 - 1.
  for (int row = 6; row <= 9; ++row) {
    EXPECT_EQ(Ch(9, row), kShadowChar) << row;
    EXPECT_EQ(Attr(9, row), kShadowAttr) << row;
  }
  for (int col = 9; col <= 19; ++col)
    EXPECT_EQ(Ch(col, 9), kShadowChar) << col;
  // The shadow is the box moved one cell left and down: it starts a row below the top border and
  // ends a column before the right one.
  EXPECT_EQ(Ch(9, 5), '.');
  EXPECT_EQ(Ch(20, 9), '.');
  EXPECT_EQ(Ch(21, 6), '.');
  tk.CloseWindow();
  // The window has to save the cells under its shadow as well as those under its box, or row 9
  // would keep the shadow.
  EXPECT_EQ(Row(9), std::string(80, '.'));
}

TEST_F(ToolkitTest, SeparatorsJoinTheirStylesSidesWithItsTees) {
  struct Case {
    int style;
    std::uint8_t leftTee, across, rightTee;
  };
  // The tees join the sides of a style to its line across. Style 3 has double sides and a single
  // line, so it needs 199 and 182; style 4 is the other way round with 198 and 181.
  const std::vector<Case> cases = {{0, ' ', ' ', ' '}, {1, 195, 196, 180}, {2, 204, 205, 185},
                                   {3, 199, 196, 182}, {4, 198, 205, 181}, {'*', '*', '*', '*'}};
  for (const Case& c : cases) {
    tk.FillArea(1, 1, 80, 25, 7, 0, '.');
    tk.DrawSeparator(10, 20, 7, 15, 1, c.style);
    SCOPED_TRACE(c.style);
    EXPECT_EQ(Ch(10, 7), c.leftTee);
    EXPECT_EQ(Ch(15, 7), c.across);
    EXPECT_EQ(Ch(20, 7), c.rightTee);
    EXPECT_EQ(Attr(20, 7), MakeAttr(15, 1));
    EXPECT_EQ(Ch(9, 7), '.');
    EXPECT_EQ(Ch(21, 7), '.');
  }
}

TEST_F(ToolkitTest, AShadowOnTheRightFallsRightOfTheBoxAndUnderIt) {
  tk.FillArea(1, 1, 80, 25, 7, 0, '.');
  tk.DrawShadow(10, 5, 20, 8, Toolkit::ShadowSide::Right);
  // Right column: rows y1 + 1 to y2 + 1; bottom row: columns x1 + 1 to x2.
  for (int row = 6; row <= 9; ++row) {
    EXPECT_EQ(Ch(21, row), kShadowChar) << row;
    EXPECT_EQ(Attr(21, row), kShadowAttr) << row;
  }
  for (int col = 11; col <= 20; ++col)
    EXPECT_EQ(Ch(col, 9), kShadowChar) << col;
  // This shadow, too, starts one row below the top, and its bottom row starts one column in from
  // the left.
  EXPECT_EQ(Ch(21, 5), '.');
  EXPECT_EQ(Ch(10, 9), '.');
  EXPECT_EQ(Ch(15, 8), '.');  // the box itself is left alone
}

TEST_F(ToolkitTest, NoShadowAtTheLeftEdgeAndNoneBelowTheLastRow) {
  tk.FillArea(1, 1, 80, 25, 7, 0, '.');
  tk.OpenWindow(1, 5, 20, 8, 15, 1, 6);
  EXPECT_EQ(Ch(1, 5), 218);
  // A box at column 1 has no room for a shadow column on its left, and the row below it is then
  // left out as well.
  EXPECT_EQ(Row(9), std::string(80, '.'));
  tk.OpenWindow(30, 20, 40, 25, 15, 1, 6);
  // A box that ends on row 25 keeps its left shadow column down to that row; only the row below
  // the box is lost.
  EXPECT_EQ(Ch(29, 21), kShadowChar);
  EXPECT_EQ(Ch(29, 25), kShadowChar);
  tk.CloseWindow();
  tk.CloseWindow();
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(Row(row), std::string(80, '.')) << row;
}

TEST_F(ToolkitTest, TenWindowsStackAndCloseInReverseOrder) {
  tk.FillArea(1, 1, 80, 25, 7, 0, '.');
  std::vector<ScreenBuffer> screens;
  for (int i = 0; i < Toolkit::kMaxWindows; ++i) {
    // The screen is kept before each window opens, so screens[i] is what the close of window i
    // must bring back.
    screens.push_back(tk.Screen());
    // Each window lies three columns right of the last and one row lower, so they overlap, and a
    // close in the wrong order would show. The styles run through 5 to 9, each with a shadow.
    tk.OpenWindow(2 + 3 * i, 2 + i, 30 + 3 * i, 10 + i, i % 16, 1, 5 + i % 5);
  }
  EXPECT_EQ(tk.OpenWindows(), 10);
  for (int i = Toolkit::kMaxWindows - 1; i >= 0; --i) {
    tk.CloseWindow();
    EXPECT_TRUE(tk.Screen() == screens[i]) << i;
  }
}

TEST_F(ToolkitTest, AnEleventhWindowIsRefusedAndItsCloseDoesNothing) {
  for (int i = 0; i < Toolkit::kMaxWindows; ++i)
    tk.OpenWindow(1, 1, 10, 3, 7, 0, 1);
  const ScreenBuffer full = tk.Screen();
  // The refused window draws nothing, but it is remembered, so that a caller who pairs each open
  // with a close does not close the tenth window by mistake.
  tk.OpenWindow(30, 10, 50, 15, 14, 4, 2);
  EXPECT_EQ(tk.OpenWindows(), 10);
  EXPECT_TRUE(tk.Screen() == full);
  tk.CloseWindow();  // pairs with the refused one
  EXPECT_EQ(tk.OpenWindows(), 10);
  EXPECT_TRUE(tk.Screen() == full);
  for (int i = 0; i < Toolkit::kMaxWindows; ++i)
    tk.CloseWindow();
  EXPECT_EQ(tk.OpenWindows(), 0);
  tk.CloseWindow();  // none open: nothing happens
  EXPECT_EQ(tk.OpenWindows(), 0);
}

// --- Slots and cell copies -------------------------------------------------------------------

TEST_F(ToolkitTest, SlotsKeepScreenAndCursor) {
  tk.PutText(1, 1, 7, 0, "first");
  tk.MoveCursor(10, 10);
  tk.StoreScreenSlot(11);
  EXPECT_TRUE(tk.SlotHeld(11));
  tk.ClearScreen();
  tk.PutText(1, 1, 7, 0, "second");
  tk.RecallScreenSlot(11);
  // The sixth character counts: "second" is one letter longer than "first", so a blank there shows
  // that the whole row came back.
  EXPECT_EQ(Row(1).substr(0, 6), "first ");
  EXPECT_EQ(tk.GetCursor().col, 10);
  tk.DropScreenSlot(11);
  EXPECT_FALSE(tk.SlotHeld(11));
  tk.ClearScreen();
  tk.RecallScreenSlot(11);  // dropped: nothing comes back
  EXPECT_EQ(Row(1), std::string(80, ' '));
}

TEST_F(ToolkitTest, SlotNumbersOutsideOneToTwelveDoNothing) {
  tk.PutText(1, 1, 7, 0, "kept");
  // The list holds the numbers next to both ends of the range and some far from it.
  for (int slot : {0, 13, -1, 1000}) {
    tk.StoreScreenSlot(slot);
    tk.RecallScreenSlot(slot);
    tk.DropScreenSlot(slot);
    EXPECT_FALSE(tk.SlotHeld(slot));
  }
  tk.StoreScreenSlot(12);
  EXPECT_TRUE(tk.SlotHeld(12));
  tk.StoreScreenSlot(1);
  EXPECT_TRUE(tk.SlotHeld(1));
  // Neither the refused numbers nor the two stores have changed the screen.
  EXPECT_EQ(Row(1).substr(0, 4), "kept");
}

TEST_F(ToolkitTest, CopiedCellsGoBackIntoTheSameRectangle) {
  tk.PutText(5, 5, 14, 1, "abc");
  tk.PutText(5, 6, 14, 1, "def");
  const std::vector<Cell> cells = tk.CopyCellsFromScreen(5, 5, 7, 6);
  // Three columns by two rows make six cells, stored row by row, so index 3 is the first cell of
  // the second row.
  ASSERT_EQ(cells.size(), 6u);
  EXPECT_EQ(cells[3].ch, 'd');
  tk.ClearScreen();
  tk.CopyCellsToScreen(5, 5, 7, 6, cells);
  EXPECT_EQ(Row(6).substr(4, 3), "def");
  EXPECT_EQ(Attr(6, 6), MakeAttr(14, 1));
  // Cut to the screen, and never more cells than given.
  EXPECT_EQ(tk.CopyCellsFromScreen(79, 24, 90, 30).size(), 4u);
  // One cell is given for a rectangle of 2000: the copy ends with the cells, not with the
  // rectangle.
  tk.CopyCellsToScreen(1, 1, 80, 25, {Cell{'x', 7}});
  EXPECT_EQ(Ch(1, 1), 'x');
  EXPECT_EQ(Ch(2, 1), ' ');
}

// --- Cursor and flowing text -----------------------------------------------------------------

TEST_F(ToolkitTest, CursorShapes) {
  tk.CursorOff();
  EXPECT_TRUE(tk.GetCursor().hidden);
  tk.CursorNormal();
  EXPECT_FALSE(tk.GetCursor().hidden);
  EXPECT_EQ(tk.GetCursor().startLine, 6);
  EXPECT_EQ(tk.GetCursor().endLine, 7);
  EXPECT_FALSE(IsBlockCursor(tk.GetCursor()));
  tk.SetCursorShape(0, 7);
  EXPECT_EQ(tk.GetCursor().startLine, 0);
  EXPECT_TRUE(IsBlockCursor(tk.GetCursor()));
  // A place off the screen is moved to the nearest edge: 200 becomes column 80 and -3 becomes row
  // 1.
  tk.MoveCursor(200, -3);
  EXPECT_EQ(tk.GetCursor().col, 80);
  EXPECT_EQ(tk.GetCursor().row, 1);
}

class MonochromeToolkitTest : public ToolkitTest {
 protected:
  MonochromeToolkitTest() : ToolkitTest(false, true) {}
};

TEST_F(MonochromeToolkitTest, NormalCursorUsesTheMonochromeLines) {
  tk.CursorNormal();
  // The cursor lines differ from those of the colour display, 6 and 7, but both count as the
  // normal cursor and not as a block.
  EXPECT_EQ(tk.GetCursor().startLine, 12);
  EXPECT_EQ(tk.GetCursor().endLine, 13);
  EXPECT_FALSE(IsBlockCursor(tk.GetCursor()));
}

TEST_F(ToolkitTest, ConsoleWriteUsesTheTextColoursAndLineEnds) {
  tk.SetTextColours(14, 1);
  tk.MoveCursor(10, 4);
  tk.ConsoleWrite("Enter\r\nname");
  EXPECT_EQ(Row(4).substr(9, 5), "Enter");
  EXPECT_EQ(Attr(10, 4), 30);
  EXPECT_EQ(Row(5).substr(0, 4), "name");
  // The carriage return went back to column 1, and the four letters of "name" leave the cursor at
  // column 5.
  EXPECT_EQ(tk.GetCursor().col, 5);
  EXPECT_EQ(tk.GetCursor().row, 5);
  tk.ConsoleWrite("\n");  // a line feed alone keeps the column
  EXPECT_EQ(tk.GetCursor().col, 5);
  EXPECT_EQ(tk.GetCursor().row, 6);
  // The backspace moves the cursor back onto the b, and c then replaces it.
  tk.ConsoleWrite("ab\bc");
  EXPECT_EQ(Row(6).substr(4, 3), "ac ");
}

TEST_F(ToolkitTest, ConsoleWriteWrapsAtColumn80AndScrollsAtRow25) {
  for (int row = 1; row <= 25; ++row)
    tk.PutText(1, row, 7, 0, "line " + std::to_string(row));
  tk.SetTextColours(15, 2);
  tk.MoveCursor(79, 25);
  tk.ConsoleWrite("XYZ");
  // X and Y fill row 25; Z wraps onto a new row, which scrolls the screen up.
  EXPECT_EQ(Row(1).substr(0, 7), "line 2 ");
  EXPECT_EQ(Row(24).substr(0, 7), "line 25");
  EXPECT_EQ(Row(24).substr(78), "XY");
  EXPECT_EQ(Row(25), "Z" + std::string(79, ' '));
  // The row that scrolls in is filled with the current text colours, also right of the Z.
  EXPECT_EQ(Attr(40, 25), MakeAttr(15, 2));
  EXPECT_EQ(tk.GetCursor().row, 25);
  EXPECT_EQ(tk.GetCursor().col, 2);

  // An empty line on row 25 still ends the line, so the screen scrolls once more and the Z moves
  // up to row 24.
  tk.ConsoleWriteLine("");
  EXPECT_EQ(Row(24).substr(0, 2), "Z ");
  EXPECT_EQ(tk.GetCursor().col, 1);
}

TEST_F(ToolkitTest, ClearScreenAndRestoreVideo) {
  tk.SetTextColours(15, 1);
  tk.MoveCursor(20, 20);
  tk.ClearScreen();
  // The cleared cells take the text colours set before, not the colours of the empty screen.
  EXPECT_EQ(Attr(80, 25), MakeAttr(15, 1));
  EXPECT_EQ(tk.GetCursor().col, 1);
  EXPECT_EQ(tk.GetCursor().row, 1);

  tk.PutText(1, 1, 14, 4, "junk");
  tk.CursorOff();
  tk.RestoreVideo();
  EXPECT_TRUE(display.restored());
  // The display itself was sent the blank screen and a default cursor; the colours, the text and
  // the hidden cursor from above are gone.
  EXPECT_TRUE(display.LastFrame() == ScreenBuffer{});
  EXPECT_EQ(display.LastCursor(), Cursor{});
}

// --- Keys and mouse --------------------------------------------------------------------------

TEST_F(ToolkitTest, KeysComeAsTheirCodesAndTheScreenIsShownFirst) {
  display.Key('a').Key(200).Key(13);
  tk.PutText(1, 1, 7, 0, "shown");
  EXPECT_EQ(tk.ReadKeyCode(), 'a');
  // Reading a key presents the screen before it waits; otherwise the user would be asked for a key
  // without seeing the question.
  EXPECT_EQ(display.RowText(1).substr(0, 5), "shown");
  EXPECT_EQ(tk.ReadKeyCode(), 200);
  EXPECT_EQ(tk.ReadKeyCode(), 13);
  EXPECT_THROW(tk.ReadKeyCode(), ScriptExhausted);
}

TEST_F(ToolkitTest, BreakEndsWithTheBreakCode) {
  display.Break();
  // Break comes out of the read as an error that carries kBreakCode, not as a key code.
  EXPECT_EQ(testing_support::CodeOf([&] { tk.ReadKeyCode(); }), kBreakCode) << "no break";
}

TEST_F(ToolkitTest, BreakIsNoticedByPollsAndTimedWaitsToo) {
  display.Break();
  EXPECT_THROW(tk.KeyWaiting(), RunTimeError);
  // The break falls due 50 ms into a wait of 100, so it has to end the wait itself.
  display.After(50).Break();
  EXPECT_THROW(tk.WaitForInput(100), RunTimeError);
  display.Break();
  EXPECT_THROW(tk.MouseButtons(), RunTimeError);
}

struct MoveCase {
  int across, down;                        // thresholds
  std::vector<std::pair<int, int>> moves;  // after the first report at 40,13
  std::vector<std::uint8_t> codes;
};

TEST_F(ToolkitTest, MouseMovementGivesCodesBeyondTheThresholds) {
  // The codes are 128 up, 129 down, 130 left and 131 right. With a threshold of three across, the
  // moves to 41 and 42 give nothing; 43 is three columns from 40 and gives one 131, and the next
  // distance is measured from there.
  const std::vector<MoveCase> cases = {
      {1, 1, {{40, 14}}, {129}},
      {1, 1, {{40, 12}}, {128}},
      {1, 1, {{41, 13}}, {131}},
      {1, 1, {{39, 13}}, {130}},
      {1, 1, {{45, 18}}, {129}},                      // down is tested first
      {3, 1, {{41, 13}, {42, 13}, {43, 13}}, {131}},  // three across make one code
      {3, 1, {{38, 13}, {37, 13}, {39, 14}}, {130, 129}},
      {3, 1, {{42, 13}, {42, 14}}, {129}},  // the reference moves only when reported
  };
  for (const auto& c : cases) {
    VirtualClock caseClock;
    HeadlessDisplay caseDisplay(caseClock);
    RecordingSpeaker caseSpeaker(caseClock);
    Toolkit kit(caseDisplay, caseClock, caseSpeaker);
    kit.SetMouseThresholds(c.across, c.down);
    // The first report places the pointer and gives no code, so the distances below count from
    // 40,13.
    caseDisplay.MoveMouse(40, 13);
    for (auto [col, row] : c.moves)
      caseDisplay.MoveMouse(col, row);
    caseDisplay.Key('#');
    std::vector<std::uint8_t> codes;
    // The '#' ends the list; without it the last read would run past the script and throw.
    for (std::uint8_t code = kit.ReadKeyCode(); code != '#'; code = kit.ReadKeyCode()) {
      codes.push_back(code);
    }
    EXPECT_EQ(codes, c.codes) << "thresholds " << c.across << "," << c.down;
  }
}

TEST_F(ToolkitTest, ClickGivesItsCodeAfterA200MsPauseAndClearsItsPresses) {
  display.Click(10, 10, MouseButton::Left).Press(MouseButton::Left).Release(MouseButton::Left);
  display.Key('k');
  tk.PutText(1, 1, 7, 0, "before the pause");
  EXPECT_EQ(tk.ReadKeyCode(), kLeftButton);
  // The clock has moved by the pause alone: 200 ms, spent in the read that returned the click.
  EXPECT_EQ(clock.NowMs(), 200);
  // The second click came in during the pause: it is gone; the key after it is not.
  EXPECT_EQ(tk.ReadKeyCode(), 'k');
  EXPECT_FALSE(tk.MouseButtons().Any());

  // The 500 ms put this click well after the pause of the first, so it is answered and not
  // cleared.
  display.After(500).Click(10, 10, MouseButton::Right);
  EXPECT_EQ(tk.ReadKeyCode(), kRightButton);
}

TEST_F(ToolkitTest, AClickSurvivesTheFlushThatFollowsIt) {
  display.Click(10, 10).Key(13);
  EXPECT_EQ(tk.ReadKeyCode(), kLeftButton);
  tk.FlushKeyboard();  // screens dropping type-ahead before their next key
  tk.FlushKeyboard();
  EXPECT_EQ(tk.ReadKeyCode(), 13);
}

TEST_F(ToolkitTest, FlushingTheKeyboardKeepsAPendingClick) {
  // The keyboard buffer holds keys only: a press read ahead with them is still answered.
  display.TypeAhead("ab").Press(MouseButton::Left).Release(MouseButton::Left).Key('z');
  tk.FlushKeyboard();
  // KeyWaiting does not look past the press for the 'z' behind it, so events keep their order. The
  // second flush must leave the press alone too.
  EXPECT_FALSE(tk.KeyWaiting()) << "stops at the press";
  tk.FlushKeyboard();
  EXPECT_EQ(tk.ReadKeyCode(), kLeftButton);
  EXPECT_EQ(tk.ReadKeyCode(), 'z');
}

TEST_F(ToolkitTest, PointerCellFollowsTheMouseEventsRead) {
  EXPECT_FALSE(tk.PointerCell()) << "no mouse event yet";
  display.Click(12, 7).Key('k').After(500).Click(30, 22);
  EXPECT_EQ(tk.ReadKeyCode(), kLeftButton);
  EXPECT_EQ(tk.PointerCell(), std::make_pair(12, 7));
  EXPECT_EQ(tk.ReadKeyCode(), 'k');
  EXPECT_EQ(tk.PointerCell(), std::make_pair(12, 7)) << "a key leaves it";
  // From 12,7 to 30,22 the pointer moves 15 rows down and 18 columns right. Down is tested first,
  // and the whole way makes one code.
  EXPECT_EQ(tk.ReadKeyCode(), kMouseDown) << "the move to the second click";
  EXPECT_EQ(tk.PointerCell(), std::make_pair(30, 22));
  EXPECT_EQ(tk.ReadKeyCode(), kLeftButton);
}

// A terminal may report a press at a new cell without the motion report before it (no motion
// tracking, a tap on a touchpad): the codes are those of the same hand on a terminal that
// reports motion.
TEST_F(ToolkitTest, APressAtANewCellGivesTheSameCodesWithOrWithoutAMotionReport) {
  const auto at = [](InputEvent::Kind kind, int col, int row) {
    return InputEvent{.kind = kind, .col = col, .row = row, .button = MouseButton::Left};
  };
  for (const bool motion : {false, true}) {
    for (const int gapMs : {0, 500}) {  // the second click within the first one's pause, after it
      VirtualClock caseClock;
      HeadlessDisplay caseDisplay(caseClock);
      RecordingSpeaker caseSpeaker(caseClock);
      Toolkit kit(caseDisplay, caseClock, caseSpeaker);
      caseDisplay.Click(38, 22).After(gapMs);
      if (motion)
        caseDisplay.MoveMouse(52, 21);
      caseDisplay.Push(at(InputEvent::Kind::MousePress, 52, 21))
          .Push(at(InputEvent::Kind::MouseRelease, 52, 21))
          .After(500)
          .MoveMouse(53, 21)
          .Key('#');
      std::vector<std::uint8_t> codes;
      for (std::uint8_t code = kit.ReadKeyCode(); code != '#'; code = kit.ReadKeyCode())
        codes.push_back(code);
      // The way from 38,22 to 52,21 goes one row up and 14 columns right, and the row is tested
      // first, so the code is kMouseUp. A second click within the pause is answered here because
      // it comes at a new cell; a repeated press that names no new cell is dropped.
      EXPECT_EQ(codes, (std::vector<std::uint8_t>{kLeftButton, kMouseUp, kLeftButton, kMouseRight}))
          << (motion ? "with" : "without") << " motion, " << gapMs << " ms apart";
      EXPECT_EQ(kit.PointerCell(), std::make_pair(53, 21));
    }
  }
}

TEST_F(ToolkitTest, BothButtonsDownGiveNothing) {
  display.Press(MouseButton::Right).Press(MouseButton::Left).Key('x');
  EXPECT_EQ(tk.ReadKeyCode(), kRightButton);
  // The left press came while the right button was still down.
  EXPECT_EQ(tk.ReadKeyCode(), 'x');
}

TEST_F(ToolkitTest, WheelGivesUpAndDown) {
  display.Push({.kind = InputEvent::Kind::WheelUp}).Push({.kind = InputEvent::Kind::WheelDown});
  // The wheel has no codes of its own; it gives those of a mouse moved up or down.
  EXPECT_EQ(tk.ReadKeyCode(), kMouseUp);
  EXPECT_EQ(tk.ReadKeyCode(), kMouseDown);
}

class NoMouseToolkitTest : public ToolkitTest {
 protected:
  NoMouseToolkitTest() : ToolkitTest(true, false) {}
};

TEST_F(NoMouseToolkitTest, MouseEventsAreIgnoredWithoutAMouse) {
  display.MoveMouse(40, 13).MoveMouse(40, 20).Click(5, 5).Key('z');
  EXPECT_EQ(tk.ReadKeyCode(), 'z');
  display.Press(MouseButton::Left);
  // The press is ignored in the button state as well, not only in the codes.
  EXPECT_FALSE(tk.MouseButtons().Any());
}

TEST_F(ToolkitTest, KeyWaitingPeeksAndFlushDropsWhatArrived) {
  EXPECT_FALSE(tk.KeyWaiting());
  display.Keys("ab");
  EXPECT_TRUE(tk.KeyWaiting());
  // Asking twice shows that KeyWaiting leaves the key in place.
  EXPECT_TRUE(tk.KeyWaiting());
  tk.FlushKeyboard();  // drops the key seen, not the rest of the script
  EXPECT_EQ(tk.ReadKeyCode(), 'b');

  // Keys queued with TypeAhead count as already typed, so one flush drops both; the 'c' queued
  // with Key is still to come and is kept.
  display.TypeAhead("zz").Key('c');
  tk.FlushKeyboard();
  EXPECT_EQ(tk.ReadKeyCode(), 'c');

  display.After(1000).Key('d');
  EXPECT_FALSE(tk.KeyWaiting());  // not there yet
  // A poll does not wait, so the clock stands still even though a key is due later.
  EXPECT_EQ(clock.NowMs(), 0);
}

TEST_F(ToolkitTest, ButtonStateFollowsPressesWithoutSkippingThem) {
  display.Press(MouseButton::Left).Release(MouseButton::Left).Key('q');
  EXPECT_FALSE(tk.KeyWaiting());  // stops at the press
  // Press and release both wait in the script, but each call takes in one change: the first sees
  // the button down, the second sees it up. A quick click is therefore not missed by a polling
  // loop.
  EXPECT_TRUE(tk.MouseButtons().left);
  EXPECT_FALSE(tk.MouseButtons().left);
  // A flush keeps presses that wait for an answer, so they are cleared on their own before the 'q'
  // is read.
  tk.ClearButtonPresses();
  tk.FlushKeyboard();
  EXPECT_EQ(tk.ReadKeyCode(), 'q');
}

TEST_F(ToolkitTest, WaitForInputBlocksUpToItsTimeout) {
  EXPECT_FALSE(tk.WaitForInput(300));
  EXPECT_EQ(clock.NowMs(), 300);
  display.After(100).Key('x');
  EXPECT_TRUE(tk.WaitForInput(1000));
  // The key is due 100 ms after the first wait ended at 300, so this wait ends at 400 and not
  // after its full second.
  EXPECT_EQ(clock.NowMs(), 400);
  EXPECT_TRUE(tk.KeyWaiting());
  EXPECT_EQ(tk.ReadKeyCode(), 'x');
  // A negative timeout waits without limit; with nothing left in the script that cannot end, so
  // the display throws.
  EXPECT_THROW(tk.WaitForInput(-1), ScriptExhausted);
}

TEST_F(ToolkitTest, WaitForInputWaitsForNewInputNotForWhatIsPending) {
  // A timed wait loop: a move nobody reads must not make it spin.
  display.MoveMouse(40, 13).After(1000).Key('x');
  EXPECT_FALSE(tk.KeyWaiting());  // takes in the move
  EXPECT_FALSE(tk.WaitForInput(300));
  EXPECT_EQ(clock.NowMs(), 300);
  EXPECT_TRUE(tk.WaitForInput(-1));
  // The key's delay counts from the move at 0, not from the end of the wait at 300, so it comes at
  // 1000 and not at 1300.
  EXPECT_EQ(clock.NowMs(), 1000);
  EXPECT_TRUE(tk.KeyWaiting());
}

TEST_F(ToolkitTest, AHeldButtonIsWaitedOutUntilReleased) {
  display.Press(MouseButton::Left).After(700).Release(MouseButton::Left).Key('n');
  EXPECT_TRUE(tk.MouseButtons().left);
  int waits = 0;
  // The state is read before each wait, so the loop ends as soon as the release has been taken in.
  // A single wait in 700 ms proves that the held button does not make the loop spin.
  while (tk.MouseButtons().Any()) {
    tk.WaitForInput(-1);
    ++waits;
  }
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(clock.NowMs(), 700);
  tk.ClearButtonPresses();
  tk.FlushKeyboard();
  EXPECT_EQ(tk.ReadKeyCode(), 'n');
}

TEST_F(ToolkitTest, UnreadMovesAddUpToOneMove) {
  display.MoveMouse(40, 13).Key('a');
  EXPECT_EQ(tk.ReadKeyCode(), 'a');  // the first move only placed the pointer
  display.MoveMouse(40, 14).MoveMouse(40, 15).MoveMouse(40, 16).Key('#');
  // This poll looks for a key and takes in the three moves on its way. They are then answered as
  // one move from row 13 to row 16, so a slow reader does not lag behind the mouse.
  EXPECT_TRUE(tk.KeyWaiting());
  EXPECT_EQ(tk.ReadKeyCode(), kMouseDown);
  EXPECT_EQ(tk.ReadKeyCode(), '#');
}

TEST_F(ToolkitTest, ReadRawKeyIgnoresTheMouseAndGivesZeroForExtendedKeys) {
  display.Click(3, 3).MoveMouse(9, 9).Key('e').Key(199);
  // The click and the move before the 'e' are passed over without a code, and so is their effect
  // on later raw keys.
  EXPECT_EQ(tk.ReadRawKey(), 'e');
  EXPECT_EQ(tk.ReadRawKey(), 0);
}

// --- Field entry -----------------------------------------------------------------------------

TEST_F(ToolkitTest, ReadFieldKeepsOrRestoresTheEdit) {
  struct Case {
    std::string start;
    std::vector<std::uint8_t> keys;
    std::string result;
    std::uint8_t ending;
  };
  // Enter (13) keeps the edit and Escape (27) brings the old text back. Three backspaces take away
  // "QLT" before "QLD" is typed. The pair 199 and 210 puts the X in front of "abc", 203 and 211
  // take away the c, and 200 changes nothing.
  const std::vector<Case> cases = {
      {"C:\\TESTS\\*.QLT", {8, 8, 8, 'Q', 'L', 'D', 13}, "C:\\TESTS\\*.QLD", 13},
      {"abc", {'x', 27}, "abc", 27},
      {"abc", {199, 210, 'X', 13}, "Xabc", 13},
      {"abc", {203, 211, 13}, "ab", 13},
      {"", {'a', 200, 13}, "a", 13},
      // The mouse's codes typed on the keyboard are the letters Ç ü é â ä à.
      {"", {kRightButton, kLeftButton, kMouseDown, 13}, "\x84\x85\x81", 13},
  };
  for (const auto& c : cases) {
    VirtualClock caseClock;
    HeadlessDisplay caseDisplay(caseClock);
    RecordingSpeaker caseSpeaker(caseClock);
    Toolkit kit(caseDisplay, caseClock, caseSpeaker);
    for (std::uint8_t key : c.keys)
      caseDisplay.Key(key);
    kit.MoveCursor(7, 7);
    std::string text = c.start;
    EXPECT_EQ(kit.ReadField(5, 3, "", 20, text), c.ending);
    EXPECT_EQ(text, c.result) << c.start;
    EXPECT_EQ(kit.GetCursor().col, 7);  // the cursor is given back
  }
}

TEST_F(ToolkitTest, ReadFieldEndsOnAClickAndIgnoresMoves) {
  for (MouseButton button : {MouseButton::Left, MouseButton::Right}) {
    VirtualClock caseClock;
    HeadlessDisplay caseDisplay(caseClock);
    RecordingSpeaker caseSpeaker(caseClock);
    Toolkit kit(caseDisplay, caseClock, caseSpeaker);
    caseDisplay.Key('x').MoveMouse(10, 10).MoveMouse(10, 14).Click(12, 14, button);
    std::string text = "abc";
    const bool left = button == MouseButton::Left;
    // A left click ends the field as Enter does and keeps the x; a right click ends it as Escape
    // does and drops the x. The moves before the click give nothing.
    EXPECT_EQ(kit.ReadField(5, 3, "", 20, text), left ? 13 : 27);
    EXPECT_EQ(text, left ? "abcx" : "abc");
  }
}

TEST_F(ToolkitTest, ReadFieldShowsTheEndOfALongTextWithinItsWidth) {
  tk.ClearArea(1, 1, 80, 25, 14, 1);
  display.Key(13);
  // The text is 73 characters long. The prompt takes columns 70 and 71, which leaves 72 to 80:
  // eight characters, and the last cell for the cursor.
  std::string text(70, 'a');
  text += "END";
  tk.ReadField(70, 2, "> ", 53, text);
  EXPECT_EQ(Row(2).substr(69, 2), "> ");
  // Only 9 cells fit: the end is shown, with the cursor after it.
  EXPECT_EQ(Row(2).substr(76, 4), "END ");
  EXPECT_EQ(display.LastCursor().col, 80);
  EXPECT_EQ(Attr(75, 2), MakeAttr(14, 1));
  // The 53 given to ReadField limits the field on the screen but does not shorten a text that is
  // already longer.
  EXPECT_EQ(text.size(), 73u);
}

TEST_F(ToolkitTest, ReadFieldOffTheScreenOrTooLongStaysSafe) {
  display.Keys("xyz").Key(13).Keys("q").Key(13);
  std::string text(300, 'a');
  // The text of 300 is cut to 255, so it is full and the keys x, y and z add nothing.
  EXPECT_EQ(tk.ReadField(75, 30, std::string(500, '>'), 100000, text), 13);
  EXPECT_EQ(text.size(), 255u);  // a field holds what a DOS string holds
  std::string empty;
  // A width of 0 in the last cell of the screen still takes the typed character.
  EXPECT_EQ(tk.ReadField(80, 25, "", 0, empty), 13);
  EXPECT_EQ(empty, "q");
}

// --- Time and sound --------------------------------------------------------------------------

TEST_F(ToolkitTest, PausesShowTheScreenAndTakeClockTime) {
  tk.PutText(1, 1, 7, 0, "now");
  const int before = display.PresentCount();
  tk.PauseMs(250);
  // The pause presents the screen once before it waits, so text written just before it is seen
  // during the pause.
  EXPECT_EQ(display.PresentCount(), before + 1);
  EXPECT_EQ(clock.NowMs(), 250);
  EXPECT_EQ(tk.NowMs(), 250);
  clock.Set(10000);
  // The PC timer runs at about 18.2 ticks a second, so 10 seconds give 182 whole ticks.
  EXPECT_EQ(tk.TickCount(), 182);
}

TEST_F(ToolkitTest, TwoToneBeep) {
  tk.TwoToneBeep();
  const auto& tones = speaker.Tones();
  // The beep is three calls: 800 Hz for 150 ms, 600 Hz for 100 ms, and then 0 Hz, which turns the
  // sound off.
  ASSERT_EQ(tones.size(), 3u);
  EXPECT_EQ(tones[0].hz, 800);
  EXPECT_EQ(tones[0].atMs, 0);
  EXPECT_EQ(tones[1].hz, 600);
  EXPECT_EQ(tones[1].atMs, 150);
  EXPECT_EQ(tones[2].hz, 0);
  EXPECT_EQ(tones[2].atMs, 250);
}

}  // namespace
}  // namespace ql

namespace ql {
namespace {

// The focus and pictures belong to the screen they were set on: a window starts with its own
// text as the focus and gives back what it covered; a slot keeps them with its screen; a new
// screen starts with none.
TEST_F(ToolkitTest, FocusAndPicturesFollowWindowsSlotsAndNewScreens) {
  // With the cursor hidden, the display's cursor is free to follow the focus, which the checks
  // after Present rely on.
  tk.CursorOff();
  tk.SetFocus(20, 22, "Answer B: Mercury");
  tk.MarkPicture(7, 23, 58, 24, "40%");
  tk.MarkPicture(1, 1, 5, 1, "top");
  tk.StoreScreenSlot(3);

  tk.OpenWindow(10, 5, 40, 9, 14, 1, kDoubleLine);
  tk.PutText(14, 7, 14, 1, "Well done!");
  ScreenNotes notes = tk.Notes();
  EXPECT_EQ(notes.focus.kind, Focus::Kind::Window);
  // No focus was set in the window, so the place where its text begins, 14,7, stands in for one.
  EXPECT_EQ(notes.focus.col, 14);
  EXPECT_EQ(notes.focus.row, 7);
  EXPECT_EQ(notes.windows, 1);
  ASSERT_EQ(notes.pictures.size(), 2u) << "the window covers neither picture";
  tk.Present();
  EXPECT_EQ(display.LastCursor().col, 14);
  EXPECT_EQ(display.LastCursor().row, 7);

  tk.CloseWindow();
  EXPECT_EQ(tk.CurrentFocus().name, "Answer B: Mercury");

  // The number is kept to compare: a cleared screen must get another one, so that a reader of the
  // notes can tell a new screen from a changed one.
  const std::uint32_t serial = tk.Notes().screenSerial;
  tk.ClearScreen();
  EXPECT_EQ(tk.CurrentFocus().kind, Focus::Kind::None);
  EXPECT_TRUE(tk.Notes().pictures.empty());
  EXPECT_NE(tk.Notes().screenSerial, serial);

  tk.RecallScreenSlot(3);
  EXPECT_EQ(tk.CurrentFocus().col, 20);
  EXPECT_EQ(tk.Notes().pictures.size(), 2u);
  tk.MarkPicture(7, 23, 58, 24, "60%");
  ASSERT_EQ(tk.Notes().pictures.size(), 2u) << "the same area is marked again, not twice";
  // The new text takes the place of the old one in the list, so the order of the pictures stays.
  EXPECT_EQ(tk.Notes().pictures[0].said, "60%");

  tk.OpenWindow(1, 20, 80, 25, 14, 1, kSingleLine);
  // The window covers rows 20 to 25 and with them the picture on rows 23 and 24; the one on row 1
  // is left.
  EXPECT_EQ(tk.Notes().pictures.size(), 1u) << "the covered picture is not on the screen";
}

// A field places the cursor itself; only a hidden cursor is moved to the focus.
TEST_F(ToolkitTest, AFieldKeepsItsOwnCursorAndIsTheFocus) {
  tk.SetFocus(5, 22, "Continue");
  display.Keys("ab").Key(kEnter);
  std::string text;
  tk.ReadField(10, 4, "Name: ", 20, text);
  EXPECT_EQ(text, "ab");
  // The screen is shown before each of the three keys, so index 2 is the frame after "ab" and
  // before Enter.
  ASSERT_EQ(display.Cursors().size(), 3u);
  EXPECT_FALSE(display.Cursors()[2].hidden);
  EXPECT_EQ(display.Cursors()[2].col, 18) << "after the two typed characters";
  EXPECT_EQ(display.LastNotes().focus.kind, Focus::Kind::Field);
  // The prompt "Name: " is six characters long, so the field itself starts at 10 + 6 = 16.
  EXPECT_EQ(display.LastNotes().focus.col, 16);
  EXPECT_EQ(display.LastNotes().focus.width, 20);
  EXPECT_EQ(tk.CurrentFocus().name, "Continue") << "the focus before the field comes back";
}

}  // namespace
}  // namespace ql

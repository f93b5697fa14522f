/*
 * Drives PickFromList with keys and mouse events queued on a headless display, then compares the
 * returned key and choice with the cells the list drew. A script is queued before the call,
 * because the call runs until an ending key arrives. The checks read the toolkit's screen rather
 * than the last shown frame, since the list returns without another wait after its final drawing.
 * Two tables hold the repeated cases: one maps keys to choice, scroll position and marks in a
 * fixed frame, the other checks frame corners from PickGeometryOf without running a list.
 */
#include "presentation/pick_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/colours.hpp"
#include "platform/key_codes.hpp"
#include "platform/strings.hpp"
#include "screen_fixture.hpp"

namespace ql {
namespace {

using namespace key;
using namespace colour;

// Character codes expected in the frame's right-hand column; kSingleDown is the plain frame line
// that stands there when nothing is hidden in that direction.
constexpr std::uint8_t kUpMark = 24, kDownMark = 25, kSingleDown = 179;
constexpr int kLeftColumn = 10, kTopRow = 5, kListRows = 5;

// The initials are all different, so a letter key names one item at most. Twelve items overflow
// the five rows and scroll; three do not. The longest name in both lists has seven characters, so
// the frame has the same width for either.
const std::vector<std::string> kTwelve = {"Alpha", "Bravo", "Charlie", "Delta",   "Echo", "Foxtrot",
                                          "Golf",  "Hotel", "India",   "Juliett", "Kilo", "Lima"};
const std::vector<std::string> kThree = {"Alpha", "Bravo", "Charlie"};

// Items of up to seven characters at column 10, row 5, five rows: the frame spans columns 10 to
// 23, item rows 6 to 10; item texts start at column 14.
class PickListTest : public ::testing::Test, public testing::ScreenFixture {
 protected:
  PickSettings settings_ = [] {
    PickSettings s = PickStartUp(true);
    s.left = kLeftColumn;
    s.top = kTopRow;
    s.rows = kListRows;
    return s;
  }();
  // The longest item plus one gives a width of 8, and the frame ends at 10 + 8 + 5 = 23. A longer
  // item in either list would move this column.
  static constexpr int kFrameRight = kLeftColumn + 13;  // x2

  PickResult Pick(const std::vector<std::string>& items) {
    return PickFromList(tk, settings_, items);
  }
  // What the list's last drawing shows: the item on the first row and the highlighted row.
  std::string ItemOnRow(int row) const { return DrawnRow(row).substr(kLeftColumn + 3, 7); }
  // Finds the highlight by its left marker, character 16, not by colour. The result 0 is no item
  // row and means that no marker was drawn.
  int HighlightedRow() const {
    for (int row = kTopRow + 1; row < kTopRow + 1 + kListRows; ++row)
      if (tk.Screen().At(kLeftColumn + 1, row).ch == 16)
        return row;
    return 0;
  }
  // The scroll marks replace the frame line itself, so they are looked for in the border column
  // and not beside the item text.
  std::uint8_t MarkCell(int row) const { return tk.Screen().At(kFrameRight, row).ch; }
};

// The hidden cursor stands on the current item's row at every wait, and the focus names it.
TEST_F(PickListTest, TheHiddenCursorFollowsTheCurrentItem) {
  tk.CursorOff();
  display.Key(kDown).Key(kDown).Key(kUp).Key(kEnter);
  EXPECT_EQ(Pick(kThree).PickChoice, 2);
  std::vector<int> rows;
  for (const Cursor& cursor : display.Cursors()) {
    EXPECT_TRUE(cursor.hidden);
    EXPECT_EQ(cursor.col, kLeftColumn + 1);
    rows.push_back(cursor.row);
  }
  // One cursor is recorded per wait, four for the four keys: row 6 at the start, 7 and 8 after the
  // Downs, 7 after the Up. Enter ends the list, so no fifth wait follows.
  EXPECT_EQ(rows, (std::vector<int>{6, 7, 8, 7}));
  EXPECT_EQ(display.LastNotes().focus.name, "Bravo");
}

// One row of the key table. The keys leave out the final Enter, which the test adds itself, and
// choice counts items from 1.
struct KeyCase {
  const char* name;
  bool twelve;  // twelve items, else three
  std::vector<std::uint8_t> keys;
  int choice;
  std::string firstShown;
  bool upMark, downMark;  // for twelve items: the marks, else the frame line in their cells
};

class PickKeys : public PickListTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PickKeys, MoveScrollAndMarkAsTheKeysSay) {
  const KeyCase& c = GetParam();
  for (std::uint8_t k : c.keys)
    display.Key(k);
  display.Key(kEnter);
  const auto& items = c.twelve ? kTwelve : kThree;
  const PickResult result = Pick(items);
  EXPECT_EQ(result.PickLastKey, kEnter);
  EXPECT_EQ(result.PickChoice, c.choice);
  // ItemOnRow reads exactly seven cells, so the expected name is padded to seven as well; "Alpha"
  // is compared as "Alpha" and two spaces.
  EXPECT_EQ(ItemOnRow(kTopRow + 1), PadOrCut(c.firstShown, 7));
  EXPECT_EQ(ItemOnRow(HighlightedRow()), PadOrCut(items[c.choice - 1], 7));
  EXPECT_EQ(tk.Screen().At(kFrameRight - 1, HighlightedRow()).ch, 17);
  EXPECT_EQ(MarkCell(kTopRow + 1), c.upMark ? kUpMark : kSingleDown);
  // The down mark belongs to the last item row, not the last row asked for: 5 + 5 = 10 for twelve
  // items, but 5 + 3 = 8 for three.
  const int lastRow = kTopRow + std::min<int>(static_cast<int>(items.size()), kListRows);
  EXPECT_EQ(MarkCell(lastRow), c.downMark ? kDownMark : kSingleDown);
}

// With twelve items and five rows the top item can be 8 at most. PgDn from 9 would reach 14, stops
// at 12 and shows 8 to 12, hence "Hotel". PgUp from 12 moves choice and top by five, to 7 and 3,
// hence "Charlie". A hidden item found by letter becomes the top row, as "Golf" does, unless too
// few items follow: "Kilo" is 11, so the top stays at 8. The lambda turns each case's name into
// the test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, PickKeys,
    ::testing::Values(
        KeyCase{"ThreeDownWrapsToFirst", false, {kDown, kDown, kDown}, 1, "Alpha", false, false},
        KeyCase{"ThreeUpWrapsToLast", false, {kUp}, 3, "Alpha", false, false},
        KeyCase{"ThreeMouseDownNeverWraps",
                false,
                {kMouseDown, kMouseDown, kMouseDown},
                3,
                "Alpha",
                false,
                false},
        KeyCase{"ThreeMouseUpNeverWraps", false, {kMouseUp}, 1, "Alpha", false, false},
        KeyCase{"ThreePgDnToLast", false, {kPgDn}, 3, "Alpha", false, false},
        KeyCase{"ThreePgUpToFirst", false, {kDown, kPgUp}, 1, "Alpha", false, false},
        KeyCase{"ThreeEnd", false, {kEnd}, 3, "Alpha", false, false},
        KeyCase{"TwelveStartsAtTopWithDownMark", true, {}, 1, "Alpha", false, true},
        KeyCase{"TwelveDownFromFiveScrollsOne",
                true,
                {kDown, kDown, kDown, kDown, kDown},
                6,
                "Bravo",
                true,
                true},
        KeyCase{"TwelveEndShowsLastFive", true, {kEnd}, 12, "Hotel", true, false},
        KeyCase{"TwelveHomeAfterEnd", true, {kEnd, kHome}, 1, "Alpha", false, true},
        KeyCase{"TwelvePgDnFromOne", true, {kPgDn}, 6, "Foxtrot", true, true},
        KeyCase{"TwelvePgDnFromNine",
                true,
                {kPgDn, kDown, kDown, kDown, kPgDn},
                12,
                "Hotel",
                true,
                false},
        KeyCase{"TwelvePgUpFromTwelve", true, {kEnd, kPgUp}, 7, "Charlie", true, true},
        KeyCase{"TwelvePgUpFromThree", true, {kDown, kDown, kPgUp}, 1, "Alpha", false, true},
        KeyCase{"TwelveDownAtLastStays", true, {kEnd, kDown, kMouseDown}, 12, "Hotel", true, false},
        KeyCase{"TwelveUpAtFirstStays", true, {kUp, kMouseUp}, 1, "Alpha", false, true},
        KeyCase{"TwelveUpAboveTopScrollsOne",
                true,
                {kEnd, kUp, kUp, kUp, kUp, kUp},
                7,
                "Golf",
                true,
                true},
        KeyCase{"LetterOfOnlyTheCurrentItem", true, {'a'}, 1, "Alpha", false, true},
        KeyCase{"LetterOfNoItem", true, {'Z', '1'}, 1, "Alpha", false, true},
        KeyCase{"LetterOfShownItemMovesHighlight", true, {'c'}, 3, "Alpha", false, true},
        KeyCase{"LetterOfHiddenItemBecomesTop", true, {'G'}, 7, "Golf", true, true},
        KeyCase{"LetterOfHiddenItemNearEnd", true, {'k'}, 11, "Hotel", true, false},
        KeyCase{"LetterWrapsPastTheEnd", true, {kEnd, 'b'}, 2, "Bravo", true, true},
        KeyCase{"OtherCodesDoNothing",
                true,
                {kMouseLeft, kMouseRight, kF1, kLeft, ' '},
                1,
                "Alpha",
                false,
                true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickListTest, EndingKeysEndAtOnceAndEveryCallStartsOnItemOne) {
  for (std::uint8_t ending : {kEsc, kRightButton, kEnter, kLeftButton}) {
    // The last Down lies behind the ending key. It must stay queued when the first call returns,
    // because the second call needs it to get from item 1 to item 2.
    display.Key(kDown).Key(kDown).Key(ending).Key(kDown);
    const PickResult moved = Pick(kTwelve);
    EXPECT_EQ(moved.PickLastKey, ending);
    EXPECT_EQ(moved.PickChoice, 3);
    // Cancelling is told by the key alone; PickChoice still holds the item that was highlighted,
    // here 3, so callers cannot detect a cancel from the choice.
    EXPECT_EQ(moved.Cancelled(), ending == kEsc || ending == kRightButton);
    // The Down after the ending key is for the next call, which starts again on item 1.
    display.Key(kEnter);
    EXPECT_EQ(Pick(kTwelve).PickChoice, 2);
    EXPECT_TRUE(display.ScriptEmpty());
  }
}

TEST_F(PickListTest, RealMouseMovementMovesTheHighlightWithoutWrapping) {
  // The first report only places the pointer; each row down after it is one step.
  display.MoveMouse(40, 13).MoveMouse(40, 14).MoveMouse(40, 15).MoveMouse(40, 16).MoveMouse(40, 17);
  display.Key(kEnter);
  // Four steps down from item 1 run 2, 3, 3, 3. Had the mouse wrapped like the Down key, they
  // would run 2, 3, 1, 2.
  EXPECT_EQ(Pick(kThree).PickChoice, 3);
}

TEST_F(PickListTest, LeftClickPicksTheShownItemUnderThePointer) {
  display.Key(kPgDn).Click(15, kTopRow + 3);  // the third shown row: item 8 of 6-10
  const PickResult result = Pick(kTwelve);
  EXPECT_EQ(result.PickLastKey, kLeftButton);
  EXPECT_EQ(result.PickChoice, 8);
  // PgDn left the highlight on row 6, so finding it on row 8 shows that the click also moved the
  // highlight before the list returned.
  EXPECT_EQ(HighlightedRow(), kTopRow + 3);
}

TEST_F(PickListTest, ATypedCodeOfTheLeftButtonPicksTheHighlightedItem) {
  // The pointer rests on item 3; the code 133 then comes from the keyboard.
  display.MoveMouse(15, kTopRow + 3).Key(kLeftButton);
  const PickResult result = Pick(kThree);
  EXPECT_EQ(result.PickLastKey, kLeftButton);
  // A typed code carries no position, so the item under the pointer is ignored. The single pointer
  // report only set the starting place, which leaves the highlight on item 1.
  EXPECT_EQ(result.PickChoice, 1);
}

TEST_F(PickListTest, LeftClickOutsideTheItemsPicksTheHighlightedOne) {
  // The cells are far to the right, on the left, right and top borders, and below the frame, whose
  // bottom border is on row 9 for three items.
  for (auto [col, row] : std::vector<std::pair<int, int>>{
           {40, 13}, {kLeftColumn, 7}, {kFrameRight, 7}, {15, kTopRow}, {15, kTopRow + 6}}) {
    // Moving the pointer there steps the highlight; Home and Down then set it, and the click
    // at the same cell moves nothing.
    display.MoveMouse(col, row).Key(kHome).Key(kDown).Click(col, row);
    EXPECT_EQ(Pick(kThree).PickChoice, 2) << col << "," << row;
  }
}

TEST_F(PickListTest, RowsShowMarkersHotLetterAndColours) {
  display.Key(kEnter);
  Pick({"Alpha", "eXtra", "none"});
  const std::uint8_t normal = MakeAttr(kLightGrey, kBlue), hot = MakeAttr(kWhite, kBlue),
                     high = MakeAttr(kWhite, kRed), frame = MakeAttr(kYellow, kBlue);
  // Width 6: "Alpha" + 1, the frame from column 10 to 10 + 6 + 5.
  EXPECT_EQ(DrawnRow(5).substr(9, 12), "\xDA" + std::string(10, '\xC4') + "\xBF");
  // The slice covers columns 11 to 20, inside the borders: marker, two blanks, the text padded to
  // width 6, marker. Other rows hold blanks in the marker cells, so the texts stay aligned.
  EXPECT_EQ(DrawnRow(6).substr(10, 10), "\x10  Alpha \x11");
  EXPECT_EQ(DrawnRow(7).substr(10, 10), "   eXtra  ");
  EXPECT_EQ(DrawnRow(8).substr(10, 10), "   none   ");
  EXPECT_EQ(DrawnAttr(10, 5), frame);
  EXPECT_EQ(DrawnAttr(21, 7), frame);
  for (int col = 11; col <= 20; ++col) {
    EXPECT_EQ(DrawnAttr(col, 6), high) << "no hot letter on the highlighted row";
    // The hot letter is the first capital, not the first letter: in "eXtra" it is the second
    // character, so column 14 + 1 = 15.
    EXPECT_EQ(DrawnAttr(col, 7), col == 15 ? hot : normal) << col;
    EXPECT_EQ(DrawnAttr(col, 8), normal) << "no capital, no hot letter";
  }
  EXPECT_EQ(DrawnRow(9).substr(9, 12), "\xC0" + std::string(10, '\xC4') + "\xD9");
}

TEST(PickStartUp, MonochromeColoursAreWhiteAndGreyOnBlack) {
  const PickColours c = PickStartUp(false).colours;
  EXPECT_EQ(c.frame, MakeAttr(kWhite, kBlack));
  // Without colour the highlight has the same attribute as the frame and the hot letters, so
  // normal items are the ones that differ, by being grey.
  EXPECT_EQ(c.normal, MakeAttr(kLightGrey, kBlack));
  EXPECT_EQ(c.hot, MakeAttr(kWhite, kBlack));
  EXPECT_EQ(c.highlight, MakeAttr(kWhite, kBlack));
  const PickSettings s = PickStartUp(true);
  EXPECT_EQ(s.colours.highlight, MakeAttr(kWhite, kRed));
  EXPECT_EQ(s.leftMarker, 16);
  EXPECT_EQ(s.rightMarker, 17);
  EXPECT_EQ(s.frameStyle, kSingleLine);
}

// A position and items with the frame expected for them. Zero in left, top or rows asks for the
// default: centred, top row 7, and ten rows when there are ten items. The expected values run
// width, x1, y1, x2, y2, rows, scrolling.
struct GeometryCase {
  const char* name;
  int left, top, rows;
  std::vector<std::string> items;
  PickGeometry expected;
};

class PickPlace : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(PickPlace, FrameStaysOnTheScreen) {
  const GeometryCase& c = GetParam();
  PickSettings s = PickStartUp(true);
  s.left = c.left;
  s.top = c.top;
  s.rows = c.rows;
  const PickGeometry g = PickGeometryOf(s, c.items);
  EXPECT_EQ(g.width, c.expected.width);
  EXPECT_EQ(std::vector<int>({g.x1, g.y1, g.x2, g.y2}),
            std::vector<int>({c.expected.x1, c.expected.y1, c.expected.x2, c.expected.y2}));
  EXPECT_EQ(g.rows, c.expected.rows);
  EXPECT_EQ(g.scrolling, c.expected.scrolling);
}

const std::vector<std::string> kTenWide(10, std::string(10, 'x'));
const std::vector<std::string> kTooWide = {std::string(100, 'W')};

// The right edge is x1 + width + 5 and the bottom is y1 + rows + 1. From row 20 that leaves 25 -
// 20 - 1 = 4 rows; a top of 30 is pulled up to 23, where one row still fits. A left of 70 would
// end at 86, so the frame moves to 64 and ends at 80. Width 74 fills the whole line.
INSTANTIATE_TEST_SUITE_P(
    Table, PickPlace,
    ::testing::Values(
        // Width 11, frame 17 wide: (80 - 17) div 2 = 31.
        GeometryCase{
            "CentredFromRowSevenTenRows", 0, 0, 0, kTenWide, {11, 31, 7, 47, 18, 10, false}},
        GeometryCase{"RowsAtMostTheItems", 3, 13, 5, {"One", "Two"}, {4, 3, 13, 12, 16, 2, false}},
        GeometryCase{"TooLowShowsFewerRows", 5, 20, 10, kTenWide, {11, 5, 20, 21, 25, 4, true}},
        GeometryCase{
            "TopPastTheScreenKeepsOneRow", 5, 30, 3, kTenWide, {11, 5, 23, 21, 25, 1, true}},
        GeometryCase{
            "ItemsBeyondSeventyThreeAreCut", 0, 0, 0, kTooWide, {74, 1, 7, 80, 9, 1, false}},
        GeometryCase{"WideFrameMovesLeft", 70, 5, 5, kTenWide, {11, 64, 5, 80, 11, 5, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickListTest, WideItemsAreCutInsideTheFrame) {
  display.Key(kDown).Key(kEnter);
  // The text field is 74 cells wide, so the capital Z, character 75, falls just outside it and
  // must not be drawn.
  const std::vector<std::string> items = {std::string(74, 'a') + "Z", "b" + std::string(99, 'B')};
  EXPECT_EQ(Pick(items).PickChoice, 2);
  // Frame from column 1 to 80; the cut first item has no hot letter of its own.
  EXPECT_EQ(DrawnRow(kTopRow + 1).substr(0, 1), "\xB3");
  EXPECT_EQ(DrawnRow(kTopRow + 1).substr(79, 1), "\xB3");
  EXPECT_EQ(DrawnRow(kTopRow + 1).substr(1, 78), "   " + std::string(74, 'a') + " ");
  EXPECT_EQ(DrawnRow(kTopRow + 2).substr(1, 78), "\x10  b" + std::string(73, 'B') + "\x11");
}

TEST_F(PickListTest, NoItemsEndsAtOnceAsCancelledWithoutDrawing) {
  const std::string before = DrawnRow(kTopRow);
  // No key is queued, so the list has to return before its first wait; choice 0 is a value no real
  // item has.
  const PickResult result = Pick({});
  EXPECT_TRUE(result.Cancelled());
  EXPECT_EQ(result.PickChoice, 0);
  EXPECT_EQ(DrawnRow(kTopRow), before);
}

}  // namespace
}  // namespace ql

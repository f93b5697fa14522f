/*
 * Runs EditLine against scripted input and checks three results: the text it edits in place, the
 * key it returns and the cursor. A HeadlessRig supplies the toolkit and a fake display. The keys
 * and clicks are queued before the call, because EditLine keeps reading until something ends the
 * field. Two parameter tables hold the plain editing cases and the accent combinations, and single
 * tests cover colours, cursor shape, mouse and help window. The last argument of EditLine switches
 * the accent keys on, which changes what the function keys do.
 */
#include "input/line_editor.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/key_codes.hpp"
#include "support/headless_rig.hpp"

namespace ql {
namespace {

using testing::HeadlessRig;

using namespace key;

// First cell of the field in these tests. Cursor columns are written relative to it, so kCol + 3
// is the fourth cell.
constexpr int kCol = 25, kRow = 16;

// One row of the editing table. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores, as GoogleTest demands.
struct Edit {
  const char* name;
  // Its length is also the field width: "ABCD" makes a field of four cells, and an empty text one
  // of none.
  std::string text;                // on entry
  std::vector<std::uint8_t> keys;  // the last one ends the editing
  std::string expectedText;
  std::uint8_t expectedKey;
  int expectedCursorCol;  // cursor column when the ending key is read
};

// Builds a script from plain characters followed by special keys: Typed("ABC", {kEnter}) gives
// four codes, ending in kEnter.
std::vector<std::uint8_t> Typed(std::string_view text, std::vector<std::uint8_t> then = {}) {
  std::vector<std::uint8_t> keys(text.begin(), text.end());
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

// An empty field of 28 cells. The rows that pair it with "ABC" add 25 spaces to keep that width.
const std::string kBlank28(28, ' ');

class EditLineTable : public ::testing::TestWithParam<Edit> {};

TEST_P(EditLineTable, GivesTextKeyAndCursor) {
  const Edit& edit = GetParam();
  HeadlessRig rig;
  for (std::uint8_t key : edit.keys)
    rig.display.Key(key);
  // GetParam returns a const reference, so the text is copied for EditLine to change.
  std::string text = edit.text;
  const std::uint8_t key = EditLine(rig.tk, text, kCol, kRow, false);
  EXPECT_EQ(text, edit.expectedText);
  EXPECT_EQ(key, edit.expectedKey);
  EXPECT_EQ(rig.display.LastCursor().col, edit.expectedCursorCol);
  EXPECT_EQ(rig.display.LastCursor().row, kRow);
  // An empty script shows that EditLine read on to the last key; a key that ended the field too
  // soon would leave the rest queued.
  EXPECT_TRUE(rig.display.ScriptEmpty());
}

// Some rows need tracing. In "....", End goes to the fourth cell and x, y and z all land there,
// since the cursor cannot pass the last cell, so only z stays. In "AB    ", End goes to offset 2,
// just after B, Right to 3, and Backspace back to 2 without changing the text. In "ABCD" with
// insert on, x and y push C and D out at the right, giving "xyAB".
INSTANTIATE_TEST_SUITE_P(
    Keys, EditLineTable,
    ::testing::Values(
        Edit{"TypingInBlankField", kBlank28, Typed("ABC", {kEnter}), "ABC" + std::string(25, ' '),
             kEnter, kCol + 3},
        Edit{"EndFromStartGoesAfterLastCharacter",
             "ABC" + std::string(25, ' '),
             {kEnd, kEnter},
             "ABC" + std::string(25, ' '),
             kEnter,
             kCol + 3},
        Edit{"EndOnBlankFieldStaysOnFirst",
             kBlank28,
             {kRight, kRight, kEnd, kEnter},
             kBlank28,
             kEnter,
             kCol},
        Edit{"EndOnFullFieldIsLastPosition", "ABCD", {kEnd, kEnter}, "ABCD", kEnter, kCol + 3},
        Edit{"OverwriteAtLastPositionRepeats",
             "....",
             {kEnd, 'x', 'y', 'z', kEnter},
             "...z",
             kEnter,
             kCol + 3},
        Edit{"InsertInFullFieldLosesLastCharacter",
             "ABCD",
             {kIns, 'x', 'y', kEnter},
             "xyAB",
             kEnter,
             kCol + 2},
        Edit{"InsertTwiceIsOverwriteAgain",
             "ABCD",
             {kIns, kIns, 'x', kEnter},
             "xBCD",
             kEnter,
             kCol + 1},
        Edit{"BackspaceAtFirstDeletesIt", "ABCD", {kBackspace, kEnter}, "BCD ", kEnter, kCol},
        Edit{"CtrlBackspaceLikeBackspace",
             "ABCD",
             {kRight, kCtrlBackspace, kEnter},
             "BCD ",
             kEnter,
             kCol},
        Edit{"BackspaceInTrailingSpacesOnlyMoves",
             "AB    ",
             {kEnd, kRight, kBackspace, kEnter},
             "AB    ",
             kEnter,
             kCol + 2},
        Edit{"DelOnSpaceRemovesNothingAndBlanksLast",
             "A BCD",
             {kRight, kDel, kEnter},
             "A BC ",
             kEnter,
             kCol + 1},
        Edit{"DelInsideTextClosesGap", "ABCD", {kRight, kDel, kEnter}, "ACD ", kEnter, kCol + 1},
        Edit{"DelOnLastCharacterBlanksIt", "ABCD", {kEnd, kDel, kEnter}, "ABC ", kEnter, kCol + 3},
        Edit{"LeftStopsAtFirst", "ABCD", {kLeft, kLeft, 'x', kEnter}, "xBCD", kEnter, kCol + 1},
        Edit{"RightStopsAtLast",
             "AB",
             {kRight, kRight, kRight, 'x', kEnter},
             "Ax",
             kEnter,
             kCol + 1},
        Edit{"HomeGoesToFirst",
             "ABCD",
             {kRight, kRight, kHome, 'x', kEnter},
             "xBCD",
             kEnter,
             kCol + 1},
        Edit{"EscEmptiesTheTextEvenAfterTyping", kBlank28, Typed("ABC", {kEsc}), "", kEsc,
             kCol + 3},
        Edit{"PgUpEndsWithTextAsItWas", "ABCD", Typed("x", {kPgUp}), "xBCD", kPgUp, kCol + 1},
        Edit{"PgDnEnds", "AB", {kPgDn}, "AB", kPgDn, kCol},
        Edit{"UpEnds", "AB", {kUp}, "AB", kUp, kCol},
        Edit{"DownEnds", "AB", {kDown}, "AB", kDown, kCol},
        Edit{"F10Ends", "AB", {kF10}, "AB", kF10, kCol},
        Edit{"ControlCodesAreIgnored", "AB", {1, 9, 31, 0, kEnter}, "AB", kEnter, kCol},
        Edit{"ExtendedKeysWithoutActionAreTyped",
             "....",
             {kAltE, kF1, kF9, kEnter},
             "\x92\xbb\xc3.",
             kEnter,
             kCol + 3},
        Edit{"WidthZeroStaysEmpty", "", Typed("abc", {kDel, kBackspace, kEnd, kEnter}), "", kEnter,
             kCol}),
    [](const ::testing::TestParamInfo<Edit>& info) { return std::string(info.param.name); });

// "Hi" overwrites two dots, then Ins and '!' push one dot out of the six cells, which gives
// "Hi!...". Insert mode is still on when Enter arrives, so the cursor lines checked at the end
// show that leaving the field brings back the underline.
TEST(EditLine, WritesTheFieldInTheTextColoursAndLeavesUnderline) {
  HeadlessRig rig;
  rig.tk.SetTextColours(14, 0);
  rig.display.Keys("Hi").Key(kIns).Key('!').Key(kEnter);
  std::string text(6, '.');
  EditLine(rig.tk, text, kCol, kRow, false);
  EXPECT_EQ(text, "Hi!...");
  // Sends the state after the return to the display. Without it the last cursor seen would be the
  // one from the wait for Enter.
  rig.tk.Present();
  EXPECT_EQ(rig.TextAt(kCol, kRow, 6), "Hi!...");
  EXPECT_EQ(rig.AttrAt(kCol, kRow), MakeAttr(14, 0));
  EXPECT_EQ(rig.display.LastCursor().startLine, 6);
  EXPECT_EQ(rig.display.LastCursor().endLine, 7);
}

TEST(EditLine, InsertModeShowsABlockCursor) {
  HeadlessRig rig;
  rig.display.Key(kIns).Key(kEnter);
  std::string text(4, ' ');
  EditLine(rig.tk, text, kCol, kRow, false);
  // The frame presented while waiting for Enter shows the block.
  EXPECT_EQ(rig.display.LastCursor().startLine, 0);
  EXPECT_EQ(rig.display.LastCursor().endLine, 7);
}

TEST(EditLine, MouseWithAccentsOff) {
  struct Case {
    std::uint8_t expectedKey;
    std::string expectedText;
    MouseButton button;
  };
  for (const Case& c :
       {Case{kEnter, "ABCD", MouseButton::Left}, Case{kEsc, "", MouseButton::Right}}) {
    HeadlessRig rig;
    // The moves come first to show that they neither end the field nor type anything; only the
    // click does.
    rig.display.MoveMouse(10, 10).MoveMouse(10, 15).MoveMouse(20, 15).Click(20, 15, c.button);
    std::string text = "ABCD";
    EXPECT_EQ(EditLine(rig.tk, text, kCol, kRow, false), c.expectedKey);
    EXPECT_EQ(text, c.expectedText);
  }
}

// The mouse's codes 128 to 133 are also Ç ü é â ä à: typed on the keyboard they are letters,
// with the accent keys on or off, and never end the field.
TEST(EditLine, KeyboardLettersWithTheMouseCodesAreTyped) {
  for (bool accents : {false, true}) {
    HeadlessRig rig;
    // Three letters and six codes fill nine of the ten cells, so the expected text ends in one
    // blank.
    rig.display.Keys("Jos").Key(130).Key(132).Key(133).Key(128).Key(129).Key(131).Key(kEnter);
    std::string text(10, ' ');
    EXPECT_EQ(EditLine(rig.tk, text, kCol, kRow, accents), kEnter) << accents;
    EXPECT_EQ(text, "Jos\x82\x84\x85\x80\x81\x83 ") << accents;
  }
}

// With accents on, the buttons keep their meaning: left keeps the text like Enter, right empties
// it like Esc.
TEST(EditLine, MouseWithAccentsOnEndsTheFieldToo) {
  for (MouseButton button : {MouseButton::Left, MouseButton::Right}) {
    HeadlessRig rig;
    rig.display.MoveMouse(10, 10).MoveMouse(10, 15).Click(20, 15, button);
    std::string text = "ABCD";
    const std::uint8_t ended = EditLine(rig.tk, text, kCol, kRow, true);
    EXPECT_EQ(ended, button == MouseButton::Left ? kEnter : kEsc);
    EXPECT_EQ(text, button == MouseButton::Left ? "ABCD" : "");
  }
}

// A prefix key, the letter after it and the resulting field of three cells, padded with blanks.
struct Accent {
  std::uint8_t prefix;
  char letter;
  std::string expectedText;
};

class AccentTable : public ::testing::TestWithParam<Accent> {};

// Two key presses must fill one cell, so two blanks remain.
TEST_P(AccentTable, PrefixThenLetterTypesTheCharacter) {
  const Accent& a = GetParam();
  HeadlessRig rig;
  rig.display.Key(a.prefix).Key(static_cast<std::uint8_t>(a.letter)).Key(kEnter);
  std::string text(3, ' ');
  EXPECT_EQ(EditLine(rig.tk, text, kCol, kRow, true), kEnter);
  EXPECT_EQ(text, a.expectedText);
}

// F2 has no form for x, so the plain letter is typed. The code 188 + 6 is 194, one below the 0xC3
// that kF9 types in the editing table, and it gives the character listed under o in the F8 row of
// the help window.
INSTANTIATE_TEST_SUITE_P(Accents, AccentTable,
                         ::testing::Values(Accent{kF5, 'o', "\x94  "}, Accent{kF5, 'O', "\x99  "},
                                           Accent{kF2, 'x', "x  "}, Accent{kF6, 'C', "\x80  "},
                                           Accent{kF2, 'E', "\x90  "}, Accent{kF7, 'N', "\xa5  "},
                                           Accent{188 + 6, 'o', "\xa7  "}));

// The prefix is dropped and the second key does its usual work: Enter keeps the "A" typed before,
// Esc empties the text.
TEST(EditLineAccents, SecondKeyWithoutAccentActsOnItsOwn) {
  struct Case {
    std::uint8_t second;
    std::uint8_t expectedKey;
    std::string expectedText;
  };
  for (const Case& c : {Case{kEnter, kEnter, "A  "}, Case{kEsc, kEsc, ""}}) {
    HeadlessRig rig;
    rig.display.Key('A').Key(kF2).Key(c.second);
    std::string text(3, ' ');
    EXPECT_EQ(EditLine(rig.tk, text, kCol, kRow, true), c.expectedKey);
    EXPECT_EQ(text, c.expectedText);
  }
}

// Left is swallowed and the waiting F5 goes with it, so the o that follows is typed plain and not
// as 0x94.
TEST(EditLineAccents, ExtendedSecondKeyIsIgnored) {
  HeadlessRig rig;
  rig.display.Key(kF5).Key(kLeft).Key('o').Key(kEnter);
  std::string text(3, ' ');
  EditLine(rig.tk, text, kCol, kRow, true);
  EXPECT_EQ(text, "o  ");
}

TEST(EditLineAccents, HelpWindowShowsTheTable) {
  HeadlessRig rig;
  rig.display.Key(kF1);
  std::string text(3, ' ');
  // The script ends while the help window waits, so the last frame is the window.
  EXPECT_THROW(EditLine(rig.tk, text, kCol, kRow, true), ScriptExhausted);
  const std::uint8_t black_on_grey = MakeAttr(0, 7);
  // 218 and 217 are the top left and bottom right corners of a single line box in code page 437.
  EXPECT_EQ(rig.CharAt(10, 9), 218);
  EXPECT_EQ(rig.CharAt(70, 22), 217);
  EXPECT_EQ(rig.AttrAt(10, 9), black_on_grey);
  // Eight cells for the key name, then three for each of 16 letters, make 56. In the F6 row c is
  // letter 12 counted from 0, so its character stands at offset 8 + 12 * 3 = 44, after the 12
  // cells already used and 32 blanks.
  EXPECT_EQ(rig.TextAt(12, 10, 56), "        a  A  e  E  i  I  o  O  u  U  y  Y  c  C  n  N  ");
  EXPECT_EQ(rig.TextAt(12, 12, 36),
            "F2      \xa0  \xa0  \x82  \x90  \xa1  \xa1  \xa2  \xa2  \xa3  \xa3");
  EXPECT_EQ(rig.TextAt(12, 15, 42),
            "F5      \x84  \x8e  \x89  \x89  \x8b  \x8b  \x94  \x99  \x81  \x9a  \x98  \x98");
  EXPECT_EQ(rig.TextAt(12, 16, 48), "F6      \x86  \x8f" + std::string(32, ' ') + "\x87  \x80");
  EXPECT_EQ(rig.TextAt(12, 17, 54), "F7      \x91  \x92" + std::string(38, ' ') + "\xa4  \xa5");
  EXPECT_EQ(rig.TextAt(12, 18, 30), "F8      \xa6  \xa6" + std::string(14, ' ') + "\xa7  \xa7");
  EXPECT_EQ(rig.TextAt(12, 20, 56), " Press the Function key, then second key for character. ");
  EXPECT_EQ(rig.TextAt(12, 21, 45), "         Press Esc to remove this Help Menu. ");
  EXPECT_EQ(rig.AttrAt(12, 20), black_on_grey);
  EXPECT_EQ(rig.tk.OpenWindows(), 1);
}

TEST(EditLineAccents, AnyKeyClosesHelpAndIsConsumed) {
  HeadlessRig rig;
  const ScreenBuffer before = rig.tk.Screen();
  // The mouse moves leave the help window open, z closes it without being typed, and q is the
  // first character to reach the field.
  rig.display.Key(kF1).MoveMouse(1, 1).MoveMouse(1, 9).Key('z').Key('q').Key(kEnter);
  std::string text(3, ' ');
  rig.tk.MoveCursor(1, 1);
  EXPECT_EQ(EditLine(rig.tk, text, kCol, kRow, true), kEnter);
  EXPECT_EQ(text, "q  ");
  EXPECT_EQ(rig.tk.OpenWindows(), 0);
  // Only the field changed.
  ScreenBuffer expected = before;
  // Copies the three field cells into the earlier screen, so the comparison covers the rest of the
  // screen and would show anything the help window left behind.
  for (int col = kCol; col < kCol + 3; ++col)
    expected.Set(col, kRow, rig.tk.Screen().At(col, kRow));
  EXPECT_EQ(rig.tk.Screen(), expected);
}

}  // namespace
}  // namespace ql

#include "terminal/frame_encoder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ql {
namespace {

TerminalFeatures Features(ColourMode colours) {
  TerminalFeatures f;
  f.colours = colours;
  return f;
}

TEST(FrameEncoder, SendsTheWholeScreenFirstAndThenOnlyWhatChanged) {
  FrameEncoder encoder(Features(ColourMode::Ansi16));
  ScreenBuffer screen;
  Cursor cursor{.col = 5, .row = 3};
  std::string first;
  encoder.Encode(screen, cursor, first);
  EXPECT_GT(first.size(), 2000u);

  std::string same;
  encoder.Encode(screen, cursor, same);
  EXPECT_EQ(same, "");

  screen.Set(5, 3, Cell{'x', 0x07});
  cursor.col = 6;
  std::string one;
  encoder.Encode(screen, cursor, one);
  EXPECT_EQ(one, "x");  // the cursor stood on the cell and moves on with the character

  screen.Set(7, 3, Cell{'y', 0x07});
  screen.Set(20, 3, Cell{'z', 0x07});
  std::string gap;
  encoder.Encode(screen, cursor, gap);
  EXPECT_EQ(gap, "\x1b[Cy\x1b[12Cz\x1b[3;6H");
}

// A hidden cursor still goes to its cell after the changes: screen readers that follow the
// terminal (brltty, speakup) take its place as the focus. Nothing is sent when it is there.
TEST(FrameEncoder, LeavesAHiddenCursorOnItsCell) {
  FrameEncoder encoder(Features(ColourMode::Ansi16));
  ScreenBuffer screen;
  std::string out;
  encoder.Encode(screen, Cursor{.col = 8, .row = 22, .hidden = true}, out);
  screen.Set(20, 22, Cell{'B', 0x1F});
  out.clear();
  encoder.Encode(screen, Cursor{.col = 20, .row = 22, .hidden = true}, out);
  EXPECT_EQ(out, "\x1b[12C\x1b[97;44mB\x1b[22;20H");
  out.clear();
  encoder.Encode(screen, Cursor{.col = 20, .row = 22, .hidden = true}, out);
  EXPECT_EQ(out, "");
}

// A terminal whose cursor moves are not the ANSI ones gets its own, as its description gives
// them: to a cell, n columns to the right, or (lacking that) to the cell again.
TEST(FrameEncoder, MovesTheCursorWithTheTerminalsOwnSequences) {
  for (const bool hasRight : {true, false}) {
    TerminalFeatures f = Features(ColourMode::Ansi16);
    for (int row = 1; row <= kRows; ++row)
      for (int col = 1; col <= kColumns; ++col)
        f.cursorAt.push_back("<" + std::to_string(row) + "," + std::to_string(col) + ">");
    if (hasRight)
      for (int n = 1; n < kColumns; ++n)
        f.cursorRight.push_back("<+" + std::to_string(n) + ">");
    f.clearScreen = "<clear>";
    FrameEncoder encoder(f);
    ScreenBuffer screen;
    std::string first;
    encoder.Encode(screen, Cursor{.hidden = true}, first);
    EXPECT_EQ(first.find("\x1b[0m<clear>"), 0u);
    EXPECT_EQ(first.find("\x1b[H"), std::string::npos);

    screen.Set(5, 3, Cell{'x', 0x07});
    screen.Set(7, 3, Cell{'y', 0x07});
    screen.Set(1, 10, Cell{'z', 0x07});
    std::string moves;
    encoder.Encode(screen, Cursor{.hidden = true}, moves);
    // The hidden cursor goes back to its cell, where screen readers look for the focus.
    EXPECT_EQ(moves, hasRight ? "<3,5>x<+1>y<10,1>z<1,1>" : "<3,5>x<3,7>y<10,1>z<1,1>") << hasRight;
  }
}

TEST(FrameEncoder, ChangesOnlyTheAttributesThatDiffer) {
  FrameEncoder encoder(Features(ColourMode::Ansi16));
  ScreenBuffer screen;
  std::string out;
  encoder.Encode(screen, Cursor{.hidden = true}, out);
  screen.Set(1, 1, Cell{'a', MakeAttr(4, 1)});         // red on blue
  screen.Set(2, 1, Cell{'b', MakeAttr(6, 1)});         // brown on blue
  screen.Set(3, 1, Cell{'c', MakeAttr(6, 1) | 0x80});  // blinking
  screen.Set(4, 1, Cell{'d', MakeAttr(14, 1)});        // yellow, not blinking
  out.clear();
  encoder.Encode(screen, Cursor{.hidden = true}, out);
  // The hidden cursor waited at home, so the changes start there without a move.
  EXPECT_EQ(out, "\x1b[31;44ma\x1b[33mb\x1b[5mc\x1b[25;93md\x1b[H");
}

TEST(FrameEncoder, ColourModesMapTheDosPalette) {
  struct Case {
    ColourMode mode;
    std::uint8_t attr;
    const char* sgr;
  };
  for (const Case& c :
       {Case{ColourMode::Ansi8, MakeAttr(14, 6), "\x1b[1;33;43m"},
        Case{ColourMode::Ansi16, MakeAttr(9, 4), "\x1b[94;41m"},
        Case{ColourMode::Palette256, MakeAttr(6, 7), "\x1b[38;5;130;48;5;248m"},
        Case{ColourMode::TrueColour, MakeAttr(6, 7), "\x1b[38;2;170;85;0;48;2;170;170;170m"},
        Case{ColourMode::Monochrome, MakeAttr(0, 7), "\x1b[7m"},
        Case{ColourMode::Monochrome, MakeAttr(15, 0), "\x1b[1m"}}) {
    FrameEncoder encoder(Features(c.mode));
    ScreenBuffer screen;
    std::string out;
    encoder.Encode(screen, Cursor{.hidden = true}, out);
    screen.Set(1, 1, Cell{'a', c.attr});
    out.clear();
    encoder.Encode(screen, Cursor{.hidden = true}, out);
    EXPECT_EQ(out, std::string(c.sgr) + "a\x1b[H") << static_cast<int>(c.mode);
  }
}

// Each text-mode colour on a 256-colour terminal is the fixed palette's nearest entry, as
// fore- and background.
TEST(FrameEncoder, The256ColourPaletteEntryOfEachTextModeColour) {
  const int expected[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                            240, 63, 83, 87, 203, 207, 227, 231};
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(FrameEncoder::NearestPaletteIndex(FrameEncoder::VgaRgb(colour)), expected[colour]);
    FrameEncoder encoder(Features(ColourMode::Palette256));
    ScreenBuffer screen;
    screen.Set(1, 1, Cell{'a', MakeAttr(colour, colour & 7)});
    std::string out;
    encoder.Encode(screen, Cursor{.hidden = true}, out);
    const std::string sgr = "\x1b[0m\x1b[H\x1b[2J\x1b[38;5;" + std::to_string(expected[colour]) +
                            ";48;5;" + std::to_string(expected[colour & 7]) + "ma";
    EXPECT_EQ(out.substr(0, sgr.size()), sgr) << colour;
  }
}

// The first frame is the whole screen: every cell's character in UTF-8, or in the terminal's
// line-drawing set with ASCII for what it lacks, the colours changed only where they change.
TEST(FrameEncoder, TheWholeFirstFrameByteForByte) {
  ScreenBuffer screen;
  for (int col = 1; col <= kColumns; ++col)
    for (int row = 1; row <= kRows; ++row)
      screen.Set(col, row, Cell{' ', MakeAttr(7, 1)});
  screen.Set(1, 1, Cell{0xC9, MakeAttr(15, 1)});
  screen.Set(2, 1, Cell{0xCD, MakeAttr(15, 1)});
  screen.Set(3, 1, Cell{0x82, MakeAttr(14, 4)});
  screen.Set(80, 1, Cell{'x', MakeAttr(14, 4)});
  screen.Set(1, 2, Cell{'y', MakeAttr(14, 4)});
  screen.Set(80, 25, Cell{0xB0, MakeAttr(7, 1) | 0x80});
  // The rows after the second: each begins with a move (the terminal may be waiting to wrap)
  // and is blanks in the colours already set.
  std::string rows;
  for (int row = 3; row <= kRows; ++row)
    rows += "\x1b[" + std::to_string(row) + "H" + std::string(row < kRows ? 80 : 79, ' ');
  const std::string middle = std::string(76, ' ') + "\x1b[93;41mx\x1b[2Hy\x1b[37;44m" +
                             std::string(79, ' ') + rows + "\x1b[5m";
  struct Case {
    bool utf8;
    std::string expected;
  };
  for (const Case& c : {
           Case{true,
                "\x1b[0m\x1b[H\x1b[2J\x1b[97;44m\xe2\x95\x94\xe2\x95\x90\x1b[93;41m\xc3\xa9"
                "\x1b[37;44m" +
                    middle + "\xe2\x96\x91\x1b[H\x1b[?25l"},
           Case{false, "\x1b[0m\x1b[H\x1b[2J\x1b[97;44m\x1b(0lq\x1b[93;41m\x1b(Be\x1b[37;44m" +
                           middle + "#\x1b[H\x1b[?25l"},
       }) {
    TerminalFeatures features = Features(ColourMode::Ansi16);
    features.utf8 = c.utf8;
    features.enterAcs = "\x1b(0";
    features.leaveAcs = "\x1b(B";
    features.acsMap['l'] = 'l';
    features.acsMap['q'] = 'q';
    FrameEncoder encoder(features);
    std::string out;
    encoder.Encode(screen, Cursor{.hidden = true}, out);
    EXPECT_EQ(out, c.expected) << c.utf8;
  }
}

TEST(FrameEncoder, CursorShapesAndVisibility) {
  TerminalFeatures features = Features(ColourMode::Ansi16);
  features.cursorShape = true;
  FrameEncoder encoder(features);
  ScreenBuffer screen;
  std::string out;
  encoder.Encode(screen, Cursor{.col = 1, .row = 1, .startLine = 6, .endLine = 7}, out);
  EXPECT_NE(out.find("\x1b[?25h\x1b[3 q"), std::string::npos);  // shown, underline
  out.clear();
  encoder.Encode(screen, Cursor{.col = 1, .row = 1, .startLine = 0, .endLine = 7}, out);
  EXPECT_EQ(out, "\x1b[1 q");  // block
  out.clear();
  encoder.Encode(screen, Cursor{.col = 1, .row = 1, .startLine = 0x20, .endLine = 0}, out);
  EXPECT_EQ(out, "\x1b[?25l");  // the BIOS's hidden shape
}

// The terminal shows a block exactly where the headless display reports one: one rule.
TEST(FrameEncoder, TheCursorIsABlockByTheOneRule) {
  struct Shape {
    std::uint8_t startLine, endLine;
    bool block;
  };
  const std::vector<Shape> shapes = {{6, 7, false},   {0, 7, true},   {5, 7, true}, {7, 7, false},
                                     {12, 13, false}, {11, 13, true}, {0, 13, true}};
  for (const Shape& shape : shapes) {
    TerminalFeatures features = Features(ColourMode::Ansi16);
    features.cursorShape = true;
    FrameEncoder encoder(features);
    const Cursor cursor{.col = 1, .row = 1, .startLine = shape.startLine, .endLine = shape.endLine};
    std::string out;
    encoder.Encode(ScreenBuffer{}, cursor, out);
    const std::string label = std::to_string(shape.startLine) + "-" + std::to_string(shape.endLine);
    EXPECT_EQ(IsBlockCursor(cursor), shape.block) << label;
    EXPECT_NE(out.find(shape.block ? "\x1b[1 q" : "\x1b[3 q"), std::string::npos) << label;
  }
}

TEST(FrameEncoder, ChoosesTheColourModeFromTheTerminalAndEnvironment) {
  EXPECT_EQ(ChooseColourMode(256, nullptr, nullptr), ColourMode::Palette256);
  EXPECT_EQ(ChooseColourMode(256, "truecolor", nullptr), ColourMode::TrueColour);
  EXPECT_EQ(ChooseColourMode(8, "24bit", nullptr), ColourMode::TrueColour);
  EXPECT_EQ(ChooseColourMode(16, "", nullptr), ColourMode::Ansi16);
  EXPECT_EQ(ChooseColourMode(8, nullptr, nullptr), ColourMode::Ansi8);
  EXPECT_EQ(ChooseColourMode(-1, "truecolor", nullptr), ColourMode::Monochrome);
  EXPECT_EQ(ChooseColourMode(256, "truecolor", "1"), ColourMode::Monochrome);
  EXPECT_EQ(ChooseColourMode(256, nullptr, ""), ColourMode::Palette256);
}

}  // namespace
}  // namespace ql

#include "terminal/narrator.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless.hpp"
#include "platform/toolkit.hpp"

namespace ql {
namespace {

// Screens drawn with the toolkit, read out frame by frame as the accessible display reads
// them.
class NarratorTest : public ::testing::Test {
 protected:
  NarratorTest() : display(clock), speaker(clock), tk(display, clock, speaker) {}
  std::string Said() { return narrator.Frame(tk.Screen(), tk.Notes()); }

  VirtualClock clock;
  HeadlessDisplay display;
  RecordingSpeaker speaker;
  Toolkit tk;
  Narrator narrator;
};

TEST_F(NarratorTest, ANewScreenIsSaidWholeWithoutFramesThenItsFocus) {
  tk.ClearScreen();
  tk.PutTextCentred(1, 0, 7, "Planets");
  tk.DrawFrame(2, 3, 60, 8, 15, 1, 2);
  tk.PutText(4, 4, 15, 1, "Which planet is closest to the Sun?");
  tk.PutText(8, 6, 15, 1, "A. Venus        B. Mercury");
  tk.PutText(8, 22, 0, 7, " Answer A ");
  tk.PutText(20, 22, 0, 7, " Answer B ");
  tk.SetFocus(8, 22, "Answer A: Venus");
  EXPECT_EQ(Said(),
            "Planets\n"
            "Which planet is closest to the Sun?\n"
            "A. Venus  B. Mercury\n"
            "Answer A  Answer B\n"
            "Answer A: Venus")
      << "the last line stays open: the cursor is on it";
  EXPECT_EQ(Said(), "") << "nothing changed";

  // A highlight step changes colours only: one line, the new focus.
  tk.PutText(8, 22, 0, 2, " Answer A ");
  tk.SetFocus(20, 22, "Answer B: Mercury");
  EXPECT_EQ(Said(), "\nAnswer B: Mercury");
}

TEST_F(NarratorTest, ChangedRowsSayTheirPieceOfTextAndAWindowThatClosesOnlyTheFocus) {
  tk.ClearScreen();
  tk.PutText(1, 1, 7, 0, "Which planet is closest to the Sun?");
  tk.PutText(62, 23, 7, 0, "Attempted:  1");
  tk.PutText(5, 22, 7, 0, "Help");
  tk.SetFocus(5, 22, "Help");
  Said();

  tk.PutText(74, 23, 7, 0, "2");
  tk.PutText(1, 1, 7, 0, "Well");  // a change inside a piece of text says the whole piece
  EXPECT_EQ(Said(), "\nWellh planet is closest to the Sun?\nAttempted:  2");

  tk.OpenWindow(10, 10, 50, 14, 14, 4, 7);
  tk.PutText(20, 12, 14, 4, "Well done!");
  EXPECT_EQ(Said(), "\nWell done!") << "the window's text, not its frame or shadow";
  tk.CloseWindow();
  EXPECT_EQ(Said(), "\nHelp") << "back on the screen as it was: only where the taker is";
}

// A window over text says its own text, not the pieces of the screen beside it; a list's
// highlight markers move with the focus, which names the item in one line.
TEST_F(NarratorTest, AWindowSaysOnlyItsOwnColumnsAndAListStepOneLine) {
  tk.ClearScreen();
  tk.PutText(1, 5, 7, 0, "Utilities  lists the programs this test offers");
  Said();
  tk.OpenWindow(3, 4, 60, 7, 0, 3, kDoubleLine);
  tk.PutText(5, 5, 0, 3, "\x10  How to answer  \x11");
  tk.PutText(5, 6, 0, 3, "   Help and Utilities");
  tk.SetFocus(5, 5, "How to answer");
  EXPECT_EQ(Said(), "\nHow to answer\nHelp and Utilities\nHow to answer");
  tk.PutText(5, 5, 0, 3, "   How to answer   ");
  tk.PutText(5, 6, 0, 3, "\x10  Help and Utilities  \x11");
  tk.SetFocus(5, 6, "Help and Utilities");
  EXPECT_EQ(Said(), "\nHelp and Utilities");
}

// A screen kept in a slot and put back as it was (around a pause) is not said again.
TEST_F(NarratorTest, AScreenPutBackAsItWasIsNotSaidAgain) {
  tk.ClearScreen();
  tk.PutText(1, 2, 7, 0, "Which planet has the largest mass?");
  tk.SetFocus(8, 22, "Answer A: Saturn");
  Said();
  tk.StoreScreenSlot(Toolkit::kScreenKeptSlot);
  tk.RecallScreenSlot(Toolkit::kScreenKeptSlot);
  EXPECT_EQ(Said(), "");
  tk.RecallScreenSlot(Toolkit::kScreenKeptSlot);
  tk.PutText(1, 3, 7, 0, "A. Saturn");
  EXPECT_EQ(Said(), "\nWhich planet has the largest mass?\nA. Saturn\nAnswer A: Saturn")
      << "one that differs is a new screen";
}

TEST_F(NarratorTest, APictureIsSaidByItsWords) {
  tk.ClearScreen();
  tk.PutText(1, 23, 15, 1, "Score:");
  tk.FillArea(8, 23, 30, 23, 14, 1, 219);
  tk.PutText(7, 24, 15, 1, "0   20   40");
  tk.MarkPicture(7, 23, 58, 24, "40%");
  EXPECT_EQ(Said(), "Score: 40%");
}

TEST_F(NarratorTest, AFieldSaysItsPromptAndEchoesAsALineModeTerminal) {
  tk.ClearScreen();
  tk.PutText(10, 4, 7, 0, "Your name");
  tk.PutText(10, 5, 0, 7, std::string(20, ' '));
  tk.SetFieldFocus(10, 5, 20);
  EXPECT_EQ(Said(), "Your name ") << "the prompt opens the line";
  tk.PutText(10, 5, 0, 7, "Zo");
  EXPECT_EQ(Said(), "Zo");
  tk.PutText(11, 5, 0, 7, " ");
  EXPECT_EQ(Said(), "\b \b") << "an erase at the end";
  tk.PutText(11, 5, 0, 7, "oe");
  EXPECT_EQ(Said(), "oe");
  tk.PutText(10, 5, 0, 7, "J");
  EXPECT_EQ(Said(), "\nYour name Joe") << "an edit before the end says the line again";
  EXPECT_EQ(narrator.Repeat(), "\nYour name Joe") << "the content on request";
  tk.ClearFocus();
  tk.PutText(10, 7, 7, 0, "Thank you");
  EXPECT_EQ(Said(), "\nThank you") << "the field's line ends when the field does";
  EXPECT_EQ(narrator.Finish(), "\n") << "the end leaves the shell on a line of its own";
}

// A field whose prompt the screen names (a line of a notes pad) says that instead of the text
// above it; the same place under another name is another field.
TEST_F(NarratorTest, AFieldSaysThePromptItIsGiven) {
  tk.ClearScreen();
  tk.PutText(4, 5, 7, 0, "Monday");
  tk.PutText(4, 6, 7, 0, "Tuesday");
  tk.SetFieldFocus(4, 6, 70, "Line 2:");
  EXPECT_EQ(Said(), "Monday\nLine 2: Tuesday") << "the line above is text, not the prompt";
  tk.PutText(11, 6, 7, 0, "!");
  EXPECT_EQ(Said(), "!");
  EXPECT_EQ(narrator.Repeat(), "\nMonday\nLine 2: Tuesday!");
  tk.SetFieldFocus(4, 6, 70, "Line 3:");
  EXPECT_EQ(Said(), "\nLine 3: Tuesday!");
}

TEST_F(NarratorTest, LongLinesAreBrokenAtABlankAndRepeatSaysTheWholeScreen) {
  tk.ClearScreen();
  tk.PutText(1, 2, 7, 0, "Question text");
  const std::string longName = "Answer A: " + std::string(60, 'x') + " and then some more words";
  tk.SetFocus(1, 22, longName);
  EXPECT_EQ(Said(),
            "Question text\nAnswer A: " + std::string(60, 'x') + " and then\nsome more words");
  EXPECT_EQ(narrator.Repeat(),
            "\nQuestion text\nAnswer A: " + std::string(60, 'x') + " and then\nsome more words");
}

// Code page 437 is said in UTF-8; the drawing characters are left out.
TEST_F(NarratorTest, TextIsUtf8AndDrawingIsLeftOut) {
  tk.ClearScreen();
  tk.PutText(1, 1, 7, 0,
             "460 \xf8"
             "C \x82t\x82 \xb0\xb1\xb2\xdb\xcd\xba end");
  EXPECT_EQ(Said(), "460 °C été  end");
}

}  // namespace
}  // namespace ql

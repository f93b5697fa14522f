// The Help and Utilities buttons on a loaded test: their lists, the topic shown, the utility run.

#include "presentation/help_and_utilities.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "authoring/test_writer.hpp"
#include "core/run_context.hpp"
#include "core/test_file.hpp"
#include "platform/key_codes.hpp"
#include "presentation/button_bar.hpp"
#include "presentation/question_screen.hpp"
#include "screen_fixture.hpp"
#include "support/recording_launcher.hpp"

namespace ql {
namespace {

using namespace key;

// The longest title, "Getting started" with 15 characters, sets the width of the help list, and
// each title has its own first letter, so one letter key names one topic. There is one title more
// than the five rows the list shows, which forces it to scroll.
const std::vector<std::string> kSixTitles = {"Getting started", "Scoring", "Navigation",
                                             "Mouse",           "Keys",    "Quitting"};

// The base classes are built before the members, so the screen tk exists when ctx_ is tied to it.
// A test that needs other content changes image_ first and then calls Load(), because the context
// sees just what was written to the file.
class HelpAndUtilities : public ::testing::Test, public testing::ScreenFixture {
 protected:
  HelpAndUtilities() {
    image_.title = "Tools";
    image_.textColours = {15, 1};
    image_.helpColours = {14, 5};
    image_.SetOption(TestOption::HelpTopics, true);
    image_.SetOption(TestOption::UtilitiesMenu, true);
    // Each topic carries a second line that has the form of a utility command. The tests can then
    // tell a topic that is displayed as text from one that is wrongly carried out.
    for (const std::string& title : kSixTitles)
      image_.helpTopics.push_back({title, {"About " + title + ".", "#UERASE.EXE"}});
    image_.utilitiesMenu = {"Calculator", "Notes", "#UZQCALC", "#UZQNOTES,today", "#UUNUSED"};
    QuestionImage q;
    q.text = {"Two and two?"};
    q.choiceCount = 2;
    q.correctAnswer = 1;
    image_.questions = {q};
    ctx_.launcher = &launcher_;
    ctx_.programDirectory = "/opt/ql/";
  }
  ~HelpAndUtilities() override { CloseTest(ctx_.test); }

  // The unnamed stream is closed at the end of its statement, so the file is complete before
  // LoadTest opens it. The text on row 15 lies under both list windows; a window that is not taken
  // away properly therefore shows up when two screens are compared.
  void Load() {
    std::ofstream("TOOLS.QLT", std::ios::binary) << WriteTestFile(image_);
    LoadTest(ctx_, "TOOLS");
    DrawTestFrame(ctx_);
    tk.PutText(1, 15, 15, 1, "The question area as the taker left it");
  }
  ScreenBuffer Drawn() const { return tk.Screen(); }
  void Open(bool utilities) {
    if (utilities)
      ShowUtilities(ctx_);
    else
      ShowHelpTopics(ctx_);
  }

  testing::TempDirectory dir_;
  TestImage image_;
  testing::RecordingLauncher launcher_;
  RunContext ctx_{tk};
};

// Row 12 is the window's border, 13 the list's frame, 14 to 18 the five topics, 19 the frame and
// 20 the border. The script ends without a closing key, so the exception leaves the list on the
// screen to be read.
TEST_F(HelpAndUtilities, SixTopicsShowFiveRowsThatScrollInAWindowOfRowsTwelveToTwenty) {
  Load();
  display.Key(kEnd);
  EXPECT_THROW(ShowHelpTopics(ctx_), ScriptExhausted);  // stops in the list
  // "Getting started" is 15 long: the window spans columns 2 to 25, the list 3 to 24.
  EXPECT_EQ(CharAt(2, 12), 201);
  EXPECT_EQ(CharAt(25, 12), 187);
  EXPECT_EQ(CharAt(2, 20), 200);
  EXPECT_EQ(CharAt(25, 20), 188);
  EXPECT_EQ(AttrAt(2, 12), MakeAttr(15, 1));
  // The list's frame of spaces lies one cell inside; End shows topics 2 to 6.
  EXPECT_EQ(TextAt(3, 13, 22), std::string(22, ' '));
  EXPECT_EQ(TextAt(7, 14, 8), "Scoring ");
  EXPECT_EQ(TextAt(4, 18, 11), "\x10  Quitting");
  EXPECT_EQ(CharAt(24, 14), 24) << "up mark on the list's right edge";
  EXPECT_EQ(CharAt(24, 18), ' ') << "the frame line of spaces in place of the down mark";
  EXPECT_EQ(TextAt(3, 19, 22), std::string(22, ' '));
}

// Down and Enter pick topic 2. Its longest line, "About Scoring.", has 14 characters and there are
// two lines, hence the arguments of TextWindowPlace.
TEST_F(HelpAndUtilities, APickedTopicIsShownInTheHelpColoursAndNeverRun) {
  Load();
  const ScreenBuffer before = Drawn();
  display.Key(kDown).Key(kEnter);
  EXPECT_THROW(ShowHelpTopics(ctx_), ScriptExhausted);  // stops in the text window
  EXPECT_EQ(tk.OpenWindows(), 1) << "the list's window is closed, the text window open";
  const std::vector<std::string> text = {"About Scoring.", "#UERASE.EXE"};
  const TextWindowRect r = TextWindowPlace(14, 2);
  EXPECT_EQ(TextAt(r.left + 2, r.top + 1, 14), text[0]);
  EXPECT_EQ(TextAt(r.left + 2, r.top + 2, 11), text[1]);
  EXPECT_EQ(AttrAt(r.left + 2, r.top + 1), MakeAttr(14, 5));
  EXPECT_TRUE(launcher_.starts.empty());

  // The exception left the text window open, so the test closes it by hand before comparing the
  // screens.
  tk.CloseWindow();
  EXPECT_EQ(Drawn(), before) << "nothing of the list is left";
}

// The letter moves to "Keys", Enter opens it and Esc closes its text. The call returns after that
// one topic; a return to the list would ask for another key and throw.
TEST_F(HelpAndUtilities, ATopicWindowClosesOnAKeyAndTheScreenComesBack) {
  Load();
  const ScreenBuffer before = Drawn();
  display.Key('k').Key(kEnter).Key(kEsc);
  ShowHelpTopics(ctx_);
  EXPECT_EQ(Drawn(), before);
  EXPECT_EQ(tk.OpenWindows(), 0);
}

struct CancelCase {
  const char* name;
  bool utilities;
  std::uint8_t key;
};

class CancelledList : public HelpAndUtilities, public ::testing::WithParamInterface<CancelCase> {};

// Down moves off the first item before the cancelling key, since a cancelled list still has a
// highlighted item, and that item must not be taken as picked.
TEST_P(CancelledList, EscOrTheRightButtonShowsAndRunsNothing) {
  Load();
  const ScreenBuffer before = Drawn();
  display.Key(kDown).Key(GetParam().key);
  Open(GetParam().utilities);
  EXPECT_EQ(Drawn(), before);
  EXPECT_EQ(tk.OpenWindows(), 0);
  EXPECT_TRUE(launcher_.starts.empty());
  EXPECT_TRUE(display.ScriptEmpty()) << "no text window waited for a key";
}

INSTANTIATE_TEST_SUITE_P(Lists, CancelledList,
                         ::testing::Values(CancelCase{"HelpEsc", false, kEsc},
                                           CancelCase{"HelpRightButton", false, kRightButton},
                                           CancelCase{"UtilitiesEsc", true, kEsc},
                                           CancelCase{"UtilitiesRightButton", true, kRightButton}),
                         [](const auto& info) { return std::string(info.param.name); });

// With two items the highlight goes 1, 2, 1, 2 on three Downs. A third item would have brought it
// back to the first one instead.
TEST_F(HelpAndUtilities, FiveLinesOfferTwoUtilitiesWhoseCommandsAreLinesThreeAndFour) {
  Load();
  display.Key(kDown).Key(kDown).Key(kDown);
  EXPECT_THROW(ShowUtilities(ctx_), ScriptExhausted);  // stops in the list
  // "Calculator" is 10 long: the window spans columns 29 to 47 and rows 12 to 17.
  EXPECT_EQ(CharAt(29, 12), 201);
  EXPECT_EQ(CharAt(47, 17), 188);
  EXPECT_EQ(TextAt(31, 14, 13), "   Calculator");
  EXPECT_EQ(TextAt(31, 15, 8), "\x10  Notes") << "two items: Down came round to Notes";
  EXPECT_EQ(TextAt(30, 16, 17), std::string(17, ' ')) << "no third item";
  tk.CloseWindow();

  for (int pick = 1; pick <= 2; ++pick) {
    launcher_.starts.clear();
    // The list starts on its first item at each call, so Home stays on Calculator and Down reaches
    // Notes.
    display.Key(pick == 2 ? kDown : kHome).Key(kEnter);
    ShowUtilities(ctx_);
    ASSERT_EQ(launcher_.Commands().size(), 1u);
    // The leading "#U" is dropped, the program directory goes in front and "/ZQ" follows the name.
    // What stands after the comma comes last: "#UZQNOTES,today" ends in "/ZQ  today" with two
    // spaces.
    EXPECT_EQ(launcher_.Commands()[0],
              pick == 1 ? "/opt/ql/ZQCALC /ZQ" : "/opt/ql/ZQNOTES /ZQ  today");
  }
}

TEST_F(HelpAndUtilities, AUtilityRunsWithTheScreenKeptThenTheFollowUpProgram) {
  image_.followUpProgram = "AFTER.BAT";
  Load();
  const ScreenBuffer before = Drawn();
  std::vector<bool> slotHeld;
  // This runs in place of each started program. It notes whether slot 11 is held at that moment
  // and then spoils the screen, so the later comparison proves that the screen was put back.
  launcher_.child = [&](const testing::RecordingLauncher::Start&) {
    slotHeld.push_back(tk.SlotHeld(11));
    tk.ClearScreen();  // what a program leaves behind on the screen
    tk.PutText(1, 1, 7, 0, "C:\\> ZQCALC");
    return 0;
  };
  display.Key(kEnter);
  ShowUtilities(ctx_);
  ASSERT_EQ(launcher_.Commands().size(), 2u);
  EXPECT_EQ(launcher_.Commands()[0], "/opt/ql/ZQCALC /ZQ");
  // The follow-up program is started just as it is written, without the program directory or
  // "/ZQ".
  EXPECT_EQ(launcher_.Commands()[1], "AFTER.BAT");
  EXPECT_EQ(slotHeld, (std::vector<bool>{true, true}));
  EXPECT_FALSE(tk.SlotHeld(11)) << "given back afterwards";
  EXPECT_EQ(Drawn(), before);
  EXPECT_EQ(tk.OpenWindows(), 0);
}

TEST_F(HelpAndUtilities, AUtilityCommandLineRunsWhateverItsFirstCharacter) {
  image_.utilitiesMenu = {"Pause", "Calendar", "xD1", "!UZQCALEND"};
  Load();
  display.Key('c').Key(kEnter);
  ShowUtilities(ctx_);
  EXPECT_EQ(launcher_.Commands(), std::vector<std::string>{"/opt/ql/ZQCALEND /ZQ"});
}

// The parser itself cuts the title, from 60 characters to kListTitleLength, while the command
// keeps its "#U" for the later start.
TEST_F(HelpAndUtilities, TitlesAreCutToWhatTheListHolds) {
  image_.utilitiesMenu = {std::string(60, 'T'), "#UZQCALC"};
  Load();
  ReadTextBlock(ctx_.test, ctx_.test.header.utilitiesMenu);
  const UtilitiesMenu menu = ParseUtilitiesMenu(ctx_.test.TextLinesCopy());
  ASSERT_EQ(menu.titles.size(), 1u);
  EXPECT_EQ(menu.titles[0], std::string(kListTitleLength, 'T'));
  EXPECT_EQ(menu.commands[0], "#UZQCALC");
  EXPECT_THROW(ShowUtilities(ctx_), ScriptExhausted);  // stops in the list
  // The window of a 40-character title still ends inside the screen: 29 + 40 + 8.
  EXPECT_EQ(CharAt(77, 12), 187);
  EXPECT_EQ(TextAt(34, 14, 40), std::string(40, 'T'));
}

struct EmptyCase {
  const char* name;
  bool utilities;
};

class NothingToList : public HelpAndUtilities, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(NothingToList, TheButtonBeepsShortlyAndTheScreenStays) {
  image_.helpTopics.clear();
  // A single line gives 1 div 2 = 0 titles, so this menu is as empty as the cleared topic list
  // although both options stay set.
  image_.utilitiesMenu = {"Only a title"};
  Load();
  const ScreenBuffer before = Drawn();
  Open(GetParam().utilities);
  EXPECT_EQ(Drawn(), before);
  EXPECT_EQ(tk.OpenWindows(), 0);
  EXPECT_TRUE(launcher_.starts.empty());
  const auto& tones = speaker.Tones();
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].hz, 800);
  EXPECT_EQ(tones[1].hz, 0);
  // The tone of 0 Hz is what ends the beep, 100 ms after it began.
  EXPECT_EQ(tones[1].atMs - tones[0].atMs, 100);
}

INSTANTIATE_TEST_SUITE_P(Buttons, NothingToList,
                         ::testing::Values(EmptyCase{"Help", false}, EmptyCase{"Utilities", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The space closes the topic's text and Esc cancels the utilities list; both times the bar must
// take keys again, or the final "c" could not end it with quit still false.
TEST_F(HelpAndUtilities, TheBarOpensBothAndIsDrawnAgainOnReturn) {
  Load();
  bool quit = false;
  // Help by its letter, a topic read and closed; Utilities by the arrows, cancelled; Continue.
  display.Key('h').Key(kEnter).Key(' ');
  display.Key(kRight).Key(kRight).Key(kEnter).Key(kEsc);
  display.Key('c');
  RunButtonBar(ctx_, quit);
  EXPECT_FALSE(quit);
  EXPECT_TRUE(launcher_.starts.empty());
  EXPECT_EQ(TextAt(1, 15, 38), "The question area as the taker left it");
  EXPECT_EQ(TextAt(5, 22, 12), "    Help    ");
  EXPECT_EQ(TextAt(35, 22, 12), " Utilities  ");
  EXPECT_EQ(tk.OpenWindows(), 0);
}

}  // namespace
}  // namespace ql

// The companion programs at a real terminal: each started from a test's Utilities list by the
// player, drawn, answering its keys and giving the player its screen back; and on their own
// from a shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "authoring/test_writer.hpp"
#include "e2e/pty_input.hpp"
#include "support/scratch_dir.hpp"
#include "support/temp_directory.hpp"
#include "terminal/pty_terminal.hpp"

namespace ql {
namespace {

namespace fs = std::filesystem;
using testing::ClickAt;
using testing::kStartMs;
using testing::kTimeoutMs;
using testing::TrueColour;
using testing::WaitForTextGone;
using testing_support::ReadFile;

const std::string kProgramDir = QL_PROGRAM_DIR;

// A test whose information screen offers the five companions, one of them written in small
// letters, as tests written for the DOS player name them.
void WriteCompanionsTest() {
  TestImage image;
  image.title = "Companions";
  image.SetOption(TestOption::AllQuestions, true);
  image.SetOption(TestOption::SequentialOrder, true);
  image.SetOption(TestOption::ShowTestInfo, true);
  image.SetOption(TestOption::UtilitiesMenu, true);
  image.textColours = {15, 1};
  image.infoText = {"The programs that come with the player."};
  image.utilitiesMenu = {"Pocket calculator",
                         "Month calendar",
                         "Notes pad",
                         "Quotation",
                         "Slide show",
                         "Small letters",
                         "#UZQCALC",
                         "#UZQCALEND",
                         "#UZQNOTES NOTES.TXT",
                         "#UZQQUOTE QUOTES.TXT",
                         "#ZZQSHOW SLIDES.TXT",
                         "#Uzqcalc"};
  QuestionImage question;
  question.text = {"Which is the largest planet?", "", "  A. Jupiter", "  B. Mars"};
  question.choiceCount = 2;
  question.correctAnswer = 1;
  image.questions = {question};
  std::ofstream("COMP.QLT", std::ios::binary) << WriteTestFile(image);
  std::ofstream("quotes.txt") << "Knowledge is power.\n- Francis Bacon\n";
  std::ofstream("SLIDES.TXT") << "#COLOURS yellow blue\nFirst screen\n---\nSecond screen\n";
}

using CellLook = std::tuple<std::string, std::uint32_t, std::uint32_t>;
std::vector<CellLook> Snapshot(const PtyTerminal& term) {
  std::vector<CellLook> cells;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      const PtyTerminal::ScreenCell c = term.CellAt(col, row);
      cells.emplace_back(c.text, c.foreRgb, c.backRgb);
    }
  return cells;
}

struct PlayerWithCompanions {
  PlayerWithCompanions() {
    WriteCompanionsTest();
    term.emplace(std::vector<std::string>{QL_QLPLAY_PATH, "COMP"}, TrueColour());
    EXPECT_TRUE(term->WaitForText("The programs that come with the player.", kStartMs))
        << term->ScreenText();
    // The bar starts on Continue; Left steps to Utilities, which stays chosen.
    term->Send("\x1b[D");
    term->Pump(kTimeoutMs, 300);
    screen = Snapshot(*term);
  }

  // Opens the Utilities list and starts its entry, counted from 0; waits for the program's
  // text.
  void Start(int entry, std::string_view shows) {
    term->Send("\r");
    ASSERT_TRUE(term->WaitForText("Pocket calculator", kTimeoutMs)) << term->ScreenText();
    term->Pump(kTimeoutMs, 150);
    for (int i = 0; i < entry; ++i)
      term->Send("\x1b[B");
    term->Send("\r");
    ASSERT_TRUE(term->WaitForText(shows, kTimeoutMs)) << term->ScreenText();
    term->Pump(kTimeoutMs, 150);
  }

  // After the program has gone, the player's screen is as it was.
  void ExpectScreenBack(std::string_view programText) {
    ASSERT_TRUE(WaitForTextGone(*term, programText, kTimeoutMs)) << term->ScreenText();
    ASSERT_TRUE(term->WaitForText("The programs that come with the player.", kTimeoutMs));
    term->Pump(kTimeoutMs, 300);
    EXPECT_TRUE(Snapshot(*term) == screen) << term->ScreenText();
  }

  bool RowShows(int row, std::string_view text) const {
    return term->RowText(row).find(text) != std::string::npos;
  }
  bool WaitRow(int row, std::string_view text) {
    return term->WaitUntil([&] { return RowShows(row, text); }, kTimeoutMs);
  }

  testing_support::TempDirectory dir;
  std::optional<PtyTerminal> term;
  std::vector<CellLook> screen;
};

TEST(CompanionsE2E, EachStartsFromTheUtilitiesListAndGivesThePlayerItsScreenBack) {
  PlayerWithCompanions player;
  PtyTerminal& term = *player.term;

  // The calculator, typed as a taker types: 12 + 3 = 15, then 0.1 + 0.2 = 0.3.
  player.Start(0, "Type the numbers or click the buttons.");
  EXPECT_EQ(term.CellAt(24, 4).text, "╔");
  term.Send("12+3=");
  EXPECT_TRUE(player.WaitRow(7, " 15  ")) << term.ScreenText();
  term.Send("c0.1+0.2\r");
  EXPECT_TRUE(player.WaitRow(7, " 0.3  ")) << term.ScreenText();
  term.Send("\x1b");
  player.ExpectScreenBack("Type the numbers");

  // The calendar: the next month and back to today.
  player.Start(1, "Home: today");
  const std::string thisMonth = term.RowText(6);
  term.Send("\x1b[6~");
  EXPECT_TRUE(term.WaitUntil([&] { return term.RowText(6) != thisMonth; }, kTimeoutMs));
  term.Send("\x1b[H");
  EXPECT_TRUE(term.WaitUntil([&] { return term.RowText(6) == thisMonth; }, kTimeoutMs));
  EXPECT_TRUE(player.RowShows(18, "today"));
  term.Send("\x1b");
  player.ExpectScreenBack("Home: today");

  // The notes pad: what was typed is in its file after Esc.
  player.Start(2, "Esc saves and leaves");
  EXPECT_TRUE(player.RowShows(4, " NOTES.TXT "));
  term.Send("Remember: Jupiter\rcaf\xC3\xA9");
  EXPECT_TRUE(player.WaitRow(6, "caf\u00E9")) << term.ScreenText();
  term.Send("\x1b");
  player.ExpectScreenBack("Esc saves and leaves");
  EXPECT_EQ(ReadFile("NOTES.TXT"), "Remember: Jupiter\r\ncaf\x82\r\n");

  // The quotation, found in quotes.txt whatever the case of its name; any key leaves.
  player.Start(3, "Knowledge is power.");
  EXPECT_TRUE(term.ScreenText().find("- Francis Bacon") != std::string::npos);
  term.Send("x");
  player.ExpectScreenBack("Knowledge is power.");

  // The slide show, swapped out: its screens in their colours, the status line.
  player.Start(4, "First screen");
  EXPECT_TRUE(player.RowShows(25, "1 / 2"));
  EXPECT_EQ(term.CellAt(1, 1).foreRgb, 0xFFFF55u);
  term.Send(" ");
  EXPECT_TRUE(player.WaitRow(1, "Second screen")) << term.ScreenText();
  EXPECT_TRUE(player.RowShows(25, "2 / 2"));
  term.Send("\x1b");
  player.ExpectScreenBack("Second screen");

  // A name in small letters starts the same program.
  player.Start(5, "Type the numbers or click the buttons.");
  term.Send("\x1b");
  player.ExpectScreenBack("Type the numbers");
}

// --- On their own, from a shell.

// The lines of a read-out transcript as a screen reader takes them: a backspace takes back the
// character before it.
std::vector<std::string> SaidLines(const std::string& out) {
  std::vector<std::string> lines(1);
  for (const char c : out) {
    if (c == '\n')
      lines.emplace_back();
    else if (c == '\b' && !lines.back().empty())
      lines.back().pop_back();
    else if (c != '\r' && c != '\b')
      lines.back() += c;
  }
  return lines;
}

// A taker in the accessible mode starts the calculator from the Utilities list: the player
// tells the program its mode, so the calculator reads out too, and nothing on the terminal,
// the player's or the calculator's, is an escape sequence.
TEST(CompanionsE2E, TheCalculatorStartedInTheAccessibleModeReadsOut) {
  testing_support::TempDirectory dir;
  WriteCompanionsTest();
  PtyTerminal term({QL_QLPLAY_PATH, "--accessible", "COMP"}, PtyTerminal::Options{});
  const auto countSaid = [&](const std::string& line) {
    const std::vector<std::string> lines = SaidLines(term.Output());
    return std::count(lines.begin(), lines.end(), line);
  };
  const auto waitSaid = [&](const std::string& line, long times = 1) {
    return term.WaitUntil([&] { return countSaid(line) >= times; }, kStartMs);
  };
  const std::string info = "The programs that come with the player.";
  ASSERT_TRUE(waitSaid(info)) << term.Output();
  term.Send("\x1b[D");  // Left: the bar's Utilities
  term.Pump(kTimeoutMs, 300);
  term.Send("\r");
  ASSERT_TRUE(waitSaid("Pocket calculator")) << term.Output();
  term.Pump(kTimeoutMs, 150);
  term.Send("\r");
  ASSERT_TRUE(waitSaid("Type the numbers or click the buttons.  Esc leaves.")) << term.Output();
  ASSERT_TRUE(waitSaid("0")) << "the display, as the focus";
  for (const char k : std::string_view("12+3=")) {
    term.Send(std::string(1, k));
    term.Pump(kTimeoutMs, 100);
  }
  ASSERT_TRUE(waitSaid("=  15")) << term.Output();
  const std::vector<std::string> lines = SaidLines(term.Output());
  const auto typed = std::find(lines.begin(), lines.end(), "1  1");
  ASSERT_NE(typed, lines.end()) << term.Output();
  EXPECT_EQ(std::vector<std::string>(typed, typed + 5),
            (std::vector<std::string>{"1  1", "2  12", "+  12", "3  3", "=  15"}));
  term.Send("\x1b");
  // The player's screen is said again once the calculator has gone.
  EXPECT_TRUE(waitSaid(info, 2)) << term.Output();
  term.Pump(kTimeoutMs, 300);
  EXPECT_EQ(term.Output().find('\x1b'), std::string::npos) << term.Output();
}

struct Alone {
  Alone(const std::string& program, std::vector<std::string> arguments = {},
        PtyTerminal::Options options = TrueColour()) {
    arguments.insert(arguments.begin(), kProgramDir + "/" + program);
    term.emplace(arguments, options);
  }
  // The program ended well and the terminal is as it was found.
  void ExpectCleanEnd() {
    EXPECT_EQ(term->WaitExit(kTimeoutMs), 0);
    EXPECT_FALSE(term->AltScreen());
    EXPECT_TRUE(term->CursorVisible());
    EXPECT_EQ(term->Output().rfind("\x1b[?1000h") < term->Output().rfind("\x1b[?1000l"), true);
  }
  testing_support::TempDirectory dir;
  std::optional<PtyTerminal> term;
};

TEST(CompanionsE2E, CalculatorButtonsClickedWithTheMouse) {
  Alone calc("zqcalc");
  PtyTerminal& term = *calc.term;
  ASSERT_TRUE(term.WaitForText("Type the numbers", kStartMs)) << term.ScreenText();
  EXPECT_TRUE(term.AltScreen());
  for (const auto& [col, row] : {std::pair{29, 12}, {48, 14}, {41, 14}, {53, 18}}) {  // 7 x 6 =
    ClickAt(term, col, row);
    term.Pump(400, 150);
  }
  EXPECT_TRUE(term.WaitUntil([&] { return term.RowText(7).find(" 42  ") != std::string::npos; },
                             kTimeoutMs))
      << term.ScreenText();
  // The display in black on light grey, as the toolkit's palette shows them.
  EXPECT_EQ(term.CellAt(51, 7).foreRgb, 0x000000u);
  EXPECT_EQ(term.CellAt(51, 7).backRgb, 0xAAAAAAu);
  term.Send("\x1b");
  calc.ExpectCleanEnd();
}

TEST(CompanionsE2E, NotesPadFromAShellFindsItsFileWhateverTheCase) {
  testing_support::TempDirectory dir;
  std::ofstream("notes.txt") << "old line\r\n";
  PtyTerminal term({kProgramDir + "/zqnotes", "Notes.TXT"}, TrueColour());
  ASSERT_TRUE(term.WaitForText("old line", kStartMs)) << term.ScreenText();
  term.Send("\x1b[F new\x1bOQ");  // End, typing, F2
  ASSERT_TRUE(term.WaitForText("Saved", kTimeoutMs)) << term.ScreenText();
  EXPECT_EQ(ReadFile("notes.txt"), "old line new\r\n");
  term.Send("!\x1b");
  EXPECT_EQ(term.WaitExit(kTimeoutMs), 0);
  EXPECT_EQ(ReadFile("notes.txt"), "old line new!\r\n");
  EXPECT_FALSE(fs::exists("Notes.TXT"));
  EXPECT_FALSE(term.AltScreen());
}

// From a shell, by its own switch: the notes pad reads out, echoes the typing and keeps it.
TEST(CompanionsE2E, TheNotesPadReadsOutByItsOwnSwitch) {
  testing_support::TempDirectory dir;
  std::ofstream("notes.txt") << "old line\r\n";
  PtyTerminal term({kProgramDir + "/zqnotes", "--accessible", "notes.txt"}, PtyTerminal::Options{});
  ASSERT_TRUE(term.WaitUntil([&] { return SaidLines(term.Output()).back() == "Line 1: old line"; },
                             kStartMs))
      << term.Output();
  term.Send("\x1b[F new");  // End, then typing
  EXPECT_TRUE(term.WaitUntil(
      [&] { return SaidLines(term.Output()).back() == "Line 1: old line new"; }, kTimeoutMs))
      << term.Output();
  term.Send("\x1b");
  EXPECT_EQ(term.WaitExit(kTimeoutMs), 0);
  EXPECT_EQ(ReadFile("notes.txt"), "old line new\r\n");
  EXPECT_EQ(term.Output().find('\x1b'), std::string::npos) << term.Output();
}

TEST(CompanionsE2E, AMissingFileIsAMessageAndAKey) {
  Alone show("zqshow", {"NOSUCH.TXT"});
  PtyTerminal& term = *show.term;
  ASSERT_TRUE(term.WaitForText("The file NOSUCH.TXT was not found.", kStartMs))
      << term.ScreenText();
  term.Send("x");
  show.ExpectCleanEnd();
}

TEST(CompanionsE2E, HelpVersionAndATerminalTooSmall) {
  {
    Alone help("zqquote", {"--help"});
    EXPECT_EQ(help.term->WaitExit(kTimeoutMs), 0);
    EXPECT_NE(help.term->ScreenText().find("Usage: zqquote [--accessible] [--] FILE"),
              std::string::npos);
  }
  {
    Alone version("zqcalend", {"--version"});
    EXPECT_EQ(version.term->WaitExit(kTimeoutMs), 0);
    EXPECT_NE(version.term->ScreenText().find("zqcalend " QL_VERSION), std::string::npos);
  }
  {
    Alone missing("zqnotes");
    EXPECT_EQ(missing.term->WaitExit(kTimeoutMs), 2);
    EXPECT_NE(missing.term->ScreenText().find("zqnotes: missing FILE"), std::string::npos);
  }
  {
    PtyTerminal::Options small = TrueColour();
    small.cols = 60;
    small.rows = 20;
    Alone tiny("zqcalc", {}, small);
    EXPECT_EQ(tiny.term->WaitExit(kTimeoutMs), 1);
    EXPECT_NE(tiny.term->Output().find(
                  "zqcalc: this terminal is 60x20; it needs at least 80 columns and 25 rows"),
              std::string::npos)
        << tiny.term->ScreenText();
    EXPECT_FALSE(tiny.term->AltScreen());
  }
}

}  // namespace
}  // namespace ql

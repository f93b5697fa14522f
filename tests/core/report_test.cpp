/*
 * Checks the printed report in two halves: the text FormatReport builds, with its line lengths and
 * page breaks, and what PrintReport does when the printer is or is not ready. Page breaks are
 * counted as form feeds, one of which is the final eject that ends the report. The printer tests
 * share a fixture whose recording printer and scripted keyboard show which jobs, readiness checks
 * and windows resulted.
 */
#include "core/report.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/headless.hpp"
#include "platform/printer.hpp"
#include "platform/toolkit.hpp"
#include "support/results_fixtures.hpp"

namespace ql {
namespace {

// Numbers the questions from 1 and gives each the answer 1, so only the length of the list
// matters.
std::vector<OrderEntry> AllWrong(int count) {
  std::vector<OrderEntry> wrong;
  for (int n = 1; n <= count; ++n)
    wrong.push_back({static_cast<std::uint16_t>(n), 1});
  return wrong;
}

std::vector<std::string> TrailerOf(int lines) {
  std::vector<std::string> trailer;
  for (int k = 1; k <= lines; ++k)
    trailer.push_back("Trailer line " + std::to_string(k));
  return trailer;
}

int FormFeeds(const std::string& report) {
  return static_cast<int>(std::count(report.begin(), report.end(), '\x0C'));
}

TEST(ReportText, TwentyFiveWrongInLinesOfTenTenAndFive) {
  // Answers cycle through 1 to 6, so question 7 has answer 1 again; 21 to 25 are left unanswered.
  RunRecord r = MathRecord(30);
  for (int n = 1; n <= 25; ++n)
    r.wrong.push_back({static_cast<std::uint16_t>(n),
                       static_cast<std::uint8_t>(n <= 20 ? (n - 1) % 6 + 1 : NotAnswered)});
  r.right = Range(26, 30);
  EXPECT_EQ(FormatReport(r, DefaultTexts()), ReadTestData("report_25_wrong.txt"));
}

TEST(ReportText, FortyRightInLinesOfNineteenNineteenAndTwo) {
  RunRecord r = MathRecord(40);
  r.details = {"Mary Ann Williamson", "Class 4B"};
  r.right = Range(1, 40);
  EXPECT_EQ(FormatReport(r, DefaultTexts()), ReadTestData("report_40_right.txt"));
}

TEST(ReportText, ATrailerThatWouldPassLine56StartsANewPage) {
  RunRecord r = MathRecord(250);
  r.right = Range(1, 250);  // the counter reaches 32
  // 25 + 32 + 2 is 59, which is past 56.
  r.trailer = TrailerOf(25);
  EXPECT_EQ(FormatReport(r, DefaultTexts()), ReadTestData("report_trailer_new_page.txt"));
}

TEST(ReportText, ATrailerThatJustFitsStaysOnThePage) {
  RunRecord r = MathRecord(250);
  r.right = Range(1, 250);
  r.trailer = TrailerOf(22);  // 22 + 32 + 2 is 56: not past the page
  const std::string report = FormatReport(r, DefaultTexts());
  // The one form feed is the final eject; a break before the trailer would make it two.
  EXPECT_EQ(FormFeeds(report), 1);
  EXPECT_TRUE(report.ends_with("Trailer line 22\r\n\x0C\r\n"));
}

TEST(ReportText, HeadIsSeventeenLinesWhateverTheDetails) {
  // Five detail lines do not move the page break: the counter starts at 17 all the same.
  RunRecord r = MathRecord(250);
  r.details = {"a", "b", "c", "d", "e"};
  r.right = Range(1, 250);
  // The same trailer that just fits above: a single extra line counted for the details would give
  // 57 and a second form feed.
  r.trailer = TrailerOf(22);
  EXPECT_EQ(FormFeeds(FormatReport(r, DefaultTexts())), 1);
}

TEST(ReportText, ALongIncorrectListBreaksBeforeItAndWithinIt) {
  // More wrong answers than a test can have, to reach both breaks of the list.
  RunRecord r = MathRecord(600);
  // 580 entries at ten to a line make 58 lines, one more than the page holds below the label.
  r.wrong = AllWrong(580);
  const std::string report = FormatReport(r, DefaultTexts());
  const std::string label = "Questions answered incorrectly :";
  // 580 div 10 + 17 + 1 passes 56: the list starts on a new page ...
  EXPECT_NE(report.find("\r\n\r\n\x0C\r\n" + label), std::string::npos);
  // ... and after its 57th line that page is full too.
  const std::size_t start = report.find(label);
  const std::size_t secondBreak = report.find('\x0C', start);
  // Without a second break the substr below would run to the end of the report.
  ASSERT_NE(secondBreak, std::string::npos);
  const std::string firstPage = report.substr(start, secondBreak - start);
  // One line end for the label and 57 for the answers.
  EXPECT_EQ(std::count(firstPage.begin(), firstPage.end(), '\n'), 1 + 57);
  EXPECT_EQ(FormFeeds(report), 3);  // before the list, within it, and the final eject
}

TEST(ReportText, FinalFormFeedEjectsTheLastPage) {
  RunRecord r = MathRecord(1);
  r.right = {1};
  // A question number is padded to four columns, and the form feed gets a line end of its own.
  EXPECT_TRUE(FormatReport(r, DefaultTexts()).ends_with("   1\r\n\r\n\x0C\r\n"));
}

// The printer check on the headless screen.
class PrinterCheck : public testing::Test {
 protected:
  // Declared first because the display and speaker are built from it, and the toolkit from all
  // three; members are initialized in the order of declaration.
  VirtualClock clock;
  HeadlessDisplay display{clock};
  RecordingSpeaker speaker{clock};
  Toolkit tk{display, clock, speaker};
  RecordingPrinter printer;
  // The lambda is called on the spot, so each test starts with its own record of two right
  // answers.
  RunRecord record = [] {
    RunRecord r = MathRecord(2);
    r.right = {1, 2};
    return r;
  }();
};

TEST_F(PrinterCheck, ReadyPrinterGetsTheReportAsOneJobWithoutAWindow) {
  PrintReport(tk, printer, record, DefaultTexts());
  ASSERT_EQ(printer.Jobs().size(), 1u);
  EXPECT_EQ(printer.Jobs()[0], FormatReport(record, DefaultTexts()));
  EXPECT_EQ(printer.ReadyChecks(), 1);
  // Nothing was presented, so no window appeared even briefly.
  EXPECT_EQ(display.PresentCount(), 0);
}

TEST_F(PrinterCheck, NotReadyShowsTheWindowAndWaitsForZeroOrOne) {
  printer.SetReady(false);
  display.Keys("x9");  // ignored; then the script runs out while the window waits
  // The exception is the proof of waiting: had x or 9 been accepted, PrintReport would have
  // returned. It also leaves the window in the last frame for the checks below.
  EXPECT_THROW(PrintReport(tk, printer, record, DefaultTexts()), ScriptExhausted);
  // Cells are addressed by column, then row, both from 1.
  const Cell corner = display.LastFrame().At(18, 14);
  EXPECT_EQ(corner.ch, 0xC9);  // double frame
  EXPECT_EQ(corner.attr, MakeAttr(14, 1));
  const std::string row15 = display.RowText(15);
  const std::string row16 = display.RowText(16);
  const std::string notReady = "Printer not ready.";
  const std::string retry = "Enter 1 to retry or 0 to quit.";
  // Centred between columns 18 and 62.
  EXPECT_EQ(row15.substr(18 - 1 + (45 - notReady.size()) / 2, notReady.size()), notReady);
  EXPECT_EQ(row16.substr(18 - 1 + (45 - retry.size()) / 2, retry.size()), retry);
  EXPECT_EQ(display.LastFrame().At(40, 15).attr, MakeAttr(14, 1));
}

TEST_F(PrinterCheck, ZeroSkipsTheReportWithoutAskingAgain) {
  printer.SetReady(false);
  display.Keys("0");
  PrintReport(tk, printer, record, DefaultTexts());
  EXPECT_TRUE(printer.Jobs().empty());
  // The check that opened the window is the only one; 0 does not ask the printer again.
  EXPECT_EQ(printer.ReadyChecks(), 1);
  EXPECT_EQ(tk.OpenWindows(), 0);
}

TEST_F(PrinterCheck, PrinterStillOffAfterOnePrintsNothingAndShowsNoSecondWindow) {
  printer.SetReady(false);
  // A copy taken before the window opens, to compare with the screen after it closes.
  const ScreenBuffer before = tk.Screen();
  display.Keys("1");
  PrintReport(tk, printer, record, DefaultTexts());
  EXPECT_TRUE(printer.Jobs().empty());
  EXPECT_EQ(printer.ReadyChecks(), 2);  // the single retry
  EXPECT_EQ(tk.OpenWindows(), 0);
  EXPECT_TRUE(display.ScriptEmpty());
  EXPECT_EQ(tk.Screen(), before);  // the window gave the screen back
}

TEST_F(PrinterCheck, SwitchedOnBeforeOnePrints) {
  // One answer for each check in turn: not ready before the window, ready after the 1.
  printer.ReadyAnswers({false, true});
  display.Keys("1");
  PrintReport(tk, printer, record, DefaultTexts());
  EXPECT_EQ(printer.Jobs().size(), 1u);
}

TEST_F(PrinterCheck, ReplacedTextsShowInTheWindow) {
  printer.SetReady(false);
  ScreenTexts texts = DefaultTexts();
  texts[txtPrinterNotReady] = "Imprimante absente.";
  display.Keys("");
  EXPECT_THROW(PrintReport(tk, printer, record, texts), ScriptExhausted);
  EXPECT_NE(display.RowText(15).find("Imprimante absente."), std::string::npos);
}

}  // namespace
}  // namespace ql

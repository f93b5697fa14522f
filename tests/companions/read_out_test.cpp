// The companions read out as the accessible display reads them: every frame through the
// Narrator, and the focus each screen gives, on the headless backend.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "companions/calculator.hpp"
#include "companions/calendar.hpp"
#include "companions/notes_pad.hpp"
#include "companions/quotation.hpp"
#include "companions/slide_show.hpp"
#include "platform/headless.hpp"
#include "platform/key_codes.hpp"
#include "platform/toolkit.hpp"
#include "terminal/narrator.hpp"

namespace ql {
namespace {

namespace chrono = std::chrono;
using Lines = std::vector<std::string>;

// The headless display with a reader in front: what the accessible display would write for
// each frame is kept, and everything else is the headless display's.
class ReadOutDisplay final : public Display {
 public:
  explicit ReadOutDisplay(HeadlessDisplay& inner) : inner_(inner) {}

  void Present(const ScreenBuffer& screen, const Cursor& cursor) override {
    inner_.Present(screen, cursor);
    said_ += narrator_.Frame(screen, notes_);
  }
  void Annotate(const ScreenNotes& notes) override {
    notes_ = notes;
    inner_.Annotate(notes);
  }
  std::optional<InputEvent> WaitEvent(int timeoutMs) override {
    // Where the reader has got to when the screen waits for this key.
    marks_.push_back(said_.size());
    return inner_.WaitEvent(timeoutMs);
  }
  void FlushInput() override { inner_.FlushInput(); }
  bool MousePresent() const override { return false; }
  bool ColourFlag() const override { return inner_.ColourFlag(); }

  // All that was said, line by line.
  Lines Said() const { return Split(said_); }
  // The lines said for each key, after the first screen: between one wait and the next.
  std::vector<Lines> PerKey() const {
    std::vector<Lines> steps;
    for (std::size_t i = 1; i < marks_.size(); ++i)
      steps.push_back(Split(said_.substr(marks_[i - 1], marks_[i] - marks_[i - 1])));
    return steps;
  }
  // The lines said before the first key.
  Lines FirstScreen() const { return Split(said_.substr(0, marks_.empty() ? 0 : marks_[0])); }

 private:
  static Lines Split(const std::string& text) {
    Lines lines;
    std::string line;
    for (const char c : text) {
      if (c == '\n') {
        if (!line.empty())
          lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    if (!line.empty())
      lines.push_back(line);
    return lines;
  }

  HeadlessDisplay& inner_;
  Narrator narrator_;
  ScreenNotes notes_;
  std::string said_;
  std::vector<std::size_t> marks_;
};

struct ReadOutRig {
  ReadOutRig()
      : display(clock, true, false), reader(display), speaker(clock), tk(reader, clock, speaker) {}
  VirtualClock clock;
  HeadlessDisplay display;
  ReadOutDisplay reader;
  RecordingSpeaker speaker;
  Toolkit tk;
};

bool Has(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Each key says the key and what the display then shows, once.
TEST(CompanionsReadOut, TheCalculatorSaysEachKeyAndItsResult) {
  ReadOutRig rig;
  rig.display.Keys("12+3=").Key(key::kF8).Keys("c").Key(key::kEsc);
  RunCalculator(rig.tk);
  const Lines first = rig.reader.FirstScreen();
  EXPECT_TRUE(Has(first, "Calculator")) << ::testing::PrintToString(first);
  EXPECT_TRUE(Has(first, "7  8  9  /  %")) << ::testing::PrintToString(first);
  EXPECT_EQ(first.back(), "0") << "the display, as the focus";
  const std::vector<Lines> steps = rig.reader.PerKey();
  const std::vector<Lines> expected = {{"1  1"},  {"2  12"},     {"+  12"},  {"3  3"},
                                       {"=  15"}, {"M+  M  15"}, {"C  M  0"}};
  EXPECT_EQ(steps, expected);
}

// The focus stands on the button pressed, where a reader that follows the cursor looks.
TEST(CompanionsReadOut, TheCalculatorsFocusIsTheButtonPressed) {
  ReadOutRig rig;
  rig.display.Keys("12+3").Key(key::kEnter).Key(key::kEsc);
  RunCalculator(rig.tk);
  const Focus& focus = rig.display.LastNotes().focus;
  // The calculator's window is closed by now: the last frame is the one Esc answered.
  EXPECT_EQ(focus.kind, Focus::Kind::Item);
  EXPECT_EQ(focus.name, "=  15");
  EXPECT_EQ(focus.col, 51);  // "=", the last button of the bottom row
  EXPECT_EQ(focus.row, 18);
  EXPECT_EQ(rig.display.RowText(18).substr(50, 5), "  =  ");
}

constexpr chrono::year_month_day kToday = chrono::year(2027) / chrono::January / chrono::day(2);

// The day chosen is named as a date, one line a step; a new month says its title and weeks.
TEST(CompanionsReadOut, TheCalendarNamesTheDayChosenAsADate) {
  ReadOutRig rig;
  rig.display.Key(key::kRight).Key(key::kLeft).Key(key::kPgDn).Key(key::kEsc);
  RunCalendar(rig.tk, kToday, chrono::Monday);
  const Lines first = rig.reader.FirstScreen();
  EXPECT_TRUE(Has(first, "January 2027")) << ::testing::PrintToString(first);
  EXPECT_TRUE(Has(first, "Mo  Tu  We  Th  Fr  Sa  Su")) << ::testing::PrintToString(first);
  EXPECT_EQ(first.back(), "Saturday, 2 January 2027, today");
  EXPECT_EQ(std::count(first.begin(), first.end(), "Saturday, 2 January 2027, today"), 1);
  const std::vector<Lines> steps = rig.reader.PerKey();
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0], Lines{"Sunday, 3 January 2027"});
  EXPECT_EQ(steps[1], Lines{"Saturday, 2 January 2027, today"});
  ASSERT_FALSE(steps[2].empty());
  EXPECT_EQ(steps[2].front(), "February 2027");
  EXPECT_EQ(steps[2].back(), "Tuesday, 2 February 2027");
}

TEST(CompanionsReadOut, TheCalendarsFocusIsTheDayChosen) {
  ReadOutRig rig;
  rig.display.Key(key::kRight).Key(key::kEsc);
  RunCalendar(rig.tk, kToday, chrono::Monday);
  const Focus& focus = rig.display.LastNotes().focus;
  EXPECT_EQ(focus.kind, Focus::Kind::Item);
  EXPECT_EQ(focus.name, "Sunday, 3 January 2027");
  // Sunday is the seventh column of the first week; the lit cell starts a column before the
  // day's number.
  EXPECT_EQ(focus.col, 27 + 6 * 4 - 1);
  EXPECT_EQ(focus.row, 10);
  EXPECT_EQ(rig.display.RowText(10).substr(49, 4), "  3 ");
}

// The line being edited is said after its number, typing is echoed on it, a step to another
// line says that line.
TEST(CompanionsReadOut, TheNotesPadSaysTheCurrentLine) {
  ReadOutRig rig;
  rig.display.Key(key::kEnd).Keys("!").Key(key::kDown).Key(key::kEsc);
  std::vector<std::string> saved;
  RunNotesPad(rig.tk, "NOTES.TXT", {"Monday", "Tuesday"}, false, [&](const Lines& lines) {
    saved = lines;
    return true;
  });
  const Lines first = rig.reader.FirstScreen();
  EXPECT_TRUE(Has(first, "NOTES.TXT")) << ::testing::PrintToString(first);
  EXPECT_TRUE(Has(first, "Tuesday")) << ::testing::PrintToString(first);
  EXPECT_EQ(first.back(), "Line 1: Monday");
  EXPECT_FALSE(Has(first, "Monday")) << "the line is said once, as the field";
  const std::vector<Lines> steps = rig.reader.PerKey();
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0], Lines{}) << "End moves within the line";
  EXPECT_EQ(steps[1], Lines{"!"}) << "echoed on the open line";
  EXPECT_EQ(steps[2], Lines{"Line 2: Tuesday"});
  EXPECT_EQ(rig.reader.Said()[first.size() - 1], "Line 1: Monday!");
  EXPECT_EQ(saved, (Lines{"Monday!", "Tuesday"}));
  const Focus& focus = rig.display.LastNotes().focus;
  EXPECT_EQ(focus.kind, Focus::Kind::Field);
  EXPECT_EQ(focus.name, "Line 2:");
  EXPECT_EQ(focus.col, 4);
  EXPECT_EQ(focus.row, 6);
}

TEST(CompanionsReadOut, TheQuotationIsSaidWithItsAuthor) {
  ReadOutRig rig;
  rig.display.Keys("x");
  ShowQuotation(rig.tk, {{"Knowledge is power."}, "- Francis Bacon"});
  const Lines said = rig.reader.FirstScreen();
  const Lines expected = {"Quotation", "Knowledge is power.", "- Francis Bacon", "Press any key."};
  EXPECT_EQ(said, expected);
}

// Each slide is said whole, its "n / N" with it; a key at the end says nothing again.
TEST(CompanionsReadOut, EachSlideIsSaidWholeWithItsNumber) {
  ReadOutRig rig;
  rig.display.Key(key::kPgDn).Key(key::kPgDn).Key(key::kHome).Key(key::kEsc);
  const std::vector<Slide> slides = {{.lines = {"The planets", "", "Mercury"}},
                                     {.lines = {"The planets", "Venus"}}};
  RunSlideShow(rig.tk, slides);
  const std::string status = "  PgDn Space: next  PgUp: previous  Home End  Esc leaves";
  EXPECT_EQ(rig.reader.FirstScreen(), (Lines{"The planets", "Mercury", "1 / 2" + status}));
  const std::vector<Lines> steps = rig.reader.PerKey();
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0], (Lines{"The planets", "Venus", "2 / 2" + status}))
      << "the heading both slides share is said too";
  EXPECT_EQ(steps[1], Lines{}) << "no slide after the last";
  EXPECT_EQ(steps[2], (Lines{"The planets", "Mercury", "1 / 2" + status}));
}

}  // namespace
}  // namespace ql

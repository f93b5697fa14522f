// The month calendar: its layout from the locale's first weekday, its keys, today marked.
#include "companions/calendar.hpp"

#include <gtest/gtest.h>

#include "platform/colours.hpp"
#include "platform/key_codes.hpp"
#include "support/headless_rig.hpp"

namespace ql {
namespace {

namespace chrono = std::chrono;
using testing::HeadlessRig;

// These tests check the calendar's date arithmetic first, as plain function calls on month grids,
// month steps and wording, and then the whole screen program on a headless rig. A screen test must
// queue its keys and clicks before RunCalendar, ending with one that leaves, and reads the rows
// and colours back once the call has returned. Today is passed in as this fixed Saturday, so no
// result depends on the clock.
constexpr chrono::year_month_day kToday = chrono::year(2027) / chrono::January / chrono::day(2);

TEST(Calendar, MonthLaidOutFromTheFirstWeekday) {
  // 1 January 2027 is a Friday.
  const MonthGrid monday = LayOutMonth(chrono::year(2027) / chrono::January, chrono::Monday);
  // Friday is four columns after Monday, so four cells stay 0, the mark of a cell outside the
  // month, and the 1st lands at index 4.
  EXPECT_EQ(monday[0], (std::array<int, 7>{0, 0, 0, 0, 1, 2, 3}));
  EXPECT_EQ(monday[4], (std::array<int, 7>{25, 26, 27, 28, 29, 30, 31}));
  // Four empty cells and 31 days fill exactly 35 cells, or five weeks, so the sixth row is there
  // but all zeros.
  EXPECT_EQ(monday[5], (std::array<int, 7>{}));
  const MonthGrid sunday = LayOutMonth(chrono::year(2027) / chrono::January, chrono::Sunday);
  EXPECT_EQ(sunday[0], (std::array<int, 7>{0, 0, 0, 0, 0, 1, 2}));
  // With Sunday first the 1st moves to index 5; 5 + 31 = 36 cells, so one day spills into the
  // sixth row.
  EXPECT_EQ(sunday[5], (std::array<int, 7>{31, 0, 0, 0, 0, 0, 0}));
  // A month that needs all six weeks: August 2027 starts on a Sunday.
  const MonthGrid august = LayOutMonth(chrono::year(2027) / chrono::August, chrono::Monday);
  EXPECT_EQ(august[0][6], 1);
  // The 1st is at index 6, so the 31st is cell 36, which is row 5, column 1.
  EXPECT_EQ(august[5][1], 31);
}

TEST(Calendar, MonthsMoveKeepingTheDayWithinTheMonth) {
  const auto day = [](int y, unsigned m, unsigned d) {
    return chrono::year(y) / chrono::month(m) / chrono::day(d);
  };
  EXPECT_EQ(AddMonths(day(2027, 1, 31), 1), day(2027, 2, 28));
  EXPECT_EQ(AddMonths(day(2028, 1, 31), 1), day(2028, 2, 29));
  EXPECT_EQ(AddMonths(day(2027, 1, 15), -1), day(2026, 12, 15));
  // Two rules at once: the month carries into the next year, and day 31 is cut to the last day of
  // a leap February.
  EXPECT_EQ(AddMonths(day(2027, 12, 31), 2), day(2028, 2, 29));
  EXPECT_EQ(DayInWords(day(2027, 1, 2)), "Saturday, 2 January 2027");
  EXPECT_EQ(MonthTitle(chrono::year(2027) / chrono::March), "March 2027");
}

// The cell of a day on the screen: its column and row.
struct DayCell {
  int col, row;
};

TEST(CalendarScreen, TodayMarkedAndTheWeekFromMonday) {
  HeadlessRig rig;
  rig.display.Key(key::kEsc);
  RunCalendar(rig.tk, kToday, chrono::Monday);
  EXPECT_NE(rig.display.RowText(6).find("January 2027"), std::string::npos);
  // Each day takes four columns, a two-letter name and two blanks, from column 27; the tests below
  // find a day at 27 + 4 * weekday index.
  EXPECT_EQ(rig.TextAt(27, 8, 26), "Mo  Tu  We  Th  Fr  Sa  Su");
  // Saturday 2 January: the sixth column of the first week, yellow on magenta (today, chosen).
  const DayCell today{27 + 5 * 4, 10};
  EXPECT_EQ(rig.TextAt(today.col, today.row, 2), " 2");
  EXPECT_EQ(rig.AttrAt(today.col, today.row), MakeAttr(colour::kYellow, colour::kMagenta));
  EXPECT_NE(rig.display.RowText(17).find("Saturday, 2 January 2027"), std::string::npos);
  EXPECT_NE(rig.display.RowText(18).find("today"), std::string::npos);
}

TEST(CalendarScreen, WeekFromSundayWhenTheLocaleSaysSo) {
  HeadlessRig rig;
  rig.display.Key(key::kEsc);
  RunCalendar(rig.tk, kToday, chrono::Sunday);
  EXPECT_EQ(rig.TextAt(27, 8, 26), "Su  Mo  Tu  We  Th  Fr  Sa");
  EXPECT_EQ(rig.TextAt(27 + 6 * 4, 10, 2), " 2");
}

TEST(CalendarScreen, KeysMoveByDaysWeeksAndMonthsAndHomeComesBack) {
  // Each case starts again from 2 January, so Left and Up soon cross into the previous year: two
  // days back is 31 December, a week back is the 26th.
  const struct {
    std::vector<std::uint8_t> keys;
    std::string_view title, words;
  } cases[] = {
      {{key::kRight}, "January 2027", "Sunday, 3 January 2027"},
      {{key::kLeft, key::kLeft}, "December 2026", "Thursday, 31 December 2026"},
      {{key::kDown}, "January 2027", "Saturday, 9 January 2027"},
      {{key::kUp}, "December 2026", "Saturday, 26 December 2026"},
      {{key::kPgDn}, "February 2027", "Tuesday, 2 February 2027"},
      {{key::kPgUp, key::kPgUp}, "November 2026", "Monday, 2 November 2026"},
      {{key::kPgDn, key::kRight, key::kHome}, "January 2027", "Saturday, 2 January 2027"},
  };
  for (const auto& c : cases) {
    HeadlessRig rig;
    for (const std::uint8_t k : c.keys)
      rig.display.Key(k);
    rig.display.Key(key::kEsc);
    RunCalendar(rig.tk, kToday, chrono::Monday);
    EXPECT_NE(rig.display.RowText(6).find(c.title), std::string::npos) << c.words;
    EXPECT_NE(rig.display.RowText(17).find(c.words), std::string::npos) << c.words;
  }
}

TEST(CalendarScreen, DayChosenLitAndTodayStillMarked) {
  HeadlessRig rig;
  rig.display.Key(key::kRight).Key(key::kEsc);
  RunCalendar(rig.tk, kToday, chrono::Monday);
  // Today keeps its yellow letters when another day is chosen, but on red; only the chosen day,
  // the 3rd here, is black on cyan.
  EXPECT_EQ(rig.AttrAt(27 + 5 * 4, 10), MakeAttr(colour::kYellow, colour::kRed));
  EXPECT_EQ(rig.AttrAt(27 + 6 * 4, 10), MakeAttr(colour::kBlack, colour::kCyan));
  EXPECT_EQ(rig.AttrAt(27, 11), MakeAttr(colour::kLightGrey, colour::kBlue));  // Monday the 4th
  EXPECT_EQ(rig.display.RowText(18).find("today"), std::string::npos);
}

TEST(CalendarScreen, ClickPicksADayAndTheRightButtonLeaves) {
  HeadlessRig rig;
  // The first week is on row 10, so row 12 is the third, 11 to 17 January, and index 2 is its
  // Wednesday. No Esc is queued: the right click alone must end the run.
  rig.display.Click(27 + 2 * 4, 12).Click(40, 3, MouseButton::Right);  // Wednesday the 13th
  RunCalendar(rig.tk, kToday, chrono::Monday);
  EXPECT_NE(rig.display.RowText(17).find("Wednesday, 13 January 2027"), std::string::npos);
  EXPECT_EQ(rig.tk.OpenWindows(), 0);
}

}  // namespace
}  // namespace ql

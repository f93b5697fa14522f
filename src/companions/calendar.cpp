/*
 * Lays out a month as a grid of day numbers and runs the window in which one day of it is chosen.
 * CalendarScreen keeps that day beside today's date, and the chosen day also decides which month
 * is on screen. Run draws, waits for one key or click, lets it move the chosen day, then draws
 * everything again. Drawing and clicking share LayOutMonth and DayColumn, so a click finds a day
 * where it was painted.
 */
#include "companions/calendar.hpp"

#include <optional>
#include <string_view>

#include "companions/companion_screen.hpp"
#include "platform/colours.hpp"
#include "platform/key_codes.hpp"
#include "platform/strings.hpp"

namespace ql {

using namespace colour;
namespace chrono = std::chrono;

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
// From Sunday, as chrono counts weekdays.
constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};

constexpr int kLeft = 24, kTop = 5, kRight = 56, kBottom = 20;
constexpr int kTitleRow = 6, kHeaderRow = 8, kFirstWeekRow = 10, kWordsRow = 17;
// A day's cell is four columns wide, a blank, two digits and a blank, and DayColumn gives the
// first digit's: 27 for the first weekday, 51 for the last, whose cell ends at 53, inside the
// right edge at 56.
constexpr int kFirstDayColumn = 27, kDayStep = 4;
// The calendar's reach: chrono's years, kept away from its ends.
constexpr int kFirstYear = 1, kLastYear = 9999;

// chrono counts months from 1 and the array from 0, so the month must be a valid one.
std::string_view MonthName(chrono::month m) {
  return kMonthNames[static_cast<unsigned>(m) - 1];
}

int DayColumn(std::size_t weekdayIndex) {
  return kFirstDayColumn + static_cast<int>(weekdayIndex) * kDayStep;
}

class CalendarScreen {
 public:
  CalendarScreen(Toolkit& tk, chrono::year_month_day today, chrono::weekday firstWeekday)
      : tk_(tk), today_(today), shown_(today), first_(firstWeekday) {}

  void Run() {
    ShowBackdrop(tk_, "Calendar");
    tk_.OpenWindow(kLeft, kTop, kRight, kBottom, kWhite, kBlue, kWindowStyle);
    ShowKeyHint(tk_, "Arrows: a day or a week   PgUp PgDn: a month   Home: today   Esc leaves");
    for (;;) {
      Draw();
      const std::uint8_t k = tk_.ReadKeyCode();
      // Asked before any key is compared, because mouse buttons and keys arrive through the same
      // call as one-byte codes.
      if (tk_.LastCodeFromMouse()) {
        if (k == key::kRightButton)
          break;
        if (k == key::kLeftButton)
          Click();
        continue;
      }
      if (k == key::kEsc)
        break;
      Key(k);
    }
    tk_.CloseWindow();
  }

 private:
  void Key(std::uint8_t k) {
    switch (k) {
      case key::kLeft:
        Days(-1);
        break;
      case key::kRight:
        Days(1);
        break;
      case key::kUp:
        Days(-7);
        break;
      case key::kDown:
        Days(7);
        break;
      case key::kPgUp:
        Months(-1);
        break;
      case key::kPgDn:
        Months(1);
        break;
      case key::kHome:
        shown_ = today_;
        break;
      default:
        break;
    }
  }

  // Counting in sys_days carries over the ends of months and years: 31 December 2026 and one day
  // is 1 January 2027.
  void Days(int days) { Show(chrono::sys_days(shown_) + chrono::days(days)); }
  void Months(int months) { Show(AddMonths(shown_, months)); }
  // A move that would leave the calendar's years keeps the day shown.
  void Show(chrono::year_month_day day) {
    // Tests the finished date: a week on from 28 December 9999 falls in the year 10000, so the
    // move is dropped, not cut back to 31 December.
    if (day.year() >= chrono::year(kFirstYear) && day.year() <= chrono::year(kLastYear))
      shown_ = day;
  }

  // A click on a day of the month shown picks it.
  void Click() {
    const auto cell = tk_.PointerCell();
    if (!cell)
      return;
    // Picking a day never changes the month, so this grid holds good while the loops run on. The
    // two digits and the blank after them count as the day; the blank before them does not.
    const MonthGrid grid = LayOutMonth(shown_.year() / shown_.month(), first_);
    for (std::size_t week = 0; week < grid.size(); ++week)
      for (std::size_t d = 0; d < 7; ++d)
        if (grid[week][d] != 0 && cell->second == kFirstWeekRow + static_cast<int>(week) &&
            cell->first >= DayColumn(d) && cell->first < DayColumn(d) + 3)
          shown_ = shown_.year() / shown_.month() / chrono::day(grid[week][d]);
  }

  void Draw() {
    // Clears what the last draw left, such as the "today" line once another day is chosen.
    tk_.ClearArea(kLeft + 1, kTop + 1, kRight - 1, kBottom - 1, kWhite, kBlue);
    tk_.PutTextBetween(kLeft, kRight, kTitleRow, kYellow, kBlue,
                       MonthTitle(shown_.year() / shown_.month()));
    for (std::size_t d = 0; d < 7; ++d) {
      // Weekday sums wrap after seven: with Monday first, column 6 is Sunday, index 0 in
      // kDayNames.
      const chrono::weekday weekday = first_ + chrono::days(static_cast<int>(d));
      tk_.PutText(DayColumn(d), kHeaderRow, kLightCyan, kBlue,
                  kDayNames[weekday.c_encoding()].substr(0, 2));
    }
    const MonthGrid grid = LayOutMonth(shown_.year() / shown_.month(), first_);
    for (std::size_t week = 0; week < grid.size(); ++week)
      for (std::size_t d = 0; d < 7; ++d)
        DrawDay(grid[week][d], DayColumn(d), kFirstWeekRow + static_cast<int>(week));
    tk_.PutTextBetween(kLeft, kRight, kWordsRow, kWhite, kBlue, DayInWords(shown_));
    if (shown_ == today_)
      tk_.PutTextBetween(kLeft, kRight, kWordsRow + 1, kLightGreen, kBlue, "today");
    // The day chosen is the focus, named as a date; the words under the month say the same,
    // so a reader says them once, as the focus.
    tk_.MarkPicture(kLeft + 1, kWordsRow, kRight - 1, kWordsRow + 1, "");
    for (std::size_t week = 0; week < grid.size(); ++week)
      for (std::size_t d = 0; d < 7; ++d)
        if (grid[week][d] == static_cast<int>(static_cast<unsigned>(shown_.day())))
          tk_.SetFocus(DayColumn(d) - 1, kFirstWeekRow + static_cast<int>(week),
                       DayInWords(shown_) + (shown_ == today_ ? ", today" : ""));
  }

  void DrawDay(int day, int col, int row) {
    if (day == 0)
      return;
    const chrono::year_month_day date = shown_.year() / shown_.month() / chrono::day(day);
    // Today in yellow on red, as the player marks what matters; the day chosen lit in black on
    // cyan; both at once keep today's red. The other days are light grey, so that today stands
    // out in bright letters on a monochrome terminal too.
    int fore = kLightGrey, back = kBlue;
    if (date == shown_) {
      fore = kBlack;
      back = kCyan;
    }
    // Comes after the test for the chosen day so that its colours win: today is yellow on red, or
    // yellow on magenta when it is also the day chosen.
    if (date == today_) {
      fore = kYellow;
      back = date == shown_ ? kMagenta : kRed;
    }
    tk_.PutText(col - 1, row, fore, back, " " + PadLeft(std::to_string(day), 2) + " ");
  }

  Toolkit& tk_;
  chrono::year_month_day today_;
  chrono::year_month_day shown_;
  chrono::weekday first_;
};

}  // namespace

MonthGrid LayOutMonth(chrono::year_month month, chrono::weekday firstWeekday) {
  MonthGrid grid{};
  const chrono::weekday firstDay{chrono::sys_days(month / chrono::day(1))};
  // A difference of weekdays is 0 to 6, whichever comes first. January 2027 starts on a Friday:
  // with Monday first the offset is 4, so the 1st goes to week 0, column 4, and the 31st to cell
  // 34, week 4, column 6. The highest cell possible is 6 + 31 - 1 = 36, within the grid's 42.
  const unsigned offset = (firstDay - firstWeekday).count();
  const unsigned days = static_cast<unsigned>((month / chrono::last).day());
  for (unsigned d = 1; d <= days; ++d) {
    const unsigned cell = offset + d - 1;
    grid[cell / 7][cell % 7] = static_cast<int>(d);
  }
  return grid;
}

chrono::year_month_day AddMonths(chrono::year_month_day day, int months) {
  // Moving the year and month without the day carries the year. The day is then cut to fit and its
  // old number forgotten: 31 January 2027 goes to 28 February, and from there to 28 March.
  const chrono::year_month month = day.year() / day.month() + chrono::months(months);
  const chrono::day last = (month / chrono::last).day();
  return month / std::min(day.day(), last);
}

std::string MonthTitle(chrono::year_month month) {
  return std::string(MonthName(month.month())) + " " +
         std::to_string(static_cast<int>(month.year()));
}

std::string DayInWords(chrono::year_month_day day) {
  const chrono::weekday weekday{chrono::sys_days(day)};
  return std::string(kDayNames[weekday.c_encoding()]) + ", " +
         std::to_string(static_cast<unsigned>(day.day())) + " " +
         std::string(MonthName(day.month())) + " " + std::to_string(static_cast<int>(day.year()));
}

void RunCalendar(Toolkit& tk, chrono::year_month_day today, chrono::weekday firstWeekday) {
  CalendarScreen(tk, today, firstWeekday).Run();
}

}  // namespace ql

#pragma once

#include <array>
#include <chrono>
#include <string>

#include "platform/toolkit.hpp"

namespace ql {

// A month as the calendar lays it out: six weeks of seven days from the locale's first
// weekday; 0 where a cell holds no day of the month.
using MonthGrid = std::array<std::array<int, 7>, 6>;
MonthGrid LayOutMonth(std::chrono::year_month month, std::chrono::weekday firstWeekday);

// The day moved by a number of months, kept in the month it reaches (31 January and one
// month on is 28 or 29 February).
std::chrono::year_month_day AddMonths(std::chrono::year_month_day day, int months);

// "January 2027", and the day in words: "Saturday, 2 January 2027".
std::string MonthTitle(std::chrono::year_month month);
std::string DayInWords(std::chrono::year_month_day day);

// The month calendar in its window, today marked, until Esc.
void RunCalendar(Toolkit& tk, std::chrono::year_month_day today, std::chrono::weekday firstWeekday);

}  // namespace ql

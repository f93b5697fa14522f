// zqcalend: the month calendar of qlplay's tests.
#include <langinfo.h>

#include <chrono>
#include <clocale>
#include <cstdint>
#include <ctime>

#include "companion_main.hpp"
#include "companions/calendar.hpp"

namespace {

// Today in the user's time zone.
std::chrono::year_month_day Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::chrono::year(local.tm_year + 1900) /
         std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)) /
         std::chrono::day(static_cast<unsigned>(local.tm_mday));
}

// The first day of the week as the locale's LC_TIME says (the C locale's when the user's is
// not installed): glibc counts it from the day its week-one date falls on, a Sunday in most
// locales, a Monday in some.
std::chrono::weekday FirstWeekday() {
  std::setlocale(LC_TIME, "");
#ifdef _NL_TIME_FIRST_WEEKDAY
  const int first = *nl_langinfo(_NL_TIME_FIRST_WEEKDAY);
  // A number (19971130), not a string: glibc hands it over in the pointer's low 32 bits.
  const auto weekOne = static_cast<std::uint32_t>(
      reinterpret_cast<std::uintptr_t>(nl_langinfo(_NL_TIME_WEEK_1STDAY)));
  const std::chrono::year_month_day day{std::chrono::year(static_cast<int>(weekOne / 10000)),
                                        std::chrono::month(weekOne / 100 % 100),
                                        std::chrono::day(weekOne % 100)};
  if (!day.ok() || first < 1 || first > 7)
    return std::chrono::Monday;
  return std::chrono::weekday(std::chrono::sys_days(day)) + std::chrono::days(first - 1);
#else
  return std::chrono::Monday;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const ql::CompanionInfo info{.name = "zqcalend",
                               .purpose = "A month calendar with today marked."};
  return ql::RunCompanionMain(argc, argv, info, [](ql::Toolkit& tk, const ql::CompanionOptions&) {
    ql::RunCalendar(tk, Today(), FirstWeekday());
  });
}

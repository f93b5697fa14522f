/*
 * Packs calendar moments into the two 16-bit words of a DOS stamp. Epoch seconds (as UTC) and
 * local time are first split into calendar fields, then pass through one clamp to 1980 to 2107,
 * because the packing itself checks no range.
 */
#include "platform/dos_time.hpp"

#include <algorithm>
#include <chrono>

namespace ql {
namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2107;

DosStamp Bounded(int year, int month, int day, int hour, int minute, int second) {
  if (year < kFirstYear)
    return DosStampOf(kFirstYear, 1, 1, 0, 0, 0);
  // The last moment is 23:59:58, since seconds are stored halved.
  if (year > kLastYear)
    return DosStampOf(kLastYear, 12, 31, 23, 59, 58);
  return DosStampOf(year, month, day, hour, minute, second);
}

}  // namespace

DosStamp DosStampOf(int year, int month, int day, int hour, int minute, int second) {
  // 2024-03-15 packs to (44 << 9) | (3 << 5) | 15 = 0x586F. The year has seven bits, so 127 years
  // after 1980 is the limit.
  return {static_cast<std::uint16_t>(((year - kFirstYear) << 9) | (month << 5) | day),
          static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2))};
}

DosStamp DosStampFromEpoch(std::int64_t seconds) {
  using namespace std::chrono;
  constexpr std::int64_t k1980 = 315532800;  // 1980-01-01T00:00:00Z
  // Raises early moments to the first stamp; a year that is too late is left to Bounded.
  seconds = std::max(seconds, k1980);
  const sys_seconds moment{std::chrono::seconds{seconds}};
  const sys_days day = floor<days>(moment);
  const year_month_day date{day};
  const hh_mm_ss clock{moment - day};
  return Bounded(static_cast<int>(date.year()), static_cast<int>(unsigned{date.month()}),
                 static_cast<int>(unsigned{date.day()}), static_cast<int>(clock.hours().count()),
                 static_cast<int>(clock.minutes().count()),
                 static_cast<int>(clock.seconds().count()));
}

DosStamp DosStampFromLocalTime(std::time_t moment) {
  std::tm local{};
  if (::localtime_r(&moment, &local) == nullptr)
    return DosStampOf(kFirstYear, 1, 1, 0, 0, 0);
  return Bounded(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                 local.tm_sec);
}

}  // namespace ql

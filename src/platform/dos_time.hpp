#pragma once

#include <cstdint>
#include <ctime>

namespace ql {

// A DOS packed date and time, as test headers store their creation stamp and directory
// entries their time.
struct DosStamp {
  std::uint16_t date = 0;  // bits 15-9 year - 1980, 8-5 month, 4-0 day
  std::uint16_t time = 0;  // bits 15-11 hours, 10-5 minutes, 4-0 seconds / 2
  // The 32-bit value of a directory entry: the date in the high word, so it orders by moment.
  std::uint32_t Packed() const { return (std::uint32_t{date} << 16) | time; }
  static DosStamp Unpacked(std::uint32_t packed) {
    return {static_cast<std::uint16_t>(packed >> 16), static_cast<std::uint16_t>(packed & 0xFFFF)};
  }
  // The fields as stored, unchecked: a month or hour beyond the calendar's comes back as it is.
  int Year() const { return 1980 + (date >> 9); }
  int Month() const { return (date >> 5) & 0x0F; }
  int Day() const { return date & 0x1F; }
  int Hour() const { return time >> 11; }
  int Minute() const { return (time >> 5) & 0x3F; }
  int Second() const { return (time & 0x1F) * 2; }
  friend bool operator==(const DosStamp&, const DosStamp&) = default;
};

// The stamp of a calendar moment whose year lies in 1980 to 2107; the seconds are kept in
// steps of two.
DosStamp DosStampOf(int year, int month, int day, int hour, int minute, int second);

// The stamp of a moment given as seconds since 1970, read as UTC (SOURCE_DATE_EPOCH style, so
// the same number gives the same bytes everywhere). Moments outside what the stamp can hold
// give its first (1980-01-01 00:00:00) or last day.
DosStamp DosStampFromEpoch(std::int64_t seconds);

// The same moment in local time, as DOS kept file times; the same bounds.
DosStamp DosStampFromLocalTime(std::time_t moment);

}  // namespace ql

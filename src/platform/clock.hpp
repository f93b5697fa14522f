#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ql {

// Monotonic time in milliseconds and sleeping; virtual in tests.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t NowMs() = 0;
  virtual void SleepMs(int ms) = 0;
  // Sleeps until the clock reads deadlineMs (at once when it has passed). Waits that follow
  // one another sleep to deadlines counted from one start, so their overshoots do not add up.
  virtual void SleepUntilMs(std::int64_t deadlineMs) {
    for (std::int64_t left = deadlineMs - NowMs(); left > 0; left = deadlineMs - NowMs())
      SleepMs(static_cast<int>(std::min<std::int64_t>(left, std::numeric_limits<int>::max())));
  }
};

// BIOS timer ticks (18.2 per second) derived from the clock, so midnight needs no special case.
inline std::int64_t TicksFromMs(std::int64_t ms) {
  return ms * 182 / 10000;
}

}  // namespace ql

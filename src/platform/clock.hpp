#pragma once

#include <cstdint>

namespace ql {

// Monotonic time in milliseconds and sleeping; virtual in tests.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t NowMs() = 0;
  virtual void SleepMs(int ms) = 0;
};

// BIOS timer ticks (18.2 per second) derived from the clock, so midnight needs no special case.
inline std::int64_t TicksFromMs(std::int64_t ms) {
  return ms * 182 / 10000;
}

}  // namespace ql

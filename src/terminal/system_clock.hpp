#pragma once

#include <cstdint>

#include "platform/clock.hpp"

namespace ql {

// The host's monotonic clock in milliseconds from an arbitrary start: for the deadlines of the
// terminal backends, which run on real time whatever Clock the screens are given.
std::int64_t MonotonicMs();
// The same clock in microseconds, for measuring.
std::int64_t MonotonicUs();

// The real clock: monotonic milliseconds since the program started, and real sleeps.
class SystemClock final : public Clock {
 public:
  SystemClock();
  std::int64_t NowMs() override;
  void SleepMs(int ms) override;
  void SleepUntilMs(std::int64_t deadlineMs) override;

 private:
  std::int64_t startNs_;
};

}  // namespace ql

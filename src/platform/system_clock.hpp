#pragma once

#include "platform/clock.hpp"

namespace ql {

// The real clock: monotonic milliseconds since the program started, and real sleeps.
class SystemClock final : public Clock {
 public:
  SystemClock();
  std::int64_t NowMs() override;
  void SleepMs(int ms) override;

 private:
  std::int64_t startNs_;
};

}  // namespace ql

#include "terminal/system_clock.hpp"

#include <time.h>

#include <cerrno>

namespace ql {
namespace {

std::int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

std::int64_t MonotonicMs() {
  return MonotonicNs() / 1'000'000;
}

std::int64_t MonotonicUs() {
  return MonotonicNs() / 1'000;
}

SystemClock::SystemClock() : startNs_(MonotonicNs()) {}

std::int64_t SystemClock::NowMs() {
  return (MonotonicNs() - startNs_) / 1'000'000;
}

void SystemClock::SleepMs(int ms) {
  if (ms <= 0)
    return;
  // Sleeps to an absolute time, so signals that cut the sleep short do not stretch it.
  timespec until{};
  clock_gettime(CLOCK_MONOTONIC, &until);
  until.tv_sec += ms / 1000;
  until.tv_nsec += static_cast<long>(ms % 1000) * 1'000'000;
  if (until.tv_nsec >= 1'000'000'000) {
    until.tv_sec += 1;
    until.tv_nsec -= 1'000'000'000;
  }
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

void SystemClock::SleepUntilMs(std::int64_t deadlineMs) {
  // To the nanosecond of the deadline on the same monotonic clock, whatever part of a
  // millisecond NowMs dropped.
  const std::int64_t ns = startNs_ + deadlineMs * 1'000'000;
  if (ns <= MonotonicNs())
    return;
  timespec until{};
  until.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
  until.tv_nsec = static_cast<long>(ns % 1'000'000'000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

}  // namespace ql

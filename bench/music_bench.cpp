// How far a tune drifts on the real clock: a tune of 100 notes played on the system clock
// against the sum of its notes' waits (the goal: under 5 ms over the whole tune). Each wait
// sleeps to a deadline counted from the tune's start, so the sleeps' overshoots do not add up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "commands/music.hpp"
#include "platform/display.hpp"
#include "platform/headless.hpp"
#include "platform/toolkit.hpp"
#include "terminal/system_clock.hpp"

namespace ql {
namespace {

// 100 quarter notes at the fastest tempo: 51 ms of sound and 7 ms of silence each.
std::string HundredNotes() {
  std::string tune = "T255";
  for (int i = 0; i < 100; ++i) {
    tune += "CDEFGAB"[i % 7];
    tune += '@';
  }
  return tune;
}

// The tune's length as its waits add up: played on a virtual clock, which takes no time.
std::int64_t WrittenLengthMs(const std::string& tune) {
  VirtualClock clock;
  HeadlessDisplay display(clock);
  SilentSpeaker speaker;
  Toolkit tk(display, clock, speaker);
  PlayMusic(tk, tune);
  return clock.NowMs();
}

// A terminal no key is typed at: each wait for input lasts its whole timeout on the real
// clock, as the terminal's poll does, since the tune takes input in between its notes.
class IdleDisplay final : public Display {
 public:
  void Present(const ScreenBuffer&, const Cursor&) override {}
  std::optional<InputEvent> WaitEvent(int timeoutMs) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(timeoutMs, 0)));
    return std::nullopt;
  }
  void FlushInput() override {}
  bool MousePresent() const override { return false; }
  bool ColourFlag() const override { return true; }
};

void TuneDriftOnTheSystemClock(benchmark::State& state) {
  const std::string tune = HundredNotes();
  const std::int64_t written = WrittenLengthMs(tune);
  IdleDisplay display;
  SystemClock clock;
  SilentSpeaker speaker;
  Toolkit tk(display, clock, speaker);
  double driftMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    PlayMusic(tk, tune);
    const std::chrono::duration<double, std::milli> played =
        std::chrono::steady_clock::now() - start;
    driftMs = played.count() - static_cast<double>(written);
  }
  state.counters["written_ms"] = static_cast<double>(written);
  state.counters["drift_ms"] = driftMs;
  state.counters["goal_drift_ms_under"] = 5;
}
BENCHMARK(TuneDriftOnTheSystemClock)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ql

BENCHMARK_MAIN();

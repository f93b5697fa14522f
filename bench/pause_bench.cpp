// What a long pause costs while the mouse moves: the player under a pseudo-terminal in a "#D"
// pause of about 24.8 days (the longest a command line can ask for), the pointer moved across
// the screen 50 times a second for 5 s. The goal is no CPU time beyond reading the moves: each
// wake-up finds the pause's end at once, however much of it is left.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "authoring/test_writer.hpp"
#include "support/temp_directory.hpp"
#include "terminal/pty_terminal.hpp"

namespace ql {
namespace {

constexpr int kStartMs = 20000;

void LongPauseWithTheMouseMoving(benchmark::State& state) {
  // The test's directory, current while the player runs, removed on every way out.
  const testing_support::TempDirectory dir("ql_pause_bench");
  TestImage image;
  image.title = "Pause";
  image.startCommands = {"#D2147483"};
  image.SetOption(TestOption::StartCommands, true);
  std::ofstream("PAUSE.QLT", std::ios::binary) << WriteTestFile(image);
  auto player = std::make_unique<PtyTerminal>(std::vector<std::string>{QL_QLPLAY_PATH, "PAUSE"},
                                              PtyTerminal::Options{});
  if (!player->WaitUntil([&] { return player->AltScreen(); }, kStartMs)) {
    state.SkipWithError("the player did not start");
    return;
  }
  player->Pump(1000, 500);
  double cpuMs = 0;
  for (auto _ : state) {
    const double before = player->ChildCpuMs();
    for (int i = 0; i < 250; ++i) {
      const std::string at = std::to_string(1 + i % 80) + ";" + std::to_string(1 + i % 25);
      player->Send("\x1b[<35;" + at + "M");
      player->Pump(20);
    }
    cpuMs = player->ChildCpuMs() - before;
  }
  state.counters["cpu_ms_per_250_moves_in_5s"] = cpuMs;
  player.reset();
}
BENCHMARK(LongPauseWithTheMouseMoving)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace ql

BENCHMARK_MAIN();

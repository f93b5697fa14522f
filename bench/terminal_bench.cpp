// What the player costs at the chooser's prompt on a terminal: the CPU time of 5 s of waiting
// (the goal is none: waits block, they never spin) and the bytes sent to the terminal for one
// character typed in the field (the goal: the changed cells and the cursor, not a repaint).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "terminal/pty_terminal.hpp"

namespace ql {
namespace {

constexpr int kStartMs = 20000;  // generous: the player starts slowly on a loaded machine

// The player under a pseudo-terminal, its first frame shown; null when it never got there.
std::unique_ptr<PtyTerminal> StartAtPrompt() {
  auto player = std::make_unique<PtyTerminal>(std::vector<std::string>{QL_QLPLAY_PATH},
                                              PtyTerminal::Options{});
  if (!player->WaitForText("Enter name of TEST file.", kStartMs))
    return nullptr;
  player->Pump(500, 300);
  return player;
}

void IdleCpuAtPrompt(benchmark::State& state) {
  const std::unique_ptr<PtyTerminal> player = StartAtPrompt();
  if (!player) {
    state.SkipWithError("the player did not show its prompt");
    return;
  }
  double cpuMs = 0;
  for (auto _ : state) {
    const double before = player->ChildCpuMs();
    player->Pump(5000);
    cpuMs = player->ChildCpuMs() - before;
  }
  state.counters["cpu_ms_per_5s_idle"] = cpuMs;
}
BENCHMARK(IdleCpuAtPrompt)->Iterations(1)->Unit(benchmark::kSecond);

void BytesPerTypedCharacter(benchmark::State& state) {
  const std::unique_ptr<PtyTerminal> player = StartAtPrompt();
  if (!player) {
    state.SkipWithError("the player did not show its prompt");
    return;
  }
  std::size_t bytes = 0;
  std::size_t typed = 0;
  for (auto _ : state) {
    const std::size_t before = player->BytesReceived();
    player->Send(std::string(1, static_cast<char>('a' + typed % 8)));
    player->Pump(1000, 100);
    bytes += player->BytesReceived() - before;
    ++typed;
  }
  state.counters["bytes_per_character"] = static_cast<double>(bytes) / static_cast<double>(typed);
  state.counters["full_repaint_bytes_at_least"] = 80 * 25;
}
BENCHMARK(BytesPerTypedCharacter)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ql

BENCHMARK_MAIN();

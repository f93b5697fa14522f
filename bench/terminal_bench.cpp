// What the terminal backend costs at the chooser's prompt: the CPU time of 5 s of waiting
// (the goal is none: waits block, they never spin) and the bytes sent to the terminal for one
// character typed in the field (the goal: the changed cells and the cursor, not a repaint).
// Runs the player when it shows the chooser, else the terminal backend's probe program.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/pty_terminal.hpp"

namespace ql {
namespace {

struct Subject {
  std::unique_ptr<PtyTerminal> term;
  std::string name;
};

Subject StartAtPrompt() {
  auto player = std::make_unique<PtyTerminal>(std::vector<std::string>{QL_QLPLAY_PATH},
                                              PtyTerminal::Options{});
  if (player->WaitForText("CHOOSE  A  TEST  FILE", 3000)) {
    player->Pump(500, 300);
    return {std::move(player), "qlplay"};
  }
  auto probe = std::make_unique<PtyTerminal>(std::vector<std::string>{QL_PROBE_PATH},
                                             PtyTerminal::Options{});
  probe->WaitForText("PROBE SCREEN", 3000);
  probe->Pump(500, 300);
  return {std::move(probe), "probe"};
}

void IdleCpuAtPrompt(benchmark::State& state) {
  Subject subject = StartAtPrompt();
  double cpuMs = 0;
  for (auto _ : state) {
    const double before = subject.term->ChildCpuMs();
    subject.term->Pump(5000);
    cpuMs = subject.term->ChildCpuMs() - before;
  }
  state.counters["cpu_ms_per_5s_idle"] = cpuMs;
  state.SetLabel(subject.name);
}
BENCHMARK(IdleCpuAtPrompt)->Iterations(1)->Unit(benchmark::kSecond);

void BytesPerTypedCharacter(benchmark::State& state) {
  Subject subject = StartAtPrompt();
  std::size_t bytes = 0;
  std::size_t typed = 0;
  for (auto _ : state) {
    const std::size_t before = subject.term->BytesReceived();
    subject.term->Send(std::string(1, static_cast<char>('a' + typed % 8)));
    subject.term->Pump(1000, 100);
    bytes += subject.term->BytesReceived() - before;
    ++typed;
  }
  state.counters["bytes_per_character"] = static_cast<double>(bytes) / static_cast<double>(typed);
  state.counters["full_repaint_bytes_at_least"] = 80 * 25;
  state.SetLabel(subject.name);
}
BENCHMARK(BytesPerTypedCharacter)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ql

BENCHMARK_MAIN();

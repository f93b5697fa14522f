// quorlin build of a 250-question source, the largest test a file holds: the source reader,
// the checks and the writer in memory, and the whole command with its file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "authoring/test_compiler.hpp"
#include "imports/aiken_import.hpp"
#include "quorlin/quorlin_commands.hpp"

namespace {

std::string LargestSource() {
  std::string source =
      "title = \"Two hundred and fifty questions\"\ncreated = 2026-01-05T09:30:00\n";
  source += "info_text = \"\"\"\nRead every question with care.\n\"\"\"\n";
  for (int q = 1; q <= 250; ++q) {
    const std::string n = std::to_string(q);
    source += "\n[[questions]]\ntext = \"\"\"\nQuestion " + n + ": which of these numbers is " + n +
              " written in words?\n\n";
    for (char c = 'A'; c <= 'D'; ++c) {
      source += std::string("    ") + c + ". the number " + n + " with answer " + c + " of four\n";
    }
    source += "\"\"\"\nchoices = 4\nanswer = \"C\"\n";
    source += "explanation = \"\"\"\nThe answer is C, as question " + n +
              " says; é, ½ and ° count too.\n\"\"\"\n";
  }
  return source;
}

void BM_CompileLargestSource(benchmark::State& state) {
  const std::string source = LargestSource();
  ql::Diagnostics check;
  if (!ql::CompileTestSource(source, "BIG.toml", {}, check)) {
    state.SkipWithError(check.Format("BIG.toml").c_str());
    return;
  }
  for (auto _ : state) {
    ql::Diagnostics findings;
    auto bytes = ql::CompileTestSource(source, "BIG.toml", {}, findings);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_CompileLargestSource)->Unit(benchmark::kMillisecond);

void BM_BuildCommand(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "quorlin_bench";
  fs::create_directories(dir);
  const fs::path source = dir / "BIG.toml";
  {
    std::ofstream out(source, std::ios::binary);
    out << LargestSource();
  }
  std::ostringstream out, err;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ql::BuildCommand(source, dir / "BIG.QLT", {out, err}));
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_BuildCommand)->Unit(benchmark::kMillisecond);

}  // namespace

// import-aiken of a bank whose question is one line of state.range(0) bytes, within the
// longest question a bank may hold: wrapping it into screen lines costs its length, so 60 KB
// takes twice what 30 KB does.
void BM_ImportAikenLongLine(benchmark::State& state) {
  std::string line;
  for (int w = 0; line.size() < static_cast<std::size_t>(state.range(0)); ++w)
    line += "w\u00E9rd" + std::to_string(w) + " ";
  const std::string bank = line + "\nA. yes\nB. no\nANSWER: A\n";
  for (auto _ : state) {
    ql::Diagnostics findings;
    benchmark::DoNotOptimize(ql::ImportAiken(bank, "LONG", findings));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bank.size()));
}
BENCHMARK(BM_ImportAikenLongLine)->Arg(30 << 10)->Arg(60 << 10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

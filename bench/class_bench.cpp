// A whole class on one server: 200 players at once, each the real qlplay in a pseudo-terminal
// of its own, half saving into one fixed results file and half into files made from their
// names in the same directory, all at the same moment. Every record must arrive whole and none
// be lost; the players' memory and CPU, added up, are the figures (docs/performance.md).
#include <benchmark/benchmark.h>

#include <map>
#include <sstream>
#include <string>

#include "gradebook/results_export.hpp"
#include "gradebook/results_files.hpp"
#include "support/class_of_players.hpp"
#include "support/scratch_dir.hpp"

namespace ql {
namespace {

namespace ts = testing_support;

void ClassSavingAtOnce(benchmark::State& state) {
  const int players = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const ts::TempDirectory dir("ql_class_bench");
    ts::WriteFile("FIXED.QLT", WriteTestFile(ts::ClassTest("CLASS")));
    ts::WriteFile("NAMED.QLT", WriteTestFile(ts::ClassTest("")));
    const ts::ClassFigures figures =
        ts::PlayClass(QL_QLPLAY_PATH, {"FIXED", "NAMED"}, ts::ClassNames(players), 600000);

    // Read back as a teacher would: every record whole, one per player.
    std::ostringstream err;
    const ResultsFileList files = ListResultsFiles({"."}, err);
    int records = 0;
    const int status = ReadResultsFiles(files.files, err, [&](const ResultsRow& row) {
      records += row.attempted == 2 && row.percentage == 50 ? 1 : 0;
      return true;
    });
    if (figures.finished != players || records != players || status != 0) {
      state.SkipWithError(("finished " + std::to_string(figures.finished) + ", records " +
                           std::to_string(records) + " of " + std::to_string(players) + ": " +
                           err.str())
                              .c_str());
      return;
    }
    state.counters["players"] = players;
    state.counters["records_whole"] = records;
    state.counters["results_files"] = static_cast<double>(files.files.size());
    state.counters["peak_rss_total_MiB"] = static_cast<double>(figures.peakResidentKb) / 1024;
    state.counters["peak_rss_per_player_KiB"] =
        static_cast<double>(figures.peakResidentKb) / players;
    state.counters["pss_total_MiB"] = static_cast<double>(figures.proportionalKb) / 1024;
    state.counters["cpu_total_ms"] = figures.cpuMs;
    state.counters["cpu_per_player_ms"] = figures.cpuMs / players;
    state.counters["wall_ms"] = figures.wallMs;
    state.counters["saving_ms"] = figures.savingMs;
  }
}
BENCHMARK(ClassSavingAtOnce)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace ql

BENCHMARK_MAIN();

// The directory browser on a directory of 100 000 test files: the time to its first frame (read,
// sort by name, draw), against `ls -l` listing the same directory on the same machine.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "input/browser.hpp"
#include "platform/headless.hpp"
#include "support/temp_directory.hpp"

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 100000;

// Made once for the whole run, the current directory from then on, and removed at its end.
class BigDirectory {
 public:
  BigDirectory() {
    for (int i = 0; i < kFiles; ++i)
      std::ofstream("T" + std::to_string(i * 7919 % kFiles) + ".QLT") << i;
  }
  const fs::path& path() const { return dir_.path(); }

 private:
  ql::testing_support::TempDirectory dir_{"ql_browser_bench"};
};

const BigDirectory& Directory() {
  static const BigDirectory directory;
  return directory;
}

void BM_BrowserFirstFrame(benchmark::State& state) {
  Directory();  // the current directory from its making on
  ql::BrowserSettings settings = ql::DefaultBrowserSettings(true);
  settings.initialSort = 2;  // as the chooser browses: by name, files only
  settings.allowNavigation = false;
  for (auto _ : state) {
    ql::VirtualClock clock;
    ql::HeadlessDisplay display(clock);
    ql::RecordingSpeaker speaker(clock);
    ql::Toolkit tk(display, clock, speaker);
    // The script is empty: the browser shows its first frame and stops at the first key read.
    try {
      ql::BrowseDirectory(tk, settings, "*.QLT");
    } catch (const ql::ScriptExhausted&) {
    }
    benchmark::DoNotOptimize(display.LastFrame());
  }
  state.counters["entries"] = kFiles;
}
BENCHMARK(BM_BrowserFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LsLongListing(benchmark::State& state) {
  const std::string command = "ls -l '" + Directory().path().string() + "' > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0)
      state.SkipWithError("ls -l failed");
  }
  state.counters["entries"] = kFiles;
}
BENCHMARK(BM_LsLongListing)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

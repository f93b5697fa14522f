// The directory browser on a directory of 100 000 test files: the time to its first frame (read,
// sort by name, draw), against `ls -l` listing the same directory on the same machine.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "input/browser.hpp"
#include "platform/headless.hpp"

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 100000;

// Made once for the whole run and removed at its end.
class BigDirectory {
 public:
  BigDirectory() {
    path_ =
        fs::temp_directory_path() / ("ql_browser_bench_" + std::to_string(std::random_device{}()));
    fs::create_directory(path_);
    for (int i = 0; i < kFiles; ++i)
      std::ofstream(path_ / ("T" + std::to_string(i * 7919 % kFiles) + ".QLT")) << i;
  }
  ~BigDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const BigDirectory& Directory() {
  static const BigDirectory directory;
  return directory;
}

void BM_BrowserFirstFrame(benchmark::State& state) {
  const fs::path previous = fs::current_path();
  fs::current_path(Directory().path());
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
  fs::current_path(previous);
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

// The swapping executor against the plain file it is measured by: the run-time stores of 1, 8
// and 64 MB written out, their memory given back and mapped again, and read back in, beside
// writing and reading the same bytes with one plain write and read on the same file system.
// The goal is at most 1.2 times the plain file's time.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/expanded_memory.hpp"
#include "host/image_swapper.hpp"
#include "host/store_arena.hpp"
#include "platform/directory_keeper.hpp"
#include "platform/process_launcher.hpp"

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// A child that is gone at once: only the swap itself is timed.
class NoChild final : public ql::ProcessLauncher {
 public:
  int Run(const std::string&, const std::vector<std::string>&) override { return 0; }
};

std::string ScratchName(const char* what) {
  std::random_device random;
  return ql::TemporaryDirectory() + "/qlbench-" + what + "-" + std::to_string(random());
}

void Fill(std::byte* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::byte>(i * 31 + (i >> 12));
}

void BM_SwapOutAndIn(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0)) * kMiB;
  ql::StoreArena arena(size + kMiB);
  ql::ExpandedMemory noEms(0);
  NoChild child;
  ql::ImageSwapper executor(arena, noEms, child);
  Fill(static_cast<std::byte*>(arena.allocate(size, 64)), size);
  const std::string path = ScratchName("swap");
  for (auto _ : state) {
    if (!executor.SwapPrepare(path)) {
      state.SkipWithError("no swap space");
      break;
    }
    benchmark::DoNotOptimize(executor.SwapRun("/bin/true", {}));
    executor.SwapRelease();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size * 2));
}

void BM_PlainWriteAndRead(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0)) * kMiB;
  std::vector<std::byte> bytes(size);
  Fill(bytes.data(), size);
  const std::string path = ScratchName("plain");
  for (auto _ : state) {
    {
      // Unbuffered: a large write or read goes to the system in one call.
      std::fstream file;
      file.rdbuf()->pubsetbuf(nullptr, 0);
      file.open(path, std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary);
      file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
      file.seekg(0);
      file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
      benchmark::DoNotOptimize(bytes.data());
    }
    std::filesystem::remove(path);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size * 2));
}

BENCHMARK(BM_SwapOutAndIn)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteAndRead)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

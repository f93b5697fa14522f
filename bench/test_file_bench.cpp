// The test file on the player's side: decompressing the largest block the packed buffer
// holds, and loading the largest test (250 questions, 30 help topics, every section).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "authoring/compress.hpp"
#include "authoring/test_writer.hpp"
#include "core/decompress.hpp"
#include "core/run_context.hpp"
#include "core/test_file.hpp"
#include "platform/headless.hpp"
#include "platform/toolkit.hpp"

namespace {

// A line of ordinary question text, with a few characters outside any nibble table.
std::string TextLine(int n) {
  std::string line = "Question line " + std::to_string(n) +
                     ": which of the rivers below flows through \x82"
                     "cole and M\x81nchen?";
  line.resize(81, '.');
  return line;
}

ql::BlockLines TextBlock(int lines, int seed) {
  ql::BlockLines block;
  for (int k = 0; k < lines; ++k)
    block.push_back(TextLine(seed + k));
  return block;
}

ql::TestImage LargestTest() {
  ql::TestImage image;
  image.title = "Two hundred and fifty questions";
  image.options = 0xFFFF;
  image.infoText = TextBlock(25, 0);
  image.customTexts = {"02 Stop", "06 Reponse", "46 Bravo!"};
  image.hasThresholds = true;
  image.thresholds = {"10", "20", "30", "40", "50", "60", "70", "80", "90", "95"};
  image.hasBandCommands = true;
  image.bandCommands = {"00 #ZECHO low", "10 #ZECHO high"};
  for (int n = 1; n <= ql::kMaxQuestions; ++n) {
    ql::QuestionImage q;
    q.text = TextBlock(12, n);
    q.choiceCount = 4;
    q.correctAnswer = static_cast<std::uint8_t>(n % 4 + 1);
    q.explanation = TextBlock(3, n);
    image.questions.push_back(q);
  }
  for (int k = 1; k <= ql::kMaxHelpTopics; ++k)
    image.helpTopics.push_back({"Topic " + std::to_string(k), TextBlock(10, k)});
  return image;
}

// The largest block both ways: the vector steps that Decompress takes where the processor has
// them, and the portable decoder that other machines get.
void BM_Decompress5000ByteBlock(benchmark::State& state, ql::DecodePath path) {
  const ql::TestImage image = LargestTest();
  const ql::NibbleTable table = ql::ChooseNibbleTable(image);
  std::string packed;
  for (int seed = 0; packed.size() < ql::kMaxBlockBytes; seed += 25)
    packed += ql::CompressBlock(TextBlock(25, seed), table);
  packed.resize(ql::kMaxBlockBytes);
  const std::span data(reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size());
  ql::TextLinesBuffer lines{};
  std::uint16_t count = 0;
  for (auto _ : state) {
    lines.fill(0);
    ql::DecompressWith(lines, count, data, table, path);
    benchmark::DoNotOptimize(lines.data());
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(data.size()));
}
BENCHMARK_CAPTURE(BM_Decompress5000ByteBlock, vector, ql::DecodePath::Vector);
BENCHMARK_CAPTURE(BM_Decompress5000ByteBlock, portable, ql::DecodePath::Portable);

// The test file written once into a scratch directory, which is the current directory while
// the benchmark runs.
class ScratchTest {
 public:
  ScratchTest()
      : old_(std::filesystem::current_path()),
        dir_(std::filesystem::temp_directory_path() / "ql_bench_test_file") {
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    std::ofstream("LARGEST.QLT", std::ios::binary) << ql::WriteTestFile(LargestTest());
  }
  ~ScratchTest() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::filesystem::path old_;
  std::filesystem::path dir_;
};

void BM_LoadTest250Questions(benchmark::State& state) {
  ScratchTest scratch;
  ql::VirtualClock clock;
  ql::HeadlessDisplay display(clock);
  ql::RecordingSpeaker speaker(clock);
  ql::Toolkit tk(display, clock, speaker);
  ql::RunContext ctx(tk);
  for (auto _ : state) {
    ql::LoadTest(ctx, "LARGEST");
    benchmark::DoNotOptimize(ctx.test.TotalQuestions);
    ql::CloseTest(ctx.test);
  }
}
BENCHMARK(BM_LoadTest250Questions);

void BM_WriteTestFile250Questions(benchmark::State& state) {
  const ql::TestImage image = LargestTest();
  std::size_t size = 0;
  for (auto _ : state) {
    const std::string file = ql::WriteTestFile(image);
    size = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_WriteTestFile250Questions);

}  // namespace

BENCHMARK_MAIN();

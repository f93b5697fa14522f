// The test file loader and the decompressor on arbitrary bytes: loading, then reading every
// block the player could show, must end normally or in a run-time error, never outside a
// store. The authoring reader must take whatever the player takes, and the writer must give
// back a file that reads as the same image.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "authoring/test_reader.hpp"
#include "authoring/test_writer.hpp"
#include "core/decompress.hpp"
#include "core/run_context.hpp"
#include "core/test_file.hpp"
#include "errors/run_time_error.hpp"
#include "platform/headless.hpp"
#include "platform/toolkit.hpp"

namespace {

void ReadEveryBlock(ql::LoadedTest& test) {
  const ql::TestHeader& h = test.header;
  for (const ql::TextBlockRef& ref :
       {h.infoText, h.startCommands, h.detailLabels, h.utilitiesMenu, h.customTexts,
        h.resultsTrailer, h.bandCommands, h.thresholds}) {
    ql::ReadTextBlock(test, ref);
    (void)test.TextLinesCopy();
  }
  for (int n = 1; n <= test.TotalQuestions; ++n) {
    const ql::QuestionRecord q = test.Question(n);
    ql::ReadTextBlock(test, q.text);
    if (q.hasMore != 0)
      ql::ReadTextBlock(test, q.more);
    if (q.hasExplanation != 0)
      ql::ReadTextBlock(test, q.explanation);
  }
  for (int k = 1; k <= test.HelpTopicCount; ++k)
    ql::ReadTextBlock(test, test.HelpTopic(k).text);
}

void FuzzPlayer(std::string_view bytes) {
  std::ofstream("FUZZ.QLT", std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ql::VirtualClock clock;
  ql::HeadlessDisplay display(clock);
  ql::RecordingSpeaker speaker(clock);
  ql::Toolkit tk(display, clock, speaker);
  ql::RunContext ctx(tk);
  try {
    ql::LoadTest(ctx, "FUZZ");
    ReadEveryBlock(ctx.test);
  } catch (const ql::RunTimeError&) {
  }
  ql::CloseTest(ctx.test);
}

void FuzzAuthoringReader(std::string_view bytes) {
  ql::TestImage image;
  try {
    image = ql::ReadTestImage(bytes);
  } catch (const ql::TestReadError&) {
    return;
  }
  // Whatever reads as an image is within the writer's limits and survives a round trip.
  if (ql::ReadTestImage(ql::WriteTestFile(image)) != image)
    std::abort();
}

}  // namespace

// The loader opens its file in the current directory: a scratch directory of its own,
// removed at exit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every run rewrites the file: keep it in memory where the host offers that.
  const std::filesystem::path shm = "/dev/shm";
  static const std::filesystem::path dir =
      (std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path()) /
      ("ql_fuzz_loader_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  std::atexit([] {
    std::error_code ec;
    std::filesystem::current_path(dir.parent_path(), ec);
    std::filesystem::remove_all(dir, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  FuzzPlayer(bytes);
  FuzzAuthoringReader(bytes);

  // The decompressor alone, with the first 15 bytes as its table.
  ql::NibbleTable table{};
  for (std::size_t i = 0; i < table.size() && i < size; ++i)
    table[i] = data[i];
  ql::TextLinesBuffer lines{};
  std::uint16_t count = 0;
  ql::Decompress(lines, count, std::span(data, size), table);
  if (count > ql::kMaxLines)
    std::abort();
  return 0;
}

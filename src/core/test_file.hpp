#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/decompress.hpp"
#include "core/run_stores.hpp"
#include "core/screen_texts.hpp"
#include "core/test_records.hpp"
#include "platform/file_reader.hpp"

namespace ql {

struct RunContext;

// The grade thresholds of the test's thresholds block, in line order. The table holds ten;
// the lines of a longer block past the tenth are not read.
inline constexpr int kMaxThresholds = 10;
struct GradeThresholds {
  std::array<std::uint8_t, kMaxThresholds> values{};
  int count = 0;
  std::span<const std::uint8_t> Used() const {
    return {values.data(), static_cast<std::size_t>(count)};
  }
};

// The command line of each grade band 0 to 10; empty unless the bandCommands block names it.
inline constexpr std::size_t kBandCommandLength = 60;
using BandCommands = std::array<std::string, kBandCount>;

// Run flags derived from the options word when the test is loaded; the stages read these
// rather than the bits.
struct RunFlags {
  bool takeAll = false;
  bool sequential = false;
  bool RecordResults = false;  // SaveResults or PrintResults: details asked, quit confirmed
  bool retake = false;
  bool showAnswer = false;
  bool sounds = false;
  char labelBase = kDigitLabelBase;  // code before the first answer label
};

// The stores of a run, allocated zero-filled by LoadTest and released by CloseTest. The order
// list, the fifth store, is the run context's `order`, cleared by LoadTest.
struct TestStores {
  std::array<std::uint8_t, kMaxBlockBytes> packedBuffer{};
  TextLinesBuffer textLines{};
  std::array<QuestionRecord, kMaxQuestions> questions{};
  // Only with HelpTopics.
  StorePtr<std::array<HelpTopicRecord, kMaxHelpTopics>> helpTopics;
};

// The test of a run: the open file, its header and everything the loader derived from it.
// The header and the tables stay after CloseTest (the end command is run from the header
// afterwards); the file and the stores do not.
struct LoadedTest {
  std::optional<FileReader> file;
  TestHeader header;
  StorePtr<TestStores> stores;
  // Where the stores are allocated: the player's arena, which a swapped run writes out and
  // gives back while its child runs; the ordinary heap unless one is set.
  std::pmr::memory_resource* storeMemory = std::pmr::new_delete_resource();

  // The lines of the block read last: TextLine(k) for k from 1 to LineCount.
  std::uint16_t LineCount = 0;

  RunFlags flags;
  // The questions held: questionCount, at most the 250 the store holds.
  int TotalQuestions = 0;
  // The help topics held: helpCount with HelpTopics, at most 30; else 0.
  int HelpTopicCount = 0;
  GradeThresholds thresholds;
  BandCommands bandCommands;
  ScreenTexts texts;
  AnswerLabels answerLabels;
  ButtonBar buttonBar;

  bool IsOpen() const { return stores != nullptr; }
  // Question n (1 to TotalQuestions) and help topic k (1 to HelpTopicCount). Any other
  // number gives an empty record (no text, no choices, correct answer 0), as the zero-filled
  // store holds past the test's records, so an order entry that names no question never
  // reaches outside the store.
  const QuestionRecord& Question(int n) const;
  const HelpTopicRecord& HelpTopic(int k) const;
  // The correct answer of question n; 0 for a number that is not a question of the test.
  int CorrectAnswer(int n) const;

  // Line k of the block read last (empty outside 1 to LineCount), and all of them copied.
  std::string_view TextLine(int k) const;
  std::vector<std::string> TextLinesCopy() const;
};

// Opens the test of the name for reading: the directory and extension are dropped and the
// base name + ".QLT" is opened in the current directory. The name is in the host's own bytes.
// Failures are run-time errors.
FileReader OpenTestFile(HostName name);

// Prepares the run: clears the screen, reads the header, allocates the stores, fills the
// screen texts (with the test's replacements), thresholds and band commands, the answer
// labels and button bar, the run flags, the help topics and the question records; clears
// QuitRequested, RunningNumber and the order list. A record or block that ends past the end
// of the file is run-time error 100; counts beyond the tables use what the tables hold.
void LoadTest(RunContext& ctx, std::string_view name);
void LoadTest(RunContext& ctx, HostName name);

// Reads a block into the packed buffer and decompresses it into the text lines, replacing
// their content. A block longer than the 5000-byte buffer is read and decoded up to the
// buffer's end.
void ReadTextBlock(LoadedTest& test, std::int32_t position, std::uint16_t length);
inline void ReadTextBlock(LoadedTest& test, const TextBlockRef& block) {
  ReadTextBlock(test, block.position, block.length);
}

// Releases the stores and closes the file; harmless when nothing is loaded.
void CloseTest(LoadedTest& test);

// The pure parts of loading, on the lines of a block.
GradeThresholds ParseThresholds(const TextLinesBuffer& lines, int lineCount);
BandCommands ParseBandCommands(const TextLinesBuffer& lines, int lineCount);
RunFlags DeriveRunFlags(std::uint16_t options);

}  // namespace ql

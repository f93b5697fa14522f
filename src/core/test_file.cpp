/*
 * Loads a test file into the run's stores and derives from it the tables, flags and screen parts
 * that the run reads. LoadTest drives the work: it closes the previous test, reads the header,
 * allocates the stores, then reads the optional blocks, help topics and question records that the
 * header points to. The text blocks share one packed buffer and one set of text lines, so each
 * block is parsed into its own table before the next is read. The accessors check the stores and
 * the counts, and so can still be called after CloseTest.
 */
#include "core/test_file.hpp"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "core/run_context.hpp"
#include "errors/run_time_error.hpp"
#include "platform/host_names.hpp"
#include "platform/strings.hpp"

namespace ql {
namespace {

// Positions are longs in the file; DOS takes them as unsigned offsets, so a negative one lies
// far past the end and any read there comes up short.
void SeekTo(FileReader& file, std::int32_t position) {
  file.Seek(static_cast<std::uint32_t>(position));
}

// Reports a full memory resource as the run-time error for heap overflow, so callers meet the same
// kind of error as for a failed read.
template <class T>
StorePtr<T> AllocateStore(std::pmr::memory_resource* memory) {
  try {
    return MakeStore<T>(memory);
  } catch (const std::bad_alloc&) {
    throw RunTimeError(kHeapOverflowError);
  }
}

// The whole number in the first `width` columns of a line, trailing blanks dropped.
std::optional<long long> LeadingNumber(std::string_view line, std::size_t width) {
  return ParseInteger(StripTrailing(line.substr(0, width)));
}

// Reads count records of Size bytes (at most what the store holds) from position in one exact
// read, and decodes each.
template <std::size_t Size, std::size_t Capacity, class Decode, class Record>
void ReadRecords(FileReader& file, std::int32_t position, int count, const Decode& decode,
                 std::array<Record, Capacity>& store) {
  // The negative count is raised to 0 before the cast, which would otherwise make it huge. A count
  // of 300 for a store of 250 reads 250 records.
  const std::size_t held = std::min(static_cast<std::size_t>(std::max(count, 0)), Capacity);
  // With no records the position is never used, so it may hold anything.
  if (held == 0)
    return;
  // Sized for a full store, 22 * 250 = 5500 bytes for questions, and left unfilled because only
  // the part just read is decoded.
  std::array<std::uint8_t, Size * Capacity> bytes;
  const std::span<std::uint8_t> used(bytes.data(), Size * held);
  SeekTo(file, position);
  // A short read ends here, before any record is stored.
  file.ReadExact(used);
  for (std::size_t i = 0; i < held; ++i)
    store[i] = decode(used.subspan(Size * i).template first<Size>());
}

void ReadHelpTopics(LoadedTest& test) {
  TestStores& stores = *test.stores;
  // Comes from the same memory as the stores that own it. Destroying TestStores releases this
  // table first and the block around it afterwards.
  stores.helpTopics = AllocateStore<std::array<HelpTopicRecord, kMaxHelpTopics>>(test.storeMemory);
  test.HelpTopicCount = std::min<int>(test.header.helpCount, kMaxHelpTopics);
  ReadRecords<kHelpTopicRecordSize>(*test.file, test.header.helpPos, test.HelpTopicCount,
                                    DecodeHelpTopicRecord, *stores.helpTopics);
}

// Needs the stores allocated and TotalQuestions already set, since that is the count it reads.
void ReadQuestionRecords(LoadedTest& test) {
  ReadRecords<kQuestionRecordSize>(*test.file, test.header.questionsPos, test.TotalQuestions,
                                   DecodeQuestionRecord, test.stores->questions);
}

}  // namespace

// The reference points into the stores and is dead once CloseTest releases them; the empty record
// is static and lasts.
const QuestionRecord& LoadedTest::Question(int n) const {
  static const QuestionRecord kEmpty{};
  if (!stores || n < 1 || n > TotalQuestions)
    return kEmpty;
  return stores->questions[static_cast<std::size_t>(n - 1)];
}

const HelpTopicRecord& LoadedTest::HelpTopic(int k) const {
  static const HelpTopicRecord kEmpty{};
  // The topic table stays null for a test without HelpTopics, so it is checked apart from the
  // stores.
  if (!stores || !stores->helpTopics || k < 1 || k > HelpTopicCount)
    return kEmpty;
  return (*stores->helpTopics)[static_cast<std::size_t>(k - 1)];
}

int LoadedTest::CorrectAnswer(int n) const {
  return Question(n).correctAnswer;
}

std::string_view LoadedTest::TextLine(int k) const {
  if (!stores || k < 1 || k > LineCount)
    return {};
  // The qualifier is needed because the member of the same name hides the free function.
  return ql::TextLine(stores->textLines, k);
}

// Owned copies, which outlive the next ReadTextBlock; the views from TextLine look into the buffer
// that it overwrites.
std::vector<std::string> LoadedTest::TextLinesCopy() const {
  std::vector<std::string> lines;
  for (int k = 1; k <= LineCount; ++k)
    lines.emplace_back(TextLine(k));
  return lines;
}

FileReader OpenTestFile(HostName name) {
  return FileReader(HostName{SplitPath(name.bytes).base + ".QLT"});
}

void ReadTextBlock(LoadedTest& test, std::int32_t position, std::uint16_t length) {
  if (!test.IsOpen() || !test.file)
    throw std::logic_error("ReadTextBlock before LoadTest");
  TestStores& stores = *test.stores;
  const std::span<std::uint8_t> packed(stores.packedBuffer.data(),
                                       std::min<std::size_t>(length, kMaxBlockBytes));
  SeekTo(*test.file, position);
  test.file->ReadExact(packed);
  // Cleared only after the read succeeded, so that no rest of a longer earlier line remains behind
  // a shorter new one.
  stores.textLines.fill(0);
  Decompress(stores.textLines, test.LineCount, packed, test.header.nibbleTable);
}

GradeThresholds ParseThresholds(const TextLinesBuffer& lines, int lineCount) {
  GradeThresholds thresholds;
  thresholds.count = std::clamp(lineCount, 0, kMaxThresholds);
  for (int k = 1; k <= thresholds.count; ++k) {
    // A line without a number keeps its place with the value 0, so later thresholds do not move
    // up. Three columns can hold more than a byte: 300 is stored as 300 - 256 = 44.
    if (const auto number = LeadingNumber(ql::TextLine(lines, k), 3))
      thresholds.values[static_cast<std::size_t>(k - 1)] =
          static_cast<std::uint8_t>(*number & 0xFF);
  }
  return thresholds;
}

BandCommands ParseBandCommands(const TextLinesBuffer& lines, int lineCount) {
  BandCommands commands;
  for (int k = 1; k <= lineCount && k <= kMaxLines; ++k) {
    const std::string_view line = ql::TextLine(lines, k);
    const auto band = LeadingNumber(line, 2);
    // Bands run from 0 to 10, so a line numbered 11 is skipped. When two lines name the same band,
    // the later one stands.
    if (!band || *band < 0 || *band >= kBandCount)
      continue;
    commands[static_cast<std::size_t>(*band)] =
        std::string(SectionText(line).substr(0, kBandCommandLength));
  }
  return commands;
}

RunFlags DeriveRunFlags(std::uint16_t options) {
  RunFlags flags;
  flags.takeAll = IsBitSet(options, TestOption::AllQuestions);
  flags.sequential = IsBitSet(options, TestOption::SequentialOrder);
  flags.RecordResults =
      IsBitSet(options, TestOption::SaveResults) || IsBitSet(options, TestOption::PrintResults);
  flags.retake = IsBitSet(options, TestOption::RetakeAllowed);
  flags.showAnswer = IsBitSet(options, TestOption::ShowCorrectAnswer);
  flags.sounds = IsBitSet(options, TestOption::SoundEffects);
  flags.labelBase =
      IsBitSet(options, TestOption::LetterLabels) ? kLetterLabelBase : kDigitLabelBase;
  return flags;
}

void LoadTest(RunContext& ctx, std::string_view name) {
  LoadTest(ctx, HostName{Cp437NameToHost(name)});
}

void LoadTest(RunContext& ctx, HostName name) {
  Toolkit& tk = ctx.toolkit;
  // Keeps the foreground, the low four bits of the attribute, and sets the background to 0:
  // attribute 0x1E leaves foreground 14.
  tk.SetTextColours(tk.TextAttr() & 0x0F, 0);
  tk.ClearScreen();
  tk.CursorOff();

  LoadedTest& test = ctx.test;
  CloseTest(test);
  std::pmr::memory_resource* const memory = test.storeMemory;  // the player's, kept
  // Resets every table and flag, so a test without thresholds, say, does not inherit those of the
  // test before. It would also reset storeMemory to the ordinary heap, hence the saved pointer.
  test = LoadedTest{};
  test.storeMemory = memory;
  test.file.emplace(OpenTestFile(name));
  HeaderBytes headerBytes;
  test.file->Seek(0);
  test.file->ReadExact(headerBytes);
  test.header = DecodeTestHeader(headerBytes);
  const std::uint16_t options = test.header.options;

  // Has to precede the first ReadTextBlock, which throws std::logic_error without stores.
  test.stores = AllocateStore<TestStores>(test.storeMemory);
  ctx.order.Clear();

  SetDefaultTexts(test.texts);
  if (IsBitSet(options, TestOption::CustomTexts)) {
    ReadTextBlock(test, test.header.customTexts);
    ApplyCustomTexts(test.texts, test.stores->textLines, test.LineCount);
  }
  if (test.header.hasThresholds == 1) {
    ReadTextBlock(test, test.header.thresholds);
    test.thresholds = ParseThresholds(test.stores->textLines, test.LineCount);
  }
  if (test.header.hasBandCommands == 1) {
    ReadTextBlock(test, test.header.bandCommands);
    test.bandCommands = ParseBandCommands(test.stores->textLines, test.LineCount);
  }

  test.flags = DeriveRunFlags(options);
  // Labels and buttons copy their texts, so they are built after the replacements, and the labels
  // also after the flags that give labelBase.
  test.answerLabels = BuildAnswerLabels(test.texts, test.flags.labelBase);
  test.buttonBar = BuildButtonBar(test.texts, options);

  if (IsBitSet(options, TestOption::HelpTopics))
    ReadHelpTopics(test);

  test.TotalQuestions = std::min<int>(test.header.questionCount, kMaxQuestions);
  ctx.RunningNumber = 0;
  ctx.QuitRequested = false;

  ReadQuestionRecords(test);
}

// TotalQuestions and HelpTopicCount keep their values, which is why the accessors test the stores
// as well. LineCount goes to 0, so TextLinesCopy returns an empty list.
void CloseTest(LoadedTest& test) {
  test.stores.reset();
  test.file.reset();
  test.LineCount = 0;
}

}  // namespace ql

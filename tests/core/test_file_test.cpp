/*
 * Writes test images to disk, loads them through LoadTest and compares what arrives in ctx.test
 * with what was written. Loading reads the header and records and builds the derived tables, such
 * as texts, labels, thresholds and band commands; other text blocks stay in the file until
 * ReadTextBlock fetches them into one shared line buffer. Damaged files are made by patching or
 * cutting the bytes of a sound one, which shows where loading stops with an error and where it
 * falls back on its limits. A memory resource that counts shows where the stores come from and
 * that closing gives them back.
 */
#include "core/test_file.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory_resource>
#include <new>
#include <string>
#include <vector>

#include "authoring/test_writer.hpp"
#include "core/little_endian.hpp"
#include "core/run_context.hpp"
#include "errors/run_time_error.hpp"
#include "platform/headless.hpp"
#include "support/error_code.hpp"
#include "support/scratch_dir.hpp"
#include "text_lines_fixture.hpp"

namespace ql {
namespace {

using testing_support::BufferOf;
using testing_support::CodeOf;
using testing_support::ScratchDir;
using testing_support::WriteFile;

// The text has three lines whatever the number of choices, since the loader compares neither with
// the other.
QuestionImage Question(int n, std::uint8_t choices, std::uint8_t correct) {
  QuestionImage q;
  q.text = {"Question " + std::to_string(n), "A. yes", "B. no"};
  q.choiceCount = choices;
  q.correctAnswer = correct;
  return q;
}

// A test that uses every part of the format.
TestImage RichImage() {
  TestImage image;
  image.unusedHeaderBytes = {0x12, 0x34, 0x56, 0x78, 0x9A};
  image.title = "Rivers of Europe";
  // Packed in the DOS way, with seconds in units of two: this is 14:30:20.
  image.createdTime = static_cast<std::uint16_t>(14 << 11 | 30 << 5 | 10);
  // The year counts from 1980 in the upper seven bits, so 44 stands for 2024; month 5 and day 17
  // follow.
  image.createdDate = static_cast<std::uint16_t>((2024 - 1980) << 9 | 5 << 5 | 17);
  image.textColours = {14, 1};
  image.helpColours = {0, 7};
  image.noteColours = {15, 4};
  image.gradeFileName = "GRADE.TXT";
  image.resultsFileName = "RIVERS.QLD";
  image.endCommand = "#ZECHO done";
  image.followUpProgram = "NEXT.EXE";
  image.infoText = {"Welcome to the test.", "", "Good luck!"};
  image.startCommands = {"#PSTART.MUS", "not a command"};
  image.detailLabels = {"Name", "Class"};
  image.utilitiesMenu = {"Calculator", "#ZZQCALC"};
  image.customTexts = {"02 Stop", "06 Reponse"};
  image.resultsTrailer = {"Thank you."};
  image.hasThresholds = true;
  image.thresholds = {"50", "70", "90"};
  image.hasBandCommands = true;
  image.bandCommands = {"00 #ZECHO low", "10 #ZECHO top"};
  // The three questions have 2, 3 and 4 choices. One has a further text, one an explanation and
  // one neither, so each optional block is tested both present and absent. Their texts say
  // Question 2 to Question 4, while the loader numbers them 1 to 3.
  for (std::uint8_t choices : {2, 3, 4}) {
    QuestionImage q = Question(choices, choices, 2);
    if (choices == 3)
      q.more = BlockLines{"More about it."};
    if (choices == 4)
      q.explanation = BlockLines{"Because.", "#ZECHO x"};
    image.questions.push_back(q);
  }
  image.helpTopics = {{"Keys", {"Arrows move", "Enter selects"}}, {"Scoring", {"One each"}}};
  // Thresholds and band commands are absent from this list because the image turns them on with
  // flags of their own.
  for (TestOption option :
       {TestOption::LetterLabels, TestOption::SaveResults, TestOption::HelpTopics,
        TestOption::UtilitiesMenu, TestOption::CustomTexts, TestOption::SequentialOrder})
    image.SetOption(option, true);
  return image;
}

class LoadTestTest : public ::testing::Test {
 protected:
  // The name has the extension, while Load is given the bare name and has to find the file.
  void Write(const TestImage& image, const std::string& name = "RIVERS.QLT") {
    WriteFile(name, WriteTestFile(image));
  }
  void WriteBytes(const std::string& bytes) { WriteFile("RIVERS.QLT", bytes); }
  void Load(const std::string& name = "RIVERS") { LoadTest(ctx, name); }
  // Gives the code of the error that loading ends with, so that a test can compare it directly.
  int LoadError(const std::string& name = "RIVERS") {
    return CodeOf([&] { Load(name); });
  }
  // ReadTextBlock fills the one line buffer of the test, and the next read replaces it, so the
  // lines are handed out as a copy.
  std::vector<std::string> Block(const TextBlockRef& ref) {
    ReadTextBlock(ctx.test, ref);
    return ctx.test.TextLinesCopy();
  }

  // Later members are built from earlier ones: the display and speaker from the clock, the toolkit
  // from those three and the context from the toolkit. Reordering them would use a member before
  // it exists.
  ScratchDir dir{"load_test"};
  VirtualClock clock;
  HeadlessDisplay display{clock};
  RecordingSpeaker speaker{clock};
  Toolkit tk{display, clock, speaker};
  RunContext ctx{tk};
};

// The bytes of a written image with a header field changed.
std::string Patched(std::string bytes, std::size_t offset, std::uint16_t word) {
  // The string comes in by value, so the caller's bytes stay as they were and the changed copy is
  // returned. PutWord changes two bytes.
  std::span<std::uint8_t> span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
  PutWord(span, offset, word);
  return bytes;
}
// The same for a field of four bytes, such as the position of a text block.
std::string PatchedLong(std::string bytes, std::size_t offset, std::int32_t value) {
  std::span<std::uint8_t> span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
  PutLong(span, offset, value);
  return bytes;
}

TEST(OptionBits, BitNIsTheBitOfValueTwoToTheN) {
  // The value 0x8005 is 0x8000 + 4 + 1, which covers both ends of the word as well as a bit inside
  // it.
  constexpr std::uint16_t options = 0x8005;  // bits 0, 2 and 15
  for (int bit = 0; bit < 16; ++bit) {
    const bool set = bit == 0 || bit == 2 || bit == 15;
    EXPECT_EQ(IsBitSet(options, bit), set) << bit;
    EXPECT_EQ(IsBitClear(options, bit), !set) << bit;
  }
  EXPECT_TRUE(IsBitSet(options, TestOption::LetterLabels));
  EXPECT_TRUE(IsBitClear(options, TestOption::SequentialOrder));
  // Bit numbers outside the word are never set.
  EXPECT_FALSE(IsBitSet(0xFFFF, 16));
  EXPECT_TRUE(IsBitClear(0xFFFF, -1));
}

TEST_F(LoadTestTest, RoundTripKeepsEveryHeaderFieldRecordAndBlock) {
  const TestImage image = RichImage();
  Write(image);
  // Directory and extension are dropped; the name is found whatever its case.
  Load("C:\\TESTS\\rivers.qlt");
  const LoadedTest& t = ctx.test;
  ASSERT_TRUE(t.IsOpen());
  EXPECT_EQ(t.header.magic, "\x51\x02\x4C");
  EXPECT_EQ(t.header.unusedBytes, image.unusedHeaderBytes);
  EXPECT_EQ(t.header.options, image.options);
  EXPECT_EQ(t.header.title, image.title);
  EXPECT_EQ(t.header.createdTime, image.createdTime);
  EXPECT_EQ(t.header.createdDate, image.createdDate);
  EXPECT_EQ(t.header.textForeground, 14);
  EXPECT_EQ(t.header.textBackground, 1);
  EXPECT_EQ(t.header.helpBackground, 7);
  EXPECT_EQ(t.header.noteBackground, 4);
  EXPECT_EQ(t.header.gradeFileName, "GRADE.TXT");
  EXPECT_EQ(t.header.resultsFileName, "RIVERS.QLD");
  EXPECT_EQ(t.header.endCommand, "#ZECHO done");
  EXPECT_EQ(t.header.followUpProgram, "NEXT.EXE");

  EXPECT_EQ(Block(t.header.infoText), image.infoText);
  EXPECT_EQ(Block(t.header.startCommands), image.startCommands);
  EXPECT_EQ(Block(t.header.detailLabels), image.detailLabels);
  EXPECT_EQ(Block(t.header.utilitiesMenu), image.utilitiesMenu);
  EXPECT_EQ(Block(t.header.customTexts), image.customTexts);
  EXPECT_EQ(Block(t.header.resultsTrailer), image.resultsTrailer);
  EXPECT_EQ(Block(t.header.thresholds), image.thresholds);
  EXPECT_EQ(Block(t.header.bandCommands), image.bandCommands);

  ASSERT_EQ(t.TotalQuestions, 3);
  // The records are read back one by one, and their blocks through the shared buffer. A block is
  // fetched only where the image has one, and the record's flag must agree on whether it does.
  for (int n = 1; n <= 3; ++n) {
    const QuestionImage& q = image.questions[static_cast<std::size_t>(n - 1)];
    const QuestionRecord r = t.Question(n);
    EXPECT_EQ(r.choiceCount, q.choiceCount);
    EXPECT_EQ(r.correctAnswer, q.correctAnswer);
    EXPECT_EQ(t.CorrectAnswer(n), 2);
    EXPECT_EQ(Block(r.text), q.text);
    EXPECT_EQ(r.hasMore != 0, q.more.has_value());
    EXPECT_EQ(r.hasExplanation != 0, q.explanation.has_value());
    if (q.more) {
      EXPECT_EQ(Block(r.more), *q.more);
    }
    if (q.explanation) {
      EXPECT_EQ(Block(r.explanation), *q.explanation);
    }
  }
  ASSERT_EQ(t.HelpTopicCount, 2);
  EXPECT_EQ(t.HelpTopic(2).title, "Scoring");
  EXPECT_EQ(Block(t.HelpTopic(1).text), image.helpTopics[0].text);
}

TEST_F(LoadTestTest, DerivesTablesAndFlagsAndResetsTheRun) {
  Write(RichImage());
  // Leaves traces of an earlier run in the context, so that the checks below prove a reset and not
  // just fresh values.
  ctx.QuitRequested = true;
  ctx.RunningNumber = 7;
  ctx.order.Entry(1) = {3, 2};
  Load();
  const LoadedTest& t = ctx.test;
  EXPECT_FALSE(ctx.QuitRequested);
  EXPECT_EQ(ctx.RunningNumber, 0);
  EXPECT_EQ(ctx.order.Entry(1), OrderEntry{});

  EXPECT_EQ(t.texts[txtQuit], "Stop");
  EXPECT_EQ(t.answerLabels[0].label, "Reponse A ");
  EXPECT_EQ(t.buttonBar[kQuitButton - 1].caption, "    Stop    ");
  EXPECT_EQ(t.buttonBar[kQuitButton - 1].hotkey, 'S');
  EXPECT_TRUE(t.buttonBar[kHelpButton - 1].visible);
  EXPECT_TRUE(t.buttonBar[kUtilitiesButton - 1].visible);

  EXPECT_TRUE(t.flags.RecordResults);
  EXPECT_TRUE(t.flags.sequential);
  EXPECT_FALSE(t.flags.takeAll);
  EXPECT_FALSE(t.flags.retake);
  // The label base is the character before A, so adding answer number 1 gives A.
  EXPECT_EQ(t.flags.labelBase, '@');

  EXPECT_EQ(std::vector<std::uint8_t>(t.thresholds.Used().begin(), t.thresholds.Used().end()),
            (std::vector<std::uint8_t>{50, 70, 90}));
  // The commands are indexed by band from 0 to 10, and a band that no line names keeps an empty
  // command.
  EXPECT_EQ(t.bandCommands[0], "#ZECHO low");
  EXPECT_EQ(t.bandCommands[10], "#ZECHO top");
  EXPECT_EQ(t.bandCommands[5], "");
  // The screen was cleared to black and the cursor hidden.
  EXPECT_EQ(tk.TextAttr() >> 4, 0);
}

TEST_F(LoadTestTest, OptionsOffLeaveTheirSectionsUnread) {
  TestImage image = RichImage();
  // The image still carries custom lines and help topics, so the defaults found below come from
  // the options being off and not from missing data.
  image.options = 0;
  image.hasThresholds = false;
  image.hasBandCommands = false;
  Write(image);
  Load();
  const LoadedTest& t = ctx.test;
  EXPECT_EQ(t.texts[txtQuit], "Quit");
  EXPECT_EQ(t.answerLabels[0].label, " Answer 1 ");
  EXPECT_EQ(t.HelpTopicCount, 0);
  EXPECT_EQ(t.thresholds.count, 0);
  EXPECT_EQ(t.bandCommands[0], "");
  EXPECT_FALSE(t.flags.RecordResults);
  EXPECT_FALSE(t.buttonBar[kHelpButton - 1].visible);
}

// Either saving or printing needs the results, so the print option by itself turns recording on.
TEST_F(LoadTestTest, PrintResultsAloneAlsoRecordsResults) {
  TestImage image;
  image.SetOption(TestOption::PrintResults, true);
  Write(image);
  Load();
  EXPECT_TRUE(ctx.test.flags.RecordResults);
}

// The lines of a threshold block and the values they must give, in line order.
struct ThresholdCase {
  const char* name;
  BlockLines lines;
  std::vector<std::uint8_t> expected;
};

class Thresholds : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(Thresholds, LineKGivesThresholdK) {
  const ThresholdCase& c = GetParam();
  const GradeThresholds t = ParseThresholds(BufferOf(c.lines), static_cast<int>(c.lines.size()));
  EXPECT_EQ(std::vector<std::uint8_t>(t.Used().begin(), t.Used().end()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Thresholds,
    ::testing::Values(ThresholdCase{"TrailingBlankIgnored", {"75 "}, {75}},
                      ThresholdCase{"LetterSkippedButCounted", {"7x", "80"}, {0, 80}},
                      ThresholdCase{"OnlyColumnsOneToThree", {"60 and more", "1234"}, {60, 123}},
                      ThresholdCase{"LowEightBits", {"300"}, {44}},
                      ThresholdCase{"EmptyLineCounts", {"", "50"}, {0, 50}},
                      ThresholdCase{"TableHoldsTen",
                                    {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"},
                                    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two lines name band 3 and the later one wins. The numbers 11 and -1 lie outside the table and x1
// is no number, so these lines are dropped. The command for band 10 is cut to 60 characters: #Z
// and 58 of its 70 letters.
TEST(BandCommands, NamedBandsOnlyWithinTheTable) {
  const BlockLines lines{"03   #ZECHO three", "3 #ZECHO again",   "11 #ZECHO eleven",
                         "-1 #ZECHO minus",   "x1 #ZECHO letter", "10#Z" + std::string(70, 'x')};
  const BandCommands commands = ParseBandCommands(BufferOf(lines), static_cast<int>(lines.size()));
  EXPECT_EQ(commands[3], "#ZECHO again");
  EXPECT_EQ(commands[10], "#Z" + std::string(58, 'x'));
  for (int band : {0, 1, 2, 4, 5, 6, 7, 8, 9})
    EXPECT_EQ(commands[static_cast<std::size_t>(band)], "") << band;
}

// The help option is on but there are no topics, and there are no questions either. Asking for
// question 1 then gives an empty record and answer 0, not an error.
TEST_F(LoadTestTest, EmptyCountsLoadNothing) {
  TestImage image;
  image.SetOption(TestOption::HelpTopics, true);
  Write(image);
  Load();
  EXPECT_EQ(ctx.test.TotalQuestions, 0);
  EXPECT_EQ(ctx.test.HelpTopicCount, 0);
  EXPECT_EQ(ctx.test.Question(1), QuestionRecord{});
  EXPECT_EQ(ctx.test.CorrectAnswer(1), 0);
}

TEST_F(LoadTestTest, ZeroLengthBlockYieldsNoLinesWhereverItPoints) {
  Write(RichImage());
  Load();
  // With a length of 0 the position must not matter, so one beyond the end and a negative one are
  // tried as well.
  for (const std::int32_t position : {0, 1 << 30, -1}) {
    // Fills the buffer with three lines first, so that a count of 0 afterwards shows the old lines
    // were cleared.
    ReadTextBlock(ctx.test, ctx.test.header.infoText);
    ASSERT_EQ(ctx.test.LineCount, 3);
    ReadTextBlock(ctx.test, TextBlockRef{position, 0});
    EXPECT_EQ(ctx.test.LineCount, 0);
    EXPECT_EQ(ctx.test.TextLine(1), "");
  }
}

// The header outlives the stores, so the end command can still be read after the close. Reading a
// text block then throws std::logic_error, because the file is gone.
TEST_F(LoadTestTest, CloseTestReleasesTheStoresAndKeepsTheHeader) {
  Write(RichImage());
  Load();
  CloseTest(ctx.test);
  EXPECT_FALSE(ctx.test.IsOpen());
  EXPECT_FALSE(ctx.test.file.has_value());
  EXPECT_EQ(ctx.test.header.endCommand, "#ZECHO done");
  EXPECT_THROW(ReadTextBlock(ctx.test, ctx.test.header.infoText), std::logic_error);
  CloseTest(ctx.test);  // a second close is harmless
}

TEST_F(LoadTestTest, MissingFileIsError2) {
  EXPECT_EQ(LoadError("NOSUCH"), 2);
}

// Damaged and hostile files: a read past the end is error 100, counts beyond the tables use
// what the tables hold, and nothing is read or written outside a store.
TEST_F(LoadTestTest, TruncatedHeaderIsError100) {
  // The first 100 bytes do not hold a whole header, so the read fails before any section is
  // reached.
  WriteBytes(WriteTestFile(RichImage()).substr(0, 100));
  EXPECT_EQ(LoadError(), 100);
}

TEST_F(LoadTestTest, SectionBlockPastTheEndIsError100) {
  const std::string bytes = WriteTestFile(RichImage());
  // The block now starts at the last byte of the file and runs past it. The custom texts option is
  // on, so the block is read during loading and the error comes from there.
  WriteBytes(
      PatchedLong(bytes, header_offset::customTexts, static_cast<std::int32_t>(bytes.size() - 1)));
  EXPECT_EQ(LoadError(), 100);
}

TEST_F(LoadTestTest, NegativeBlockPositionIsError100) {
  // Thresholds are read while loading, so a negative position fails at once and not when a block
  // is first shown.
  WriteBytes(PatchedLong(WriteTestFile(RichImage()), header_offset::thresholds, -2));
  EXPECT_EQ(LoadError(), 100);
}

TEST_F(LoadTestTest, QuestionRecordsPastTheEndAreError100) {
  const std::string bytes = WriteTestFile(RichImage());
  // A count of 200 is within the table's 250 and is not cut down, but the file holds three
  // questions, so reading the records runs past its end.
  WriteBytes(Patched(bytes, header_offset::questionCount, 200));
  EXPECT_EQ(LoadError(), 100);
}

TEST_F(LoadTestTest, HelpRecordsPastTheEndAreError100) {
  const std::string bytes = WriteTestFile(RichImage());
  // The help records now start just where the file ends, so even the first of them cannot be read.
  WriteBytes(PatchedLong(bytes, header_offset::helpPos, static_cast<std::int32_t>(bytes.size())));
  EXPECT_EQ(LoadError(), 100);
}

TEST_F(LoadTestTest, TextBlockPastTheEndIsError100WhenRead) {
  const std::string bytes = WriteTestFile(RichImage());
  // Dropping the last byte harms the text of the second help topic and nothing that loading itself
  // reads.
  WriteBytes(bytes.substr(0, bytes.size() - 1));
  Load();  // the last block is a help text, read only when shown
  EXPECT_EQ(CodeOf([&] { ReadTextBlock(ctx.test, ctx.test.HelpTopic(2).text); }), 100);
}

// The file holds 250 real questions and claims 65535. The right answers alternate between 2 and 1,
// and question 250 has 1, which tells a real last record from an empty one. Numbers 0 and 251 give
// empty values.
TEST_F(LoadTestTest, MoreThan250QuestionsLoadsTheFirst250) {
  TestImage image;
  for (int n = 1; n <= kMaxQuestions; ++n)
    image.questions.push_back(Question(n, 2, static_cast<std::uint8_t>(n % 2 + 1)));
  std::string bytes = Patched(WriteTestFile(image), header_offset::questionCount, 0xFFFF);
  WriteBytes(bytes);
  Load();
  EXPECT_EQ(ctx.test.TotalQuestions, 250);
  EXPECT_EQ(ctx.test.CorrectAnswer(250), 1);
  EXPECT_EQ(ctx.test.CorrectAnswer(251), 0);
  EXPECT_EQ(ctx.test.Question(0), QuestionRecord{});
  ReadTextBlock(ctx.test, ctx.test.Question(250).text);
  EXPECT_EQ(ctx.test.TextLine(1), "Question 250");
}

TEST_F(LoadTestTest, MoreThan30HelpTopicsLoadsTheFirst30) {
  TestImage image;
  image.SetOption(TestOption::HelpTopics, true);
  for (int k = 1; k <= kMaxHelpTopics; ++k)
    image.helpTopics.push_back({"Topic " + std::to_string(k), {"text"}});
  std::string bytes = WriteTestFile(image);
  // The topic count is a single byte, so 255 is the highest claim a file can make; 30 topics are
  // really there.
  bytes[header_offset::helpCount] = static_cast<char>(0xFF);
  WriteBytes(bytes);
  Load();
  EXPECT_EQ(ctx.test.HelpTopicCount, 30);
  EXPECT_EQ(ctx.test.HelpTopic(30).title, "Topic 30");
  EXPECT_EQ(ctx.test.HelpTopic(31), HelpTopicRecord{});
}

TEST_F(LoadTestTest, BlockLongerThanTheBufferIsDecodedUpToTheBuffersEnd) {
  // A 6000-byte block of "x" (code 0) with a line break (code 1) in byte 4999 and another in
  // byte 5999: only the first 5000 bytes are read, so only the first line is complete.
  TestImage image;
  // Gives x the code 0 and the line break the code 1. The literal is split so that the A after
  // \xEA is not read as another hex digit.
  image.nibbleTable = std::string(
      "x\xEA"
      "ABCDEFGHIJKLM");
  std::string bytes = WriteTestFile(image);
  std::string block(6000, '\0');
  block[4999] = 0x01;
  block[5999] = 0x01;
  // The block is appended to the file, so its position is the old size; its length sits in the
  // word four bytes after the position.
  bytes = PatchedLong(bytes, header_offset::infoText, static_cast<std::int32_t>(bytes.size()));
  bytes = Patched(bytes, header_offset::infoText + 4, 6000);
  WriteBytes(bytes + block);
  Load();
  ReadTextBlock(ctx.test, ctx.test.header.infoText);
  ASSERT_EQ(ctx.test.LineCount, 1);
  // A byte holds two codes, so the line before the break has nearly 10000 letters, of which 81 are
  // kept.
  EXPECT_EQ(ctx.test.TextLine(1), std::string(81, 'x'));
}

TEST_F(LoadTestTest, HostileLengthBytesStayInsideTheirFields) {
  std::string bytes = WriteTestFile(RichImage());
  // The first byte of these fields is the length of the text. A claim of 255 must be cut to the
  // size of the field, or the text would take in the fields behind it.
  bytes[header_offset::title] = static_cast<char>(0xFF);
  bytes[header_offset::endCommand] = static_cast<char>(0xFF);
  WriteBytes(bytes);
  Load();
  EXPECT_EQ(ctx.test.header.title.size(), kTitleLength);
  EXPECT_EQ(ctx.test.header.endCommand.size(), kEndCommandLength);
}

}  // namespace
}  // namespace ql

namespace ql {
namespace {

// Memory that counts what it holds and can be made to refuse.
class CountingMemory final : public std::pmr::memory_resource {
 public:
  // Both counters go up at an allocation and down at a release, so they show what is held at the
  // moment and return to 0 when everything has been given back.
  std::size_t blocks = 0;
  std::size_t bytes = 0;
  bool refuse = false;

 private:
  void* do_allocate(std::size_t n, std::size_t alignment) override {
    // Refusing comes before the counting, so a failed request leaves the counters alone.
    if (refuse)
      throw std::bad_alloc();
    ++blocks;
    bytes += n;
    return std::pmr::new_delete_resource()->allocate(n, alignment);
  }
  void do_deallocate(void* p, std::size_t n, std::size_t alignment) override {
    --blocks;
    bytes -= n;
    std::pmr::new_delete_resource()->deallocate(p, n, alignment);
  }
  // Two resources are equal only when they are the same object, since memory counted by one must
  // be released through it.
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }
};

TEST_F(LoadTestTest, StoresComeFromTheRunsMemoryAndGoBackAtClose) {
  Write(RichImage());
  CountingMemory memory;
  // The memory has to be set before Load, which takes the stores from it. It is a local of this
  // test and goes away before the fixture's context does, so the test must be closed in this body.
  ctx.test.storeMemory = &memory;
  Load();
  EXPECT_EQ(memory.blocks, 2u);  // the stores and, with help topics, their table
  EXPECT_GE(memory.bytes, sizeof(TestStores) + kMaxHelpTopics * sizeof(HelpTopicRecord));
  EXPECT_EQ(ctx.test.HelpTopic(1).title, "Keys");
  CloseTest(ctx.test);
  EXPECT_EQ(memory.blocks, 0u);
  EXPECT_EQ(memory.bytes, 0u);
}

TEST_F(LoadTestTest, NoRoomForTheStoresIsHeapOverflow) {
  Write(RichImage());
  CountingMemory memory;
  // The refusal starts before loading, so the first request for the stores fails; std::bad_alloc
  // has to come out as run-time error 203.
  memory.refuse = true;
  ctx.test.storeMemory = &memory;
  EXPECT_EQ(LoadError(), 203);
}

}  // namespace
}  // namespace ql

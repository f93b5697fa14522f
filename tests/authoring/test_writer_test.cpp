/*
 * Checks the path from a TestImage to the bytes of a test file and back. The compression tests run
 * CompressBlock against the Decompress in core, so both sides must agree on the nibble codes. The
 * file tests build on SmallImage: they check the layout of the written file, read it back, and
 * spoil the image to see the writer refuse it. The reader is then given damaged files and a
 * hand-made header, to show which sections have to lie inside the file.
 */
#include "authoring/test_writer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/compress.hpp"
#include "authoring/test_reader.hpp"
#include "core/decompress.hpp"
#include "core/test_records.hpp"

namespace ql {
namespace {

// Copies exactly as many characters as the table has entries, 15, so a shorter string would be
// read past its end.
NibbleTable TableOf(std::string_view chars) {
  NibbleTable table{};
  std::copy_n(chars.begin(), table.size(), table.begin());
  return table;
}

std::vector<std::uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

// Unpacks with the decompressor from core rather than a helper of the writer, so a mistake in the
// packing cannot cancel itself out.
BlockLines Decoded(const std::string& packed, const NibbleTable& table) {
  TextLinesBuffer buffer{};
  std::uint16_t count = 0;
  const auto bytes = Bytes(packed);
  Decompress(buffer, count, bytes, table);
  BlockLines lines;
  // Lines are numbered from 1, so the last one is count itself.
  for (int k = 1; k <= count; ++k)
    lines.emplace_back(TextLine(buffer, k));
  return lines;
}

// The line break 0xEA has code 1, between A with code 0 and B with code 2. The literal is split
// because a hex escape takes in all hex digits that follow, and B and C are hex digits.
const NibbleTable kTable = TableOf(
    "A\xEA"
    "BCDEFGHIJKLMN");

struct CompressCase {
  const char* name;
  BlockLines lines;
  std::vector<std::uint8_t> bytes;
};

class CompressCases : public ::testing::TestWithParam<CompressCase> {};

TEST_P(CompressCases, FollowTheWritersRule) {
  const CompressCase& c = GetParam();
  EXPECT_EQ(Bytes(CompressBlock(c.lines, kTable)), c.bytes);
  EXPECT_EQ(Decoded(CompressBlock(c.lines, kTable), kTable), c.lines);
}

// Codes go in with the high nibble first, and every line ends with a break. "AB" gives 0, 2, 1 and
// the pad F, hence 0x02 0x1F. A character outside the table is written as F and its two hex
// digits: "z" is 0x7A, so F, 7, A and the break 1 make 0xF7 0xA1.
INSTANTIATE_TEST_SUITE_P(
    Lines, CompressCases,
    ::testing::Values(CompressCase{"TableCodes", {"A"}, {0x01}},
                      CompressCase{"NoLinesNoBytes", {}, {}},
                      CompressCase{"EmptyLineIsABreak", {""}, {0x1F}},
                      CompressCase{"OddCountPaddedWithAnEscape", {"AB"}, {0x02, 0x1F}},
                      CompressCase{"OtherCharactersEscaped", {"z"}, {0xF7, 0xA1}},
                      CompressCase{"TwoLines", {"A", "B"}, {0x01, 0x21}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Compress, LineBreakOutsideTheTableIsEscaped) {
  const NibbleTable table = TableOf("ABCDEFGHIJKLMNO");
  // A is code 0 and the break, missing from the table, becomes F, E, A: four nibbles, so no pad is
  // needed.
  EXPECT_EQ(Bytes(CompressBlock({"A"}, table)), (std::vector<std::uint8_t>{0x0F, 0xEA}));
  // A pad after an odd count never adds a line, whatever index 0 holds.
  const NibbleTable breakFirst = TableOf(
      "\xEA"
      "ABCDEFGHIJKLMN");
  EXPECT_EQ(Decoded(CompressBlock({"A"}, breakFirst), breakFirst), BlockLines{"A"});
}

TEST(Compress, EveryByteButTheBreakSurvivesTheRoundTrip) {
  std::string all;
  for (int c = 0; c < 256; ++c)
    if (c != 0xEA)
      all.push_back(static_cast<char>(c));
  BlockLines lines;
  // Cuts the 255 characters into lines of at most 81, the longest the writer takes: three full
  // lines and one of 12.
  for (std::size_t i = 0; i < all.size(); i += 81)
    lines.push_back(all.substr(i, 81));
  EXPECT_EQ(Decoded(CompressBlock(lines, kTable), kTable), lines);
}

TEST(ChooseNibbleTable, MostFrequentFirstTiesInByteOrder) {
  CharacterCounts counts{};
  CountCharacters({"eee aa", "bb"}, counts);
  const NibbleTable table = ChooseNibbleTable(counts);
  // e 3; blank 1 ... : break 2, a 2, b 2 (in byte order: a 0x61, b 0x62, break 0xEA).
  EXPECT_EQ(table[0], 'e');
  EXPECT_EQ(table[1], 'a');
  EXPECT_EQ(table[2], 'b');
  // The break counts once for each line, so twice here. It comes after a and b in the tie because
  // bytes are compared as unsigned values.
  EXPECT_EQ(table[3], 0xEA);
  EXPECT_EQ(table[4], ' ');
  // Filled up with the smallest bytes that do not occur.
  EXPECT_EQ(table[5], 0x00);
  // The ten free places, 5 to 14, take the bytes 0x00 to 0x09, none of which occurs in the text.
  EXPECT_EQ(table[14], 0x09);
}

TEST(ChooseNibbleTable, CountsEveryBlockOfTheImage) {
  TestImage image;
  image.title = "zzzzzzzzzzzzzzzzzz";  // not compressed: does not count
  image.helpTopics = {{"t", {"qqqq"}}};
  QuestionImage q;
  q.text = {"x"};
  q.explanation = BlockLines{"yyy"};
  image.questions = {q};
  const NibbleTable table = ChooseNibbleTable(image);
  EXPECT_EQ(table[0], 'q');
  EXPECT_EQ(table[1], 'y');
  // Three blocks of one line each give three breaks, level with the three y's, and y is the
  // smaller byte.
  EXPECT_EQ(table[2], 0xEA);
  // The topic's title "t" is not counted either: with one occurrence it would tie with x and,
  // being the smaller byte, take this place.
  EXPECT_EQ(table[3], 'x');
  EXPECT_EQ(std::find(table.begin(), table.end(), 'z'), table.end());
}

// The image behind the file tests. The refused cases index into it, so it must keep three
// questions, a third text line in the second one and at least one help topic.
TestImage SmallImage() {
  TestImage image;
  image.title = "Capitals";
  image.unusedHeaderBytes = {1, 2, 3, 4, 5};
  image.options = 0xA5C3;
  image.createdDate = 0x5A31;
  image.createdTime = 0x7001;
  image.infoText = {"Name the capitals."};
  image.hasThresholds = true;
  image.thresholds = {"40", "80"};
  image.customTexts = {"02 Stop"};
  for (int n = 1; n <= 3; ++n) {
    QuestionImage q;
    q.text = {"Capital of country " + std::to_string(n) + "?", "A. one", "B. two"};
    q.choiceCount = 2;
    q.correctAnswer = static_cast<std::uint8_t>(n % 2 + 1);
    // Question 2 has a further text, and question 3 has an explanation that is present but empty.
    // That differs from having none, and the round trip must keep the difference.
    if (n == 2)
      q.more = BlockLines{"A hint."};
    if (n == 3)
      q.explanation = BlockLines{};
    image.questions.push_back(q);
  }
  image.helpTopics = {{"Help", {"Press a letter."}}};
  return image;
}

TEST(WriteTestFile, LaysOutHeaderRecordsThenBlocks) {
  const std::string file = WriteTestFile(SmallImage());
  const auto bytes = Bytes(file);
  const TestHeader h = DecodeTestHeader(std::span(bytes).first<kHeaderSize>());
  EXPECT_TRUE(HasTestMagic(bytes));
  EXPECT_EQ(h.questionsPos, 248);
  EXPECT_EQ(h.questionCount, 3);
  EXPECT_EQ(h.helpPos, 248 + 3 * 22);
  EXPECT_EQ(h.helpCount, 1);
  // Three question records of 22 bytes and one topic record of 47 follow the header of 248, so the
  // first text block starts at 248 + 66 + 47 = 361.
  EXPECT_EQ(h.infoText.position, 248 + 3 * 22 + 47);
  // A section without lines gets an empty reference instead of a position.
  EXPECT_EQ(h.startCommands, TextBlockRef{});
  EXPECT_EQ(h.hasThresholds, 1);
  EXPECT_EQ(h.hasBandCommands, 0);
  EXPECT_EQ(h.options, 0xA5C3);
  EXPECT_EQ(h.unusedBytes, (std::array<std::uint8_t, 5>{1, 2, 3, 4, 5}));
  EXPECT_EQ(h.nibbleTable, ChooseNibbleTable(SmallImage()));
  // The last block, the help topic's text, ends the file.
  const HelpTopicRecord topic = DecodeHelpTopicRecord(
      std::span(bytes).subspan(static_cast<std::size_t>(h.helpPos)).first<kHelpTopicRecordSize>());
  EXPECT_EQ(static_cast<std::size_t>(topic.text.position) + topic.text.length, file.size());
}

TEST(WriteTestFile, SameImageSameBytes) {
  EXPECT_EQ(WriteTestFile(SmallImage()), WriteTestFile(SmallImage()));
}

TEST(WriteTestFile, ReadBackGivesTheImageAndTheSameBytes) {
  TestImage image = SmallImage();
  const std::string file = WriteTestFile(image);
  const TestImage read = ReadTestImage(file);
  const NibbleTable table = ChooseNibbleTable(image);
  // The reader fills in the table found in the header, while SmallImage leaves it empty for the
  // writer to choose. The expected image needs the same table before the two can be equal.
  image.nibbleTable.assign(table.begin(), table.end());
  EXPECT_EQ(read, image);
  EXPECT_EQ(WriteTestFile(read), file);
}

TEST(WriteTestFile, GivenNibbleTableIsUsed) {
  TestImage image = SmallImage();
  image.nibbleTable = "ABCDEFGHIJKLMNO";
  const auto bytes = Bytes(WriteTestFile(image));
  EXPECT_EQ(DecodeTestHeader(std::span(bytes).first<kHeaderSize>()).nibbleTable,
            TableOf("ABCDEFGHIJKLMNO"));
  // This table has neither the line break nor lower-case letters, so nearly all of the text goes
  // through escapes and must still read back the same.
  EXPECT_EQ(ReadTestImage(WriteTestFile(image)).infoText, image.infoText);
}

struct RefusedCase {
  const char* name;
  void (*spoil)(TestImage&);
  const char* where;
};

class Refused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, ImagesBeyondTheLimits) {
  TestImage image = SmallImage();
  GetParam().spoil(image);
  try {
    // Must throw TestWriteError; another exception type is not caught here and fails the test as
    // well.
    WriteTestFile(image);
    FAIL() << "written";
  } catch (const TestWriteError& error) {
    // rfind with position 0 can match only at the start, so this tests that the message begins
    // with the place.
    EXPECT_EQ(std::string(error.what()).rfind(GetParam().where, 0), 0u) << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, Refused,
    ::testing::Values(
        RefusedCase{"Title", [](TestImage& i) { i.title.assign(41, 'T'); }, "title"},
        RefusedCase{"EndCommand", [](TestImage& i) { i.endCommand.assign(71, 'e'); },
                    "end command"},
        RefusedCase{"GradeFile", [](TestImage& i) { i.gradeFileName.assign(13, 'g'); },
                    "grade file name"},
        RefusedCase{"TopicTitle", [](TestImage& i) { i.helpTopics[0].title.assign(41, 't'); },
                    "help topic 1 title"},
        RefusedCase{"LongLine", [](TestImage& i) { i.infoText = {std::string(82, 'x')}; },
                    "infoText line 1"},
        RefusedCase{"LineBreakInText", [](TestImage& i) { i.questions[1].text[2] = "B. \xEA"; },
                    "question 2 text line 3"},
        RefusedCase{"TooManyLines",
                    [](TestImage& i) { i.questions[2].explanation = BlockLines(26, "x"); },
                    "question 3 explanation"},
        RefusedCase{"NibbleTable", [](TestImage& i) { i.nibbleTable = "ABC"; }, "nibble table"},
        RefusedCase{"Questions", [](TestImage& i) { i.questions.resize(251); }, "questions"},
        RefusedCase{"HelpTopics", [](TestImage& i) { i.helpTopics.resize(31); }, "help topics"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadTestImage, RefusesWhatIsNotATestFile) {
  // One byte short of the 248-byte header.
  EXPECT_THROW(ReadTestImage(WriteTestFile(SmallImage()).substr(0, 247)), TestReadError);
  std::string wrong = WriteTestFile(SmallImage());
  wrong[1] = 'X';
  EXPECT_THROW(ReadTestImage(wrong), TestReadError);
  const std::string file = WriteTestFile(SmallImage());
  try {
    // The help topic's text is the last block, so losing one byte cuts that block and no other.
    ReadTestImage(file.substr(0, file.size() - 1));
    FAIL();
  } catch (const TestReadError& error) {
    EXPECT_STREQ(error.what(), "help topic 1 text: past the end of the file");
  }
}

// A header alone whose sections all point past its end.
std::string HeaderPointingPastItsEnd(std::uint16_t options) {
  std::string file(kHeaderSize, '\0');
  file.replace(0, 4, "\x03Q\x02L");
  // Stores a number with its lowest byte first.
  const auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      file[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(0x09, options, 2);
  // Each reference is a four-byte position and a two-byte length. Position 0x10000 is 65536, far
  // beyond a file that ends after its header.
  for (const std::size_t ref : {0x28, 0x33, 0x64, 0x6A, 0x70, 0x76, 0x7D, 0xF2}) {
    put(ref, 0x10000, 4);
    put(ref + 4, 10, 2);
  }
  put(0x2E, 0x10000, 4);  // helpPos
  put(0x32, 3, 1);        // helpCount
  put(0x7C, 2, 1);        // hasBandCommands: not 1
  put(0xF1, 0, 1);        // hasThresholds
  return file;
}

// With all options off, none of the bad references is followed, not even for the help count of 3.
// The band flag 2 counts as not set, since only 1 turns it on.
TEST(ReadTestImage, WhatThePlayerNeverReadsMayLieAnywhere) {
  const TestImage image = ReadTestImage(HeaderPointingPastItsEnd(0));
  EXPECT_TRUE(image.infoText.empty());
  EXPECT_TRUE(image.customTexts.empty());
  EXPECT_TRUE(image.helpTopics.empty());
  EXPECT_FALSE(image.hasBandCommands);
  EXPECT_FALSE(image.hasThresholds);
}

// Turns on one option at a time, and the error must name that section. "read" comes back when
// nothing was thrown. For help topics the record itself is out of reach, so the message has no
// "text" after the number.
TEST(ReadTestImage, WhatThePlayerReadsMustBeThere) {
  const auto failure = [](TestOption option) -> std::string {
    try {
      ReadTestImage(HeaderPointingPastItsEnd(OptionMask(option)));
    } catch (const TestReadError& error) {
      return error.what();
    }
    return "read";
  };
  EXPECT_EQ(failure(TestOption::ShowTestInfo), "infoText: past the end of the file");
  EXPECT_EQ(failure(TestOption::CustomTexts), "customTexts: past the end of the file");
  EXPECT_EQ(failure(TestOption::HelpTopics), "help topic 1: past the end of the file");
}

}  // namespace
}  // namespace ql

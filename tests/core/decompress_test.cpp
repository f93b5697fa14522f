#include "core/decompress.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/reference_decompress.hpp"

namespace ql {
namespace {

// Index 0 "A", index 1 the line break, then "B" to "N".
NibbleTable TestTable() {
  NibbleTable table{};
  const std::string chars =
      "A\xEA"
      "BCDEFGHIJKLMN";
  for (std::size_t i = 0; i < table.size(); ++i)
    table[i] = static_cast<std::uint8_t>(chars[i]);
  return table;
}

struct Decoded {
  std::vector<std::string> lines;
  std::uint16_t count = 0;
  TextLinesBuffer buffer{};
};

Decoded Decode(const std::vector<std::uint8_t>& data, const NibbleTable& table = TestTable()) {
  Decoded d;
  d.count = 0xFFFF;  // set afresh by every decompression
  Decompress(d.buffer, d.count, data, table);
  for (int k = 1; k <= d.count; ++k)
    d.lines.emplace_back(TextLine(d.buffer, k));
  return d;
}

// Codes as half-bytes, packed two a byte high half first; an odd count is padded with 15.
std::vector<std::uint8_t> Pack(const std::vector<std::uint8_t>& codes) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < codes.size(); i += 2)
    bytes.push_back(
        static_cast<std::uint8_t>(codes[i] << 4 | (i + 1 < codes.size() ? codes[i + 1] : 15)));
  return bytes;
}

// The codes of a line of n copies of "B" (index 2) and its break.
std::vector<std::uint8_t> LineOf(std::size_t n) {
  std::vector<std::uint8_t> codes(n, 2);
  codes.push_back(1);
  return codes;
}

struct Case {
  const char* name;
  std::vector<std::uint8_t> data;
  std::vector<std::string> lines;
};

class DecompressCases : public ::testing::TestWithParam<Case> {};

TEST_P(DecompressCases, YieldsTheCompleteLines) {
  const Case& c = GetParam();
  const Decoded d = Decode(c.data);
  EXPECT_EQ(d.lines, c.lines);
  EXPECT_EQ(d.count, c.lines.size());
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, DecompressCases,
    ::testing::Values(Case{"TableCodes", {0x01}, {"A"}},
                      Case{"EscapedLiteralThenTableCode", {0xF4, 0x10, 0x01}, {"AAA"}},
                      Case{"EmptyBlock", {}, {}},
                      Case{"NoFinalBreakDropsPartialLine", {0x01, 0x00}, {"A"}},
                      Case{"TwoBreaksStoreAnEmptyLine", {0x11}, {"", ""}},
                      Case{"EscapedLineBreakEndsTheLine", {0x0F, 0xEA}, {"A"}},
                      Case{"EscapeAcrossBytes", {0x0F, 0x42, 0x1F}, {"AB"}},
                      Case{"TrailingEscapeLeavesNoTrace", {0x01, 0x0F}, {"A"}},
                      Case{"SingleCodeAfterTrailingEscape", {0x01, 0xF4}, {"A"}},
                      Case{"EscapedZeroByteIsACharacter", {0xF0, 0x01}, {std::string(1, '\0')}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Decompress, LineOf90CharactersKeepsItsFirst81) {
  const Decoded d = Decode(Pack(LineOf(90)));
  ASSERT_EQ(d.count, 1);
  EXPECT_EQ(d.lines[0], std::string(81, 'B'));
  // The slot's length byte and the next slot stay inside their 82 bytes.
  EXPECT_EQ(d.buffer[0], 81);
  EXPECT_EQ(d.buffer[kLineSlotSize], 0);
}

TEST(Decompress, LineOver255CharactersStillStoresItsFirst81) {
  const Decoded d = Decode(Pack(LineOf(300)));
  ASSERT_EQ(d.count, 1);
  EXPECT_EQ(d.lines[0], std::string(81, 'B'));
}

TEST(Decompress, LinesPastThe25thAreDroppedAndTheCountStaysAt25) {
  std::vector<std::uint8_t> codes;
  for (int k = 1; k <= 30; ++k) {
    const auto line = LineOf(static_cast<std::size_t>(k));
    codes.insert(codes.end(), line.begin(), line.end());
  }
  const Decoded d = Decode(Pack(codes));
  ASSERT_EQ(d.count, 25);
  EXPECT_EQ(d.lines[24], std::string(25, 'B'));
}

TEST(Decompress, AFullBufferOfLongLinesStaysInsideTheBuffer) {
  std::vector<std::uint8_t> codes;
  for (int k = 1; k <= 25; ++k) {
    const auto line = LineOf(81);
    codes.insert(codes.end(), line.begin(), line.end());
  }
  const Decoded d = Decode(Pack(codes));
  ASSERT_EQ(d.count, 25);
  for (const std::string& line : d.lines)
    EXPECT_EQ(line, std::string(81, 'B'));
  // The last slot ends at byte 2050; the buffer's last 25 bytes are never written.
  for (std::size_t i = kLineSlotSize * 25; i < kTextLinesSize; ++i)
    EXPECT_EQ(d.buffer[i], 0) << i;
}

// Both ways of decoding, held to the plain code-by-code decoder byte for byte: the whole buffer
// and the count.
class DecodePaths : public ::testing::TestWithParam<DecodePath> {
 protected:
  void ExpectAsReference(const std::vector<std::uint8_t>& data, const NibbleTable& table,
                         int round) {
    TextLinesBuffer expected{};
    std::uint16_t expectedCount = 0;
    testing_support::ReferenceDecompress(expected, expectedCount, data, table);
    TextLinesBuffer actual{};
    std::uint16_t actualCount = 0xFFFF;
    DecompressWith(actual, actualCount, data, table, GetParam());
    ASSERT_EQ(actualCount, expectedCount) << round;
    ASSERT_EQ(actual, expected) << round;
  }
};

// Random blocks, with the line end at every place in the table or only escaped, long lines,
// more than 25 lines, escapes across bytes, and sizes on both sides of the 16-byte steps and
// the 1024-byte chunks that the decoder works in.
TEST_P(DecodePaths, EveryBlockMatchesTheReferenceDecoderByteForByte) {
  std::mt19937 random(12345);
  for (int round = 0; round < 3000; ++round) {
    NibbleTable table{};
    for (auto& entry : table)
      entry = static_cast<std::uint8_t>('a' + random() % 26);
    const std::size_t breakAt = round % 17;  // 15 and 16: no code for the line end
    if (breakAt < table.size())
      table[breakAt] = kLineBreak;
    const std::size_t size = round % 4 == 3 ? random() % 3000 : random() % 70;
    std::vector<std::uint8_t> data(size);
    for (auto& byte : data) {
      byte = static_cast<std::uint8_t>(random());
      // Mostly ordinary codes, as in real text, so lines grow long.
      if (round % 2 == 0 && (byte >> 4) == 15)
        byte = static_cast<std::uint8_t>(byte & 0x7F);
    }
    ExpectAsReference(data, table, round);
  }
}

// Escapes at every nibble around the edges of a step and of a chunk: a literal that the step
// before finishes, one cut off by the end of the data, one that is the last byte.
TEST_P(DecodePaths, EscapesAtTheEdgesOfStepsAndChunks) {
  const NibbleTable table = TestTable();
  int round = 0;
  for (const std::size_t size : {15, 16, 17, 18, 32, 33, 34, 1024, 1025, 1026, 1041, 2049}) {
    for (std::size_t at = 0; at < 2 * size; ++at) {
      const bool nearEdge = at % 32 < 4 || at % 32 > 27 || at + 6 > 2 * size;
      if (!nearEdge)
        continue;
      // Lines of 40 "B"s, then one escape (or two in a row) at nibble `at`.
      std::vector<std::uint8_t> codes;
      while (codes.size() < 2 * size) {
        const auto line = LineOf(40);
        codes.insert(codes.end(), line.begin(), line.end());
      }
      codes.resize(2 * size);
      codes[at] = 15;
      if (round % 3 == 1 && at + 3 < codes.size())
        codes[at + 3] = 15;
      if (round % 3 == 2 && at + 1 < codes.size())
        codes[at + 1] = 15;
      ExpectAsReference(Pack(codes), table, round++);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Decompress, DecodePaths,
                         ::testing::Values(DecodePath::Portable, DecodePath::Vector),
                         [](const auto& info) {
                           return std::string(info.param == DecodePath::Portable ? "Portable"
                                                                                 : "Vector");
                         });

TEST(Decompress, TextLineOutsideTheSlotsIsEmpty) {
  const Decoded d = Decode({0x01});
  EXPECT_EQ(TextLine(d.buffer, 0), "");
  EXPECT_EQ(TextLine(d.buffer, 2), "");
  EXPECT_EQ(TextLine(d.buffer, 26), "");
}

}  // namespace
}  // namespace ql

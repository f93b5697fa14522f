#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ql {

// The layout of a test file (.QLT), shared by the player's loader and the authoring tool's
// writer. All integers are little-endian; a string field of up to N characters takes N + 1
// bytes (a length byte, then N character bytes); positions are absolute file offsets.

inline constexpr std::size_t kHeaderSize = 248;
inline constexpr std::size_t kTextBlockRefSize = 6;  // long position, word length
inline constexpr std::size_t kQuestionRecordSize = 22;
inline constexpr std::size_t kHelpTopicRecordSize = 47;
inline constexpr std::size_t kNibbleTableSize = 15;

// The signature: a length-prefixed string of length 3 in the header's first 4 bytes.
inline constexpr std::string_view kTestMagic{"\x03\x51\x02\x4C", 4};

// The text of a numbered section line (customTexts, bandCommands): from column 3, leading
// blanks dropped. The player and the authoring tool must cut it alike.
inline std::string_view SectionText(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ', 2);  // npos for a line of 2 or fewer
  return first == std::string_view::npos ? std::string_view{} : line.substr(first);
}

// The program and its arguments of a Z or U operand: the plain form is used as written, the
// comma form becomes "program arguments". The player and the authoring tool must read it alike.
inline std::string ProgramCommand(std::string_view operand) {
  std::string command;
  const std::size_t comma = operand.find(',');
  if (comma == std::string_view::npos) {
    command += operand;
  } else {
    command += operand.substr(0, comma);
    command += ' ';
    command += operand.substr(comma + 1);
  }
  return command;
}

// The companion program of the authoring system that a command starts, recognised by the name
// part of its first word (no drive, directory or extension) in any case: "ZQCALC", "ZQCALEND",
// "ZQNOTES", "ZQQUOTE" or "ZQSHOW"; empty for any other program. The player adds their switch,
// and the authoring tool says which it is, by this one rule.
inline std::string_view CompanionProgram(std::string_view command) {
  std::string_view word = command.substr(0, command.find(' '));
  if (const std::size_t slash = word.find_last_of("\\/:"); slash != std::string_view::npos)
    word.remove_prefix(slash + 1);
  if (const std::size_t dot = word.rfind('.'); dot != std::string_view::npos)
    word = word.substr(0, dot);
  for (const std::string_view companion : {"ZQCALC", "ZQCALEND", "ZQNOTES", "ZQQUOTE", "ZQSHOW"}) {
    if (word.size() != companion.size())
      continue;
    bool same = true;
    for (std::size_t i = 0; i < word.size() && same; ++i)
      same = (word[i] >= 'a' && word[i] <= 'z' ? word[i] - 'a' + 'A' : word[i]) == companion[i];
    if (same)
      return companion;
  }
  return {};
}

// Whether a Z or U command line runs its program from the player's directory: a U line always
// does, a Z line only in the plain form (the comma form is looked up along the search path).
inline bool UsesPlayerDirectory(std::string_view line) {
  return line.size() < 2 || line[1] != 'Z' || line.find(',', 2) == std::string_view::npos;
}

// The line break of decompressed text (code page 437's capital omega, which text therefore
// cannot hold).
inline constexpr unsigned char kLineBreak = 0xEA;

// What the player's stores hold (a question offers 1 to 6 answer choices).
inline constexpr std::size_t kMaxBlockBytes = 5000;
inline constexpr int kMaxLines = 25;
inline constexpr std::size_t kMaxLineLength = 81;
inline constexpr int kMaxQuestions = 250;
inline constexpr int kMaxChoices = 6;
inline constexpr int kMaxHelpTopics = 30;
// Grade bands 0 to 10, each with a command line of its own in the bandCommands block.
inline constexpr int kBandCount = 11;

// The most a test file or its source is read for. What the player reads of a test (its blocks
// of at most kMaxBlockBytes for 250 questions, 30 help topics and the header's texts) comes to
// about 4 MB; a larger file is no test, and reading it whole (a device, an endless pipe) would
// take all memory.
inline constexpr std::size_t kMaxTestFileBytes = 16u << 20;

// Maximum lengths of the header's and records' string fields.
inline constexpr std::size_t kTitleLength = 40;
inline constexpr std::size_t kFileNameLength = 12;  // grade, results and follow-up names
inline constexpr std::size_t kEndCommandLength = 70;
inline constexpr std::size_t kTopicTitleLength = 40;

// Byte offsets of the header's fields.
namespace header_offset {
inline constexpr std::size_t magic = 0x00;
inline constexpr std::size_t unused = 0x04;  // 5 bytes the player never reads
inline constexpr std::size_t options = 0x09;
inline constexpr std::size_t nibbleTable = 0x0B;
inline constexpr std::size_t createdTime = 0x1A;
inline constexpr std::size_t createdDate = 0x1C;
inline constexpr std::size_t textForeground = 0x1E;
inline constexpr std::size_t textBackground = 0x1F;
inline constexpr std::size_t helpForeground = 0x20;
inline constexpr std::size_t helpBackground = 0x21;
inline constexpr std::size_t noteForeground = 0x22;
inline constexpr std::size_t noteBackground = 0x23;
inline constexpr std::size_t questionsPos = 0x24;
inline constexpr std::size_t infoText = 0x28;
inline constexpr std::size_t helpPos = 0x2E;
inline constexpr std::size_t helpCount = 0x32;
inline constexpr std::size_t startCommands = 0x33;
inline constexpr std::size_t questionCount = 0x39;
inline constexpr std::size_t title = 0x3B;
inline constexpr std::size_t detailLabels = 0x64;
inline constexpr std::size_t utilitiesMenu = 0x6A;
inline constexpr std::size_t customTexts = 0x70;
inline constexpr std::size_t resultsTrailer = 0x76;
inline constexpr std::size_t hasBandCommands = 0x7C;
inline constexpr std::size_t bandCommands = 0x7D;
inline constexpr std::size_t gradeFileName = 0x83;
inline constexpr std::size_t resultsFileName = 0x90;
inline constexpr std::size_t endCommand = 0x9D;
inline constexpr std::size_t followUpProgram = 0xE4;
inline constexpr std::size_t hasThresholds = 0xF1;
inline constexpr std::size_t thresholds = 0xF2;
}  // namespace header_offset
inline constexpr std::size_t kUnusedHeaderBytes = 5;

// Byte offsets within a QuestionRecord and a HelpTopicRecord.
namespace question_offset {
inline constexpr std::size_t text = 0;
inline constexpr std::size_t choiceCount = 6;
inline constexpr std::size_t correctAnswer = 7;
inline constexpr std::size_t hasMore = 8;
inline constexpr std::size_t more = 9;
inline constexpr std::size_t hasExplanation = 15;
inline constexpr std::size_t explanation = 16;
}  // namespace question_offset
namespace help_topic_offset {
inline constexpr std::size_t title = 0;
inline constexpr std::size_t text = 41;
}  // namespace help_topic_offset

// The bits of the header's options word (bit 0 the least significant).
enum class TestOption : std::uint8_t {
  AllQuestions = 0,
  SequentialOrder = 1,
  LetterLabels = 2,
  SaveResults = 3,
  ShowCorrectAnswer = 4,
  RetakeAllowed = 5,
  SoundEffects = 6,
  ShowResults = 7,
  PrintResults = 8,
  ShowTestInfo = 9,
  HelpTopics = 10,
  StartCommands = 11,
  UtilitiesMenu = 12,
  CustomDetails = 13,
  CustomTexts = 14,
  ResultsTrailer = 15,
};
inline constexpr int kOptionCount = 16;

// The option tests: bit n (0 to 15) is the bit of value 2 to the power n; other bit numbers
// are never set.
constexpr bool IsBitSet(std::uint16_t word, int bit) {
  return bit >= 0 && bit < 16 && ((word >> bit) & 1u) != 0;
}
constexpr bool IsBitClear(std::uint16_t word, int bit) {
  return !IsBitSet(word, bit);
}
constexpr bool IsBitSet(std::uint16_t word, TestOption option) {
  return IsBitSet(word, static_cast<int>(option));
}
constexpr bool IsBitClear(std::uint16_t word, TestOption option) {
  return !IsBitSet(word, option);
}
constexpr std::uint16_t OptionMask(TestOption option) {
  return static_cast<std::uint16_t>(1u << static_cast<unsigned>(option));
}

}  // namespace ql

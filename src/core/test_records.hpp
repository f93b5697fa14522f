#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/decompress.hpp"
#include "core/test_format.hpp"

namespace ql {

// The records of a test file as plain values, and their exact byte forms. Decoding never
// reads outside the record: a string whose length byte exceeds its field keeps the field's
// characters only. Encoding cuts strings to their fields (the writer checks lengths first).

// Where a compressed block lies: its first byte and its length.
struct TextBlockRef {
  std::int32_t position = 0;
  std::uint16_t length = 0;
  friend bool operator==(const TextBlockRef&, const TextBlockRef&) = default;
};

struct TestHeader {
  std::string magic;  // kTestMagic without its length byte when the file is a test
  std::array<std::uint8_t, kUnusedHeaderBytes> unusedBytes{};
  std::uint16_t options = 0;
  NibbleTable nibbleTable{};
  std::uint16_t createdTime = 0;
  std::uint16_t createdDate = 0;
  std::uint8_t textForeground = 0;
  std::uint8_t textBackground = 0;
  std::uint8_t helpForeground = 0;
  std::uint8_t helpBackground = 0;
  std::uint8_t noteForeground = 0;
  std::uint8_t noteBackground = 0;
  std::int32_t questionsPos = 0;
  TextBlockRef infoText;
  std::int32_t helpPos = 0;
  std::uint8_t helpCount = 0;
  TextBlockRef startCommands;
  std::uint16_t questionCount = 0;
  std::string title;
  TextBlockRef detailLabels;
  TextBlockRef utilitiesMenu;
  TextBlockRef customTexts;
  TextBlockRef resultsTrailer;
  std::uint8_t hasBandCommands = 0;
  TextBlockRef bandCommands;
  std::string gradeFileName;
  std::string resultsFileName;
  std::string endCommand;
  std::string followUpProgram;
  std::uint8_t hasThresholds = 0;
  TextBlockRef thresholds;
  friend bool operator==(const TestHeader&, const TestHeader&) = default;
};

struct QuestionRecord {
  TextBlockRef text;
  std::uint8_t choiceCount = 0;
  std::uint8_t correctAnswer = 0;
  std::uint8_t hasMore = 0;  // non-zero: the "more" block exists
  TextBlockRef more;
  std::uint8_t hasExplanation = 0;  // non-zero: the explanation block exists
  TextBlockRef explanation;
  friend bool operator==(const QuestionRecord&, const QuestionRecord&) = default;
};

struct HelpTopicRecord {
  std::string title;
  TextBlockRef text;
  friend bool operator==(const HelpTopicRecord&, const HelpTopicRecord&) = default;
};

using HeaderBytes = std::array<std::uint8_t, kHeaderSize>;
using QuestionRecordBytes = std::array<std::uint8_t, kQuestionRecordSize>;
using HelpTopicRecordBytes = std::array<std::uint8_t, kHelpTopicRecordSize>;

TestHeader DecodeTestHeader(std::span<const std::uint8_t, kHeaderSize> bytes);
QuestionRecord DecodeQuestionRecord(std::span<const std::uint8_t, kQuestionRecordSize> bytes);
HelpTopicRecord DecodeHelpTopicRecord(std::span<const std::uint8_t, kHelpTopicRecordSize> bytes);

HeaderBytes EncodeTestHeader(const TestHeader& header);
QuestionRecordBytes EncodeQuestionRecord(const QuestionRecord& record);
HelpTopicRecordBytes EncodeHelpTopicRecord(const HelpTopicRecord& record);

// True when the header's first four bytes are the test file signature.
bool HasTestMagic(std::span<const std::uint8_t> firstBytes);

}  // namespace ql

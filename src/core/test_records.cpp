/*
 * Converts the fixed-size binary records of a test file to plain structs and back. A Decode or
 * Encode function wraps the record's bytes in a FieldReader or FieldWriter and hands it, with the
 * struct, to a field list such as HeaderFields, which makes one call per field with that field's
 * offset. Both wrappers offer the same method names, so a list compiles for either direction and a
 * layout change is made in one place. Nothing is kept between calls.
 */
#include "core/test_records.hpp"

#include <algorithm>

#include "core/little_endian.hpp"

namespace ql {
namespace {

// One list of fields per record serves both directions: FieldReader fills a value from the
// bytes, FieldWriter puts a value into them.
class FieldReader {
 public:
  // Refers to the bytes without copying them, so they must outlive the reader. Offsets are not
  // checked here and have to lie inside the record.
  explicit FieldReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  void Byte(std::size_t at, std::uint8_t& v) const { v = ReadByte(bytes_, at); }
  void Word(std::size_t at, std::uint16_t& v) const { v = ReadWord(bytes_, at); }
  void Long(std::size_t at, std::int32_t& v) const { v = ReadLong(bytes_, at); }
  template <std::size_t N>
  void Bytes(std::size_t at, std::array<std::uint8_t, N>& v) const {
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at), N, v.begin());
  }
  // A length byte beyond the field keeps only the field's characters.
  void String(std::size_t at, std::size_t maxLength, std::string& v) const {
    // The length byte sits at the offset and the characters follow it. In a field of 12
    // characters, a length byte of 200 gives min(200, 12) = 12.
    const std::size_t length = std::min<std::size_t>(bytes_[at], maxLength);
    v.assign(reinterpret_cast<const char*>(bytes_.data() + at + 1), length);
  }
  // A reference takes six bytes: four for the position, then two for the length.
  void Ref(std::size_t at, TextBlockRef& v) const {
    Long(at, v.position);
    Word(at + 4, v.length);
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// Mirrors FieldReader in names and offsets, but takes values by const reference so that a const
// record can be encoded.
class FieldWriter {
 public:
  explicit FieldWriter(std::span<std::uint8_t> bytes) : bytes_(bytes) {}
  void Byte(std::size_t at, const std::uint8_t& v) const { PutByte(bytes_, at, v); }
  void Word(std::size_t at, const std::uint16_t& v) const { PutWord(bytes_, at, v); }
  void Long(std::size_t at, const std::int32_t& v) const { PutLong(bytes_, at, v); }
  template <std::size_t N>
  void Bytes(std::size_t at, const std::array<std::uint8_t, N>& v) const {
    std::copy(v.begin(), v.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
  }
  void String(std::size_t at, std::size_t maxLength, const std::string& v) const {
    // A longer string loses its tail and the length byte counts what was kept: 15 characters in a
    // field of 12 store 12. The bytes after a shorter string are not written.
    const std::size_t length = std::min(v.size(), maxLength);
    bytes_[at] = static_cast<std::uint8_t>(length);
    std::copy_n(v.begin(), length, bytes_.begin() + static_cast<std::ptrdiff_t>(at + 1));
  }
  void Ref(std::size_t at, const TextBlockRef& v) const {
    Long(at, v.position);
    Word(at + 4, v.length);
  }

 private:
  std::span<std::uint8_t> bytes_;
};

// Header is deduced as const TestHeader when encoding and as TestHeader when decoding, so a field
// added here is covered both ways.
template <class Fields, class Header>
void HeaderFields(const Fields& f, Header& h) {
  namespace at = header_offset;
  // kTestMagic counts its length byte, which String handles itself, so the room for characters is
  // one less.
  f.String(at::magic, kTestMagic.size() - 1, h.magic);
  f.Bytes(at::unused, h.unusedBytes);
  f.Word(at::options, h.options);
  f.Bytes(at::nibbleTable, h.nibbleTable);
  f.Word(at::createdTime, h.createdTime);
  f.Word(at::createdDate, h.createdDate);
  f.Byte(at::textForeground, h.textForeground);
  f.Byte(at::textBackground, h.textBackground);
  f.Byte(at::helpForeground, h.helpForeground);
  f.Byte(at::helpBackground, h.helpBackground);
  f.Byte(at::noteForeground, h.noteForeground);
  f.Byte(at::noteBackground, h.noteBackground);
  f.Long(at::questionsPos, h.questionsPos);
  f.Ref(at::infoText, h.infoText);
  f.Long(at::helpPos, h.helpPos);
  f.Byte(at::helpCount, h.helpCount);
  f.Ref(at::startCommands, h.startCommands);
  f.Word(at::questionCount, h.questionCount);
  f.String(at::title, kTitleLength, h.title);
  f.Ref(at::detailLabels, h.detailLabels);
  f.Ref(at::utilitiesMenu, h.utilitiesMenu);
  f.Ref(at::customTexts, h.customTexts);
  f.Ref(at::resultsTrailer, h.resultsTrailer);
  f.Byte(at::hasBandCommands, h.hasBandCommands);
  f.Ref(at::bandCommands, h.bandCommands);
  f.String(at::gradeFileName, kFileNameLength, h.gradeFileName);
  f.String(at::resultsFileName, kFileNameLength, h.resultsFileName);
  f.String(at::endCommand, kEndCommandLength, h.endCommand);
  f.String(at::followUpProgram, kFileNameLength, h.followUpProgram);
  f.Byte(at::hasThresholds, h.hasThresholds);
  f.Ref(at::thresholds, h.thresholds);
}

template <class Fields, class Record>
void QuestionFields(const Fields& f, Record& r) {
  namespace at = question_offset;
  f.Ref(at::text, r.text);
  f.Byte(at::choiceCount, r.choiceCount);
  f.Byte(at::correctAnswer, r.correctAnswer);
  // The flag and the reference are carried independently: a zero flag does not stop the reference
  // from being read or written.
  f.Byte(at::hasMore, r.hasMore);
  f.Ref(at::more, r.more);
  f.Byte(at::hasExplanation, r.hasExplanation);
  f.Ref(at::explanation, r.explanation);
}

template <class Fields, class Record>
void HelpTopicFields(const Fields& f, Record& r) {
  f.String(help_topic_offset::title, kTopicTitleLength, r.title);
  f.Ref(help_topic_offset::text, r.text);
}

}  // namespace

// The fixed span size puts the length requirement into the type: an array of another size does not
// compile.
TestHeader DecodeTestHeader(std::span<const std::uint8_t, kHeaderSize> bytes) {
  TestHeader header;
  HeaderFields(FieldReader(bytes), header);
  return header;
}

QuestionRecord DecodeQuestionRecord(std::span<const std::uint8_t, kQuestionRecordSize> bytes) {
  QuestionRecord record;
  QuestionFields(FieldReader(bytes), record);
  return record;
}

HelpTopicRecord DecodeHelpTopicRecord(std::span<const std::uint8_t, kHelpTopicRecordSize> bytes) {
  HelpTopicRecord record;
  HelpTopicFields(FieldReader(bytes), record);
  return record;
}

HeaderBytes EncodeTestHeader(const TestHeader& header) {
  // Zeroed first, because short strings leave the rest of their field unwritten; the result then
  // depends on the header alone.
  HeaderBytes bytes{};
  HeaderFields(FieldWriter(bytes), header);
  return bytes;
}

QuestionRecordBytes EncodeQuestionRecord(const QuestionRecord& record) {
  QuestionRecordBytes bytes{};
  QuestionFields(FieldWriter(bytes), record);
  return bytes;
}

HelpTopicRecordBytes EncodeHelpTopicRecord(const HelpTopicRecord& record) {
  HelpTopicRecordBytes bytes{};
  HelpTopicFields(FieldWriter(bytes), record);
  return bytes;
}

bool HasTestMagic(std::span<const std::uint8_t> firstBytes) {
  // The size is tested first, since std::equal would read past the end of a shorter input. The
  // cast lets a magic character above 127 match its byte where char is signed.
  return firstBytes.size() >= kTestMagic.size() &&
         std::equal(kTestMagic.begin(), kTestMagic.end(), firstBytes.begin(),
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

}  // namespace ql

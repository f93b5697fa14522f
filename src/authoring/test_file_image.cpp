/*
 * Turns the bytes of a test file into a TestImage and reports damage as findings, without throwing
 * exceptions of its own. Read tests the length and the signature, decodes the header, then fetches
 * each text through Block, which unpacks it with the header's nibble table; header_ must therefore
 * be set before the first Block call. A text that cannot be read is left empty or cut and reading
 * goes on, so an image can come back together with errors and callers must look at both. Nothing
 * comes back when the header, the question records or the help records in use cannot be read.
 */
#include "authoring/test_file_image.hpp"

#include <span>
#include <string>

#include "core/decompress.hpp"
#include "core/test_format.hpp"
#include "core/test_records.hpp"

namespace ql {
namespace {

// Kept in the unnamed namespace because test_reader.cpp defines a class of the same name; with
// external linkage the two would break the one-definition rule.
class ImageReader {
 public:
  ImageReader(std::string_view bytes, Diagnostics& findings)
      : bytes_(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
        findings_(findings) {}

  std::optional<TestImage> Read() {
    // Must come first: the signature test and the header decoding take fixed-size pieces of the
    // span, which is undefined when it is shorter.
    if (bytes_.size() < kHeaderSize) {
      findings_.Error({}, "the file is " + std::to_string(bytes_.size()) +
                              " bytes long, shorter than the 248-byte header of a test file");
      return std::nullopt;
    }
    if (!HasTestMagic(bytes_.first(kTestMagic.size()))) {
      findings_.Error({}, "not a test file: it does not begin with the test file signature");
      return std::nullopt;
    }
    header_ = DecodeTestHeader(bytes_.first<kHeaderSize>());
    const TestHeader& h = header_;
    TestImage image;
    image.unusedHeaderBytes = h.unusedBytes;
    image.options = h.options;
    image.createdTime = h.createdTime;
    image.createdDate = h.createdDate;
    image.textColours = {h.textForeground, h.textBackground};
    image.helpColours = {h.helpForeground, h.helpBackground};
    image.noteColours = {h.noteForeground, h.noteBackground};
    image.title = h.title;
    image.gradeFileName = h.gradeFileName;
    image.resultsFileName = h.resultsFileName;
    image.endCommand = h.endCommand;
    image.followUpProgram = h.followUpProgram;

    image.infoText = Block(h.infoText, "info_text", image.HasOption(TestOption::ShowTestInfo));
    image.startCommands =
        Block(h.startCommands, "start_commands", image.HasOption(TestOption::StartCommands));
    image.detailLabels =
        Block(h.detailLabels, "detail_labels", image.HasOption(TestOption::CustomDetails));
    image.utilitiesMenu =
        Block(h.utilitiesMenu, "utilities", image.HasOption(TestOption::UtilitiesMenu));
    image.customTexts =
        Block(h.customTexts, "custom_texts", image.HasOption(TestOption::CustomTexts));
    image.resultsTrailer =
        Block(h.resultsTrailer, "results_trailer", image.HasOption(TestOption::ResultsTrailer));
    // The player tests these flags for exactly 1.
    image.hasBandCommands = h.hasBandCommands == 1;
    // Read whatever the flag says: a flag of 0 or 2 makes hasBandCommands false, but the lines
    // still reach the image and a bad position is only a warning.
    image.bandCommands = Block(h.bandCommands, "band_commands", image.hasBandCommands);
    image.hasThresholds = h.hasThresholds == 1;
    image.thresholds = Block(h.thresholds, "thresholds", image.hasThresholds);

    if (!Questions(image) || !HelpTopics(image)) {
      return std::nullopt;
    }
    return image;
  }

 private:
  // The sum is taken in 64 bits so that a large position cannot wrap round. In a file of 1000
  // bytes, position 900 with length 100 is inside and length 101 is not; a negative position is
  // outside.
  bool Inside(std::int64_t position, std::int64_t length) const {
    return position >= 0 && length >= 0 &&
           position + length <= static_cast<std::int64_t>(bytes_.size());
  }

  // The lines of a block as the player gets them. A block that the player reads (`used`) and
  // that lies past the end of the file is an error; one it never reads is only dropped.
  BlockLines Block(const TextBlockRef& ref, const std::string& what, bool used) {
    // An empty block is accepted without a look at its position, which then means nothing.
    if (ref.length == 0) {
      return {};
    }
    // The full stated length must fit, before the cut to 5000 below: a block of 6000 bytes with
    // 5500 left in the file is dropped, not shortened.
    if (!Inside(ref.position, ref.length)) {
      if (used) {
        findings_.Error(
            {}, what + " lies past the end of the file (the player stops with run-time error 100)");
      } else {
        findings_.Warning({}, what + " lies past the end of the file; the player never reads it");
      }
      return {};
    }
    std::size_t length = ref.length;
    if (length > kMaxBlockBytes) {
      findings_.Error(
          {}, what + " takes " + std::to_string(length) + " bytes; a text takes at most 5000");
      length = kMaxBlockBytes;
    }
    TextLinesBuffer lines{};
    std::uint16_t count = 0;
    Decompress(lines, count, bytes_.subspan(static_cast<std::size_t>(ref.position), length),
               header_.nibbleTable);
    BlockLines out;
    // Lines are numbered from 1. Each is copied into a string of its own, as the buffer ends with
    // this call.
    for (int k = 1; k <= count; ++k) {
      out.emplace_back(TextLine(lines, k));
    }
    return out;
  }

  bool Questions(TestImage& image) {
    int count = header_.questionCount;
    if (count > kMaxQuestions) {
      findings_.Error(
          {}, "the header counts " + std::to_string(count) + " questions; a test has at most 250");
      count = kMaxQuestions;
    }
    // One test covers the whole table, after the count is cut, so the loop can take each record
    // without a further check; a header count of 300 needs room for 250 records only.
    if (!Inside(header_.questionsPos, static_cast<std::int64_t>(count) * kQuestionRecordSize)) {
      findings_.Error({}, "the question records lie past the end of the file (run-time error 100)");
      return false;
    }
    for (int i = 0; i < count; ++i) {
      const auto at = static_cast<std::size_t>(header_.questionsPos) +
                      kQuestionRecordSize * static_cast<std::size_t>(i);
      const QuestionRecord r =
          DecodeQuestionRecord(bytes_.subspan(at).first<kQuestionRecordSize>());
      const std::string what = "question " + std::to_string(i + 1);
      QuestionImage& q = image.questions.emplace_back();
      q.text = Block(r.text, what, true);
      q.choiceCount = r.choiceCount;
      q.correctAnswer = r.correctAnswer;
      // Any value but 0 counts as set, unlike the header flags. A set flag with an empty block
      // gives a present but empty text, which is not the same as none.
      if (r.hasMore != 0) {
        q.more = Block(r.more, what + " more", true);
      }
      if (r.hasExplanation != 0) {
        q.explanation = Block(r.explanation, what + " explanation", true);
      }
    }
    return true;
  }

  bool HelpTopics(TestImage& image) {
    const bool used = image.HasOption(TestOption::HelpTopics);
    int count = header_.helpCount;
    if (count > kMaxHelpTopics) {
      if (used) {
        findings_.Error({}, "the header counts " + std::to_string(count) +
                                " help topics; a test has at most 30");
      }
      count = kMaxHelpTopics;
    }
    if (!Inside(header_.helpPos, static_cast<std::int64_t>(count) * kHelpTopicRecordSize)) {
      if (used) {
        findings_.Error({},
                        "the help topic records lie past the end of the file (run-time error 100)");
        return false;
      }
      // Without the option a lost table costs only the topics: the image keeps an empty list and
      // the result is still true, so Read returns the test.
      findings_.Warning(
          {}, "the help topic records lie past the end of the file; the player never reads them");
      return true;
    }
    for (int k = 0; k < count; ++k) {
      const auto at = static_cast<std::size_t>(header_.helpPos) +
                      kHelpTopicRecordSize * static_cast<std::size_t>(k);
      const HelpTopicRecord r =
          DecodeHelpTopicRecord(bytes_.subspan(at).first<kHelpTopicRecordSize>());
      image.helpTopics.push_back(
          {r.title, Block(r.text, "help topic " + std::to_string(k + 1), used)});
    }
    return true;
  }

  std::span<const std::uint8_t> bytes_;
  Diagnostics& findings_;
  TestHeader header_;
};

}  // namespace

std::optional<TestImage> ReadTestImage(std::string_view bytes, Diagnostics& findings) {
  return ImageReader(bytes, findings).Read();
}

}  // namespace ql

/*
 * Decodes a test file into a TestImage and stops with TestReadError at the first piece that is
 * needed but lies outside the file. Read decodes the header, then the sections, the questions and
 * the help topics, whose bytes all pass the bounds check in Bytes before use. Counts and blocks
 * over the limits do not stop it: they are cut, and Cut notes this in the caller's list when there
 * is one. Pieces that the options switch off are forgiven and left empty if unreadable. The nibble
 * table goes into the image, so writing it again uses the same one.
 */
#include "authoring/test_reader.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <utility>

#include "core/decompress.hpp"
#include "core/test_records.hpp"

namespace ql {
namespace {

// Serves one file: the byte view is not a copy, and the line buffer and its count are overwritten
// by each block.
class ImageReader {
 public:
  ImageReader(std::string_view bytes, std::vector<std::string>* cuts)
      : bytes_(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), cuts_(cuts) {}

  TestImage Read() {
    if (bytes_.size() < kHeaderSize)
      throw TestReadError("header: the file holds " + std::to_string(bytes_.size()) +
                          " bytes, a test file at least " + std::to_string(kHeaderSize));
    if (!HasTestMagic(bytes_))
      throw TestReadError("header: not a test file (wrong signature)");
    const TestHeader h = DecodeTestHeader(bytes_.first<kHeaderSize>());
    // Both must be set before the first section is read: Section consults options_ and Block
    // unpacks with table_.
    table_ = h.nibbleTable;
    options_ = h.options;

    TestImage image;
    image.unusedHeaderBytes = h.unusedBytes;
    image.options = h.options;
    image.nibbleTable.assign(h.nibbleTable.begin(), h.nibbleTable.end());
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
    image.infoText = Section("infoText", h.infoText, TestOption::ShowTestInfo);
    image.startCommands = Section("startCommands", h.startCommands, TestOption::StartCommands);
    image.detailLabels = Section("detailLabels", h.detailLabels, TestOption::CustomDetails);
    image.utilitiesMenu = Section("utilitiesMenu", h.utilitiesMenu, TestOption::UtilitiesMenu);
    image.customTexts = Section("customTexts", h.customTexts, TestOption::CustomTexts);
    image.resultsTrailer = Section("resultsTrailer", h.resultsTrailer, TestOption::ResultsTrailer);
    // The player reads these two only when their flag is 1, and a source holds them only so.
    image.hasBandCommands = h.hasBandCommands == 1;
    // With any other flag the block is not even located, so a bad position there goes unnoticed
    // and the lines stay empty.
    if (image.hasBandCommands)
      image.bandCommands = Block("bandCommands", h.bandCommands);
    image.hasThresholds = h.hasThresholds == 1;
    if (image.hasThresholds)
      image.thresholds = Block("thresholds", h.thresholds);

    const int questions = std::min<int>(h.questionCount, kMaxQuestions);
    if (h.questionCount > kMaxQuestions)
      Cut("header: " + std::to_string(h.questionCount) + " questions, at most " +
          std::to_string(kMaxQuestions));
    for (int n = 0; n < questions; ++n) {
      const std::string where = "question " + std::to_string(n + 1);
      // Each record is checked on its own as it is reached. A failure at question 7 throws away
      // the six before it too, as the image is lost with the exception.
      const QuestionRecord r = DecodeQuestionRecord(
          Record<kQuestionRecordSize>(where, h.questionsPos, kQuestionRecordSize * n));
      QuestionImage& q = image.questions.emplace_back();
      q.text = Block(where + " text", r.text);
      q.choiceCount = r.choiceCount;
      q.correctAnswer = r.correctAnswer;
      if (r.hasMore != 0)
        q.more = Block(where + " more", r.more);
      if (r.hasExplanation != 0)
        q.explanation = Block(where + " explanation", r.explanation);
    }
    if (IsBitSet(h.options, TestOption::HelpTopics)) {
      image.helpTopics = HelpTopics(h);
    } else {
      // The player reads no topics without HelpTopics: ones it could not read are none.
      const std::size_t cutsBefore = cuts_ != nullptr ? cuts_->size() : 0;
      // All or nothing: the topics are assigned only once the whole list is read, so a failure at
      // topic 2 also drops topic 1. The notes made during the attempt go with them, or the caller
      // would be told of cuts in topics that the image does not hold.
      try {
        image.helpTopics = HelpTopics(h);
      } catch (const TestReadError&) {
        if (cuts_ != nullptr)
          cuts_->resize(cutsBefore);
      }
    }
    return image;
  }

 private:
  std::vector<HelpTopicImage> HelpTopics(const TestHeader& h) {
    const int count = std::min<int>(h.helpCount, kMaxHelpTopics);
    if (h.helpCount > kMaxHelpTopics)
      Cut("header: " + std::to_string(h.helpCount) + " help topics, at most " +
          std::to_string(kMaxHelpTopics));
    std::vector<HelpTopicImage> topics;
    for (int k = 0; k < count; ++k) {
      const std::string where = "help topic " + std::to_string(k + 1);
      const HelpTopicRecord r = DecodeHelpTopicRecord(
          Record<kHelpTopicRecordSize>(where, h.helpPos, kHelpTopicRecordSize * k));
      topics.push_back({r.title, Block(where + " text", r.text)});
    }
    return topics;
  }

  // The bytes [position, position + length) of the file; positions are taken as unsigned,
  // as the player's seek does.
  std::span<const std::uint8_t> Bytes(const std::string& where, std::int32_t position,
                                      std::size_t offset, std::size_t length) const {
    // Widened before the offset is added, so the sum cannot wrap. A position of -1 becomes
    // 4294967295, which lies past the end of any smaller file.
    const std::uint64_t start = static_cast<std::uint32_t>(position) + std::uint64_t{offset};
    if (!Fits(start, length))
      throw TestReadError(where + ": past the end of the file");
    // An empty piece passes the check at any position, and subspan with a start past the end would
    // be undefined.
    return length == 0 ? std::span<const std::uint8_t>{} : bytes_.subspan(start, length);
  }

  // Written as a subtraction so that no sum can overflow; the test of start comes first to keep
  // the difference from going below zero. With 1000 bytes and start 900, length 100 fits and 101
  // does not.
  bool Fits(std::uint64_t start, std::size_t length) const {
    return length == 0 || (start <= bytes_.size() && length <= bytes_.size() - start);
  }

  template <std::size_t N>
  std::span<const std::uint8_t, N> Record(const std::string& where, std::int32_t position,
                                          std::size_t offset) const {
    return Bytes(where, position, offset, N).template first<N>();
  }

  void Cut(std::string what) const {
    if (cuts_ != nullptr)
      cuts_->push_back(std::move(what));
  }

  // A section that the player reads only with its option: without it, one that the player
  // could not read is taken as empty rather than as damage.
  BlockLines Section(const std::string& where, const TextBlockRef& ref, TestOption option) {
    // With the option off, a block of 6000 bytes gives no lines and no note; with it on, its first
    // 5000 bytes are read and the cut is noted. A readable block is taken either way.
    const bool used = IsBitSet(options_, option);
    if (!used && (ref.length > kMaxBlockBytes ||
                  !Fits(static_cast<std::uint32_t>(ref.position), ref.length)))
      return {};
    return Block(where, ref);
  }

  BlockLines Block(const std::string& where, const TextBlockRef& ref) {
    if (ref.length > kMaxBlockBytes)
      Cut(where + ": block of " + std::to_string(ref.length) + " bytes, at most " +
          std::to_string(kMaxBlockBytes));
    // Only the bytes that will be used must be in the file: a block of 6000 bytes with 5500 left
    // is cut to 5000 and read.
    const auto packed =
        Bytes(where, ref.position, 0, std::min<std::size_t>(ref.length, kMaxBlockBytes));
    // The buffer is shared by all blocks, so it is cleared to keep text of the previous one out of
    // this one.
    lines_.fill(0);
    Decompress(lines_, lineCount_, packed, table_);
    BlockLines lines;
    for (int k = 1; k <= lineCount_; ++k)
      lines.emplace_back(TextLine(lines_, k));
    return lines;
  }

  std::span<const std::uint8_t> bytes_;
  std::vector<std::string>* cuts_;
  NibbleTable table_{};
  std::uint16_t options_ = 0;
  TextLinesBuffer lines_{};
  std::uint16_t lineCount_ = 0;
};

}  // namespace

TestImage ReadTestImage(std::string_view bytes, std::vector<std::string>* cuts) {
  return ImageReader(bytes, cuts).Read();
}

}  // namespace ql

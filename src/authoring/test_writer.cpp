/*
 * Lays out a TestImage as the bytes of a test file: header, question records, help topic records,
 * then the packed blocks. WriteTestFile checks the fields, builds the records without block
 * references, settles the nibble table, and then packs the blocks one by one while filling in
 * where each landed. The records are encoded last, because their references are known only after
 * that walk. ForEachBlock fixes the block order and also serves the counting of characters, so the
 * table is chosen from the same texts that get packed. A breach of the limits throws
 * TestWriteError, and no partial file is returned.
 */
#include "authoring/test_writer.hpp"

#include <algorithm>
#include <vector>

#include "authoring/compress.hpp"
#include "core/test_records.hpp"

namespace ql {
namespace {

// The records of the file before the blocks are placed.
struct Layout {
  TestHeader header;
  // Index i here belongs to index i of the image's questions, and likewise for the help topics;
  // ForEachBlock relies on it.
  std::vector<QuestionRecord> questions;
  std::vector<HelpTopicRecord> helpTopics;
};

// Marked as not returning, so callers need no code after it for the refused case.
[[noreturn]] void Refuse(const std::string& where, const std::string& what) {
  throw TestWriteError(where + ": " + what);
}

// The limit itself is allowed. Bytes and characters are the same here, as the texts are in code
// page 437.
void CheckLength(const std::string& where, const std::string& text, std::size_t maxLength) {
  if (text.size() > maxLength)
    Refuse(where,
           std::to_string(text.size()) + " characters, at most " + std::to_string(maxLength));
}

// The fields outside the blocks that the file cannot hold.
void CheckFields(const TestImage& image) {
  // The counts must be checked before RecordsOf narrows them: 256 help topics would become 0 in
  // the header's single byte.
  if (image.questions.size() > kMaxQuestions)
    Refuse("questions",
           std::to_string(image.questions.size()) + ", at most " + std::to_string(kMaxQuestions));
  if (image.helpTopics.size() > kMaxHelpTopics)
    Refuse("help topics",
           std::to_string(image.helpTopics.size()) + ", at most " + std::to_string(kMaxHelpTopics));
  CheckLength("title", image.title, kTitleLength);
  CheckLength("grade file name", image.gradeFileName, kFileNameLength);
  CheckLength("results file name", image.resultsFileName, kFileNameLength);
  CheckLength("end command", image.endCommand, kEndCommandLength);
  CheckLength("follow-up program", image.followUpProgram, kFileNameLength);
  for (std::size_t k = 0; k < image.helpTopics.size(); ++k)
    CheckLength("help topic " + std::to_string(k + 1) + " title", image.helpTopics[k].title,
                kTopicTitleLength);
}

// Leaves the block references and the nibble table at their defaults; WriteTestFile fills them in
// later.
Layout RecordsOf(const TestImage& image) {
  Layout layout;
  TestHeader& h = layout.header;
  h.magic = std::string(kTestMagic.substr(1));
  h.unusedBytes = image.unusedHeaderBytes;
  h.options = image.options;
  h.createdTime = image.createdTime;
  h.createdDate = image.createdDate;
  h.textForeground = image.textColours.foreground;
  h.textBackground = image.textColours.background;
  h.helpForeground = image.helpColours.foreground;
  h.helpBackground = image.helpColours.background;
  h.noteForeground = image.noteColours.foreground;
  h.noteBackground = image.noteColours.background;
  // The tables follow the header without a gap, and WriteTestFile must append them in this order
  // for the positions to hold. With no questions both positions are 248, the size of the header.
  h.questionsPos = static_cast<std::int32_t>(kHeaderSize);
  h.questionCount = static_cast<std::uint16_t>(image.questions.size());
  h.helpPos = static_cast<std::int32_t>(kHeaderSize + kQuestionRecordSize * image.questions.size());
  h.helpCount = static_cast<std::uint8_t>(image.helpTopics.size());
  h.title = image.title;
  h.hasBandCommands = image.hasBandCommands ? 1 : 0;
  h.gradeFileName = image.gradeFileName;
  h.resultsFileName = image.resultsFileName;
  h.endCommand = image.endCommand;
  h.followUpProgram = image.followUpProgram;
  h.hasThresholds = image.hasThresholds ? 1 : 0;

  for (const QuestionImage& q : image.questions) {
    QuestionRecord& r = layout.questions.emplace_back();
    r.choiceCount = q.choiceCount;
    r.correctAnswer = q.correctAnswer;
    // The flag follows presence, not content: a text that is present but has no lines gives flag 1
    // with an empty reference.
    r.hasMore = q.more ? 1 : 0;
    r.hasExplanation = q.explanation ? 1 : 0;
  }
  for (const HelpTopicImage& topic : image.helpTopics)
    layout.helpTopics.emplace_back().title = topic.title;
  return layout;
}

// Every block of the image in the order the file holds them, with the reference that locates
// it: f(where, lines, ref).
template <class F>
void ForEachBlock(const TestImage& image, Layout& layout, F&& f) {
  // The layout must come from RecordsOf on the same image, since its records are reached by the
  // image's indexes. The header blocks are visited even when their option or flag is off, so their
  // text is kept in the file.
  TestHeader& h = layout.header;
  f("infoText", image.infoText, h.infoText);
  f("startCommands", image.startCommands, h.startCommands);
  f("detailLabels", image.detailLabels, h.detailLabels);
  f("utilitiesMenu", image.utilitiesMenu, h.utilitiesMenu);
  f("customTexts", image.customTexts, h.customTexts);
  f("resultsTrailer", image.resultsTrailer, h.resultsTrailer);
  f("bandCommands", image.bandCommands, h.bandCommands);
  f("thresholds", image.thresholds, h.thresholds);
  for (std::size_t i = 0; i < image.questions.size(); ++i) {
    const QuestionImage& q = image.questions[i];
    QuestionRecord& r = layout.questions[i];
    const std::string where = "question " + std::to_string(i + 1);
    f(where + " text", q.text, r.text);
    // An absent text is not visited, so its reference stays at the default and no bytes are spent
    // on it.
    if (q.more)
      f(where + " more", *q.more, r.more);
    if (q.explanation)
      f(where + " explanation", *q.explanation, r.explanation);
  }
  for (std::size_t k = 0; k < image.helpTopics.size(); ++k)
    f("help topic " + std::to_string(k + 1) + " text", image.helpTopics[k].text,
      layout.helpTopics[k].text);
}

// Lines within their limits always fit the player's packed buffer: a character or break
// escaped takes three codes.
static_assert(kMaxLines * (kMaxLineLength + 1) * 3 / 2 + 1 <= kMaxBlockBytes);

// At the limits, 25 lines of 81 characters and a break each are 2050 characters; at three
// half-byte codes apiece they take 3075 bytes, well under 5000. Lifting a limit here undoes that
// bound.
void CheckLines(const std::string& where, const BlockLines& lines) {
  if (lines.size() > static_cast<std::size_t>(kMaxLines))
    Refuse(where, std::to_string(lines.size()) + " lines, at most " + std::to_string(kMaxLines));
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string line = where + " line " + std::to_string(k + 1);
    CheckLength(line, lines[k], kMaxLineLength);
    // A break inside a line would come back from the file as two lines.
    if (lines[k].find(static_cast<char>(kLineBreak)) != std::string::npos)
      Refuse(line, "holds the line break character 0xEA");
  }
}

NibbleTable TableOf(const TestImage& image) {
  if (image.nibbleTable.empty())
    return ChooseNibbleTable(image);
  // The count must be exact before the copy below, which would write past the fixed-size table if
  // there were more characters.
  if (image.nibbleTable.size() != kNibbleTableSize)
    Refuse("nibble table", std::to_string(image.nibbleTable.size()) + " characters, not " +
                               std::to_string(kNibbleTableSize));
  NibbleTable table{};
  std::transform(image.nibbleTable.begin(), image.nibbleTable.end(), table.begin(),
                 [](char c) { return static_cast<std::uint8_t>(c); });
  return table;
}

void Append(std::string& out, std::span<const std::uint8_t> bytes) {
  out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

// The layout is built only because ForEachBlock needs one to hand out references, which are
// ignored here. The lines are counted before CheckLines has seen them; those over the limits are
// refused later, during packing.
NibbleTable ChooseNibbleTable(const TestImage& image) {
  CharacterCounts counts{};
  Layout layout = RecordsOf(image);
  ForEachBlock(image, layout, [&](const std::string&, const BlockLines& lines, TextBlockRef&) {
    CountCharacters(lines, counts);
  });
  return ChooseNibbleTable(counts);
}

std::string WriteTestFile(const TestImage& image) {
  CheckFields(image);
  Layout layout = RecordsOf(image);
  // One table serves the whole file, so it must be settled before the first block is packed, and
  // the header must carry that same table for the blocks to be readable.
  const NibbleTable table = TableOf(image);
  layout.header.nibbleTable = table;

  std::string blocks;
  // References count from the start of the file, so the size of all the records has to be known
  // before any block is placed.
  const std::size_t firstBlock = kHeaderSize + kQuestionRecordSize * layout.questions.size() +
                                 kHelpTopicRecordSize * layout.helpTopics.size();
  ForEachBlock(
      image, layout, [&](const std::string& where, const BlockLines& lines, TextBlockRef& ref) {
        CheckLines(where, lines);
        const std::string packed = CompressBlock(lines, table);
        // The position is taken before the block is appended. If firstBlock is 1000 and the first
        // block packs to 300 bytes, it is placed at 1000 and the next at 1300. A block that packs
        // to nothing gets the default reference. The length fits 16 bits because CheckLines has
        // bounded the text.
        ref = packed.empty() ? TextBlockRef{}
                             : TextBlockRef{static_cast<std::int32_t>(firstBlock + blocks.size()),
                                            static_cast<std::uint16_t>(packed.size())};
        blocks += packed;
      });

  std::string file;
  file.reserve(firstBlock + blocks.size());
  // Encoded only now: any earlier, the header would lack the references set during the walk.
  Append(file, EncodeTestHeader(layout.header));
  for (const QuestionRecord& r : layout.questions)
    Append(file, EncodeQuestionRecord(r));
  for (const HelpTopicRecord& r : layout.helpTopics)
    Append(file, EncodeHelpTopicRecord(r));
  file += blocks;
  return file;
}

}  // namespace ql

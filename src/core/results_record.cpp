/*
 * Turns a run into the text appended to its results file. GatherRunRecord copies what is needed
 * out of the run context into a RunRecord, with SortAnswers splitting the order list; formatting
 * then works on that record and the screen texts alone. FormatResultsRecord builds the text in a
 * ResultsLayout, whose Head and item formats the printed report shares, so a change to them shows
 * in both outputs.
 */
#include "core/results_record.hpp"

#include "core/run_context.hpp"
#include "platform/dos_time.hpp"
#include "platform/strings.hpp"

namespace ql {

RunRecord GatherRunRecord(RunContext& ctx, const std::string& testName) {
  LoadedTest& test = ctx.test;
  const TestHeader& header = test.header;
  RunRecord record;
  record.title = header.title;
  record.totalQuestions = test.TotalQuestions;
  record.testName = testName;
  record.createdDate = header.createdDate;
  record.sequential = test.flags.sequential;
  record.answerShown = test.flags.showAnswer;
  record.retakeAllowed = test.flags.retake;
  // Without custom details there is exactly one line, the name (empty when none was asked).
  const TakerDetails& details = ctx.details;
  // The clamp bounds the copy below whatever DetailCount holds: -1 copies nothing, a count above
  // kMaxFields is cut to it.
  const int lines = IsBitSet(header.options, TestOption::CustomDetails)
                        ? std::clamp(details.DetailCount, 0, TakerDetails::kMaxFields)
                        : 1;
  record.details.assign(details.DetailValues.begin(), details.DetailValues.begin() + lines);
  SortAnswers(record, ctx.order, ctx.QuestionsToTake, CorrectAnswers(test));
  if (IsBitSet(header.options, TestOption::ResultsTrailer)) {
    // Reading comes first: the copy taken next is of the lines this call loads.
    ReadTextBlock(test, header.resultsTrailer);
    record.trailer = test.TextLinesCopy();
  }
  return record;
}

void SortAnswers(RunRecord& record, const OrderList& order, int questionsToTake,
                 const CorrectAnswerOf& correctAnswerOf) {
  // Emptied so that a reused record keeps no old answers. Each used entry then lands in exactly
  // one list, so Attempted() equals their number.
  record.wrong.clear();
  record.right.clear();
  for (const OrderEntry& entry : order.Used(questionsToTake)) {
    if (IsRight(entry, correctAnswerOf))
      record.right.push_back(entry.question);
    else
      record.wrong.push_back(entry);
  }
}

char ResultCharacter(std::uint8_t result) {
  // 1 + 64 is 65, "A"; 6 gives 70, "F"; "X" is 88, from a result of 24.
  return static_cast<char>(result + 64);
}

std::string CreatedDateText(std::uint16_t dosDate) {
  // For example, 0x1E67 holds year 15 after 1980, month 3 and day 7: "1995/03/07".
  const DosStamp stamp{dosDate};
  return std::to_string(stamp.Year()) + "/" + TwoDigits(stamp.Month()) + "/" +
         TwoDigits(stamp.Day());
}

std::string FormatResultsRecord(const RunRecord& record, const ScreenTexts& texts) {
  ResultsLayout out;
  out.Head(record, texts, HeadStyle::ResultsFile);

  if (record.Wrong() > 0) {
    out.Line(texts[txtIncorrectList]);
    out.Items(record.wrong, kFileWrongPerLine, WrongItem, [] {});
  }
  // Items leaves a short last line open, so the first line end closes it and the second makes an
  // empty line. With no wrong entries, or a multiple of 9, both make empty lines.
  out.EndLine();
  out.EndLine();

  if (record.Wrong() < record.Attempted()) {
    out.Line(texts[txtCorrectList]);
    out.Items(record.right, kFileRightPerLine, RightItem, [] {});
  }
  out.EndLine();
  out.EndLine();

  if (record.trailer)
    for (const std::string& line : *record.trailer)
      out.Line(line);
  return out.Take();
}

std::string RightAligned(int n, int width) {
  std::string digits = std::to_string(n);
  // The test also keeps the unsigned subtraction from wrapping when the digits outnumber the
  // columns.
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  return digits;
}

std::string WrongItem(const OrderEntry& entry) {
  // Question 12 with result 2 gives "  12(B) ", 8 columns, so 9 items fill 72 columns and the
  // report's 10 fill 80.
  return RightAligned(entry.question, 4) + "(" + ResultCharacter(entry.result) + ") ";
}

std::string RightItem(int question) {
  return RightAligned(question, 4);
}

void ResultsLayout::Head(const RunRecord& record, const ScreenTexts& texts, HeadStyle style) {
  const bool report = style == HeadStyle::Report;
  Line(texts[txtTestTitle] + " " + record.title);
  Line(texts[txtMaxQuestions] + " " + std::to_string(record.totalQuestions));
  Line(texts[txtFilename] + " " + (report ? record.testName : UpperCase(record.testName)) + ".QLT");
  Line(texts[txtCreated] + " " + CreatedDateText(record.createdDate));
  Line(record.sequential ? texts[txtSequential] : texts[txtRandom]);
  Line(record.answerShown ? texts[txtAnswerShown] : texts[txtAnswerNotShown]);
  Line(record.retakeAllowed ? texts[txtRetakeAllowed] : texts[txtRetakeNotAllowed]);
  EndLine();
  for (const std::string& value : record.details)
    Line((report ? std::string(10, ' ') : std::string()) + value);
  EndLine();
  Line(texts[txtQuestionsAttempted] + " " + std::to_string(record.Attempted()));
  Line(texts[txtIncorrect] + " " + std::to_string(record.Wrong()));
  Line(texts[txtPercentage] + " " + RightAligned(record.PercentageRight(), 3) + "%");
  EndLine();
}

}  // namespace ql

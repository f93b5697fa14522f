#include "core/report.hpp"

#include "core/results_record.hpp"
#include "core/run_context.hpp"
#include "input/prompts.hpp"
#include "platform/colours.hpp"
#include "platform/notices.hpp"
#include "platform/printer.hpp"
#include "platform/toolkit.hpp"

namespace ql {

namespace {

using colour::kBlue;
using colour::kYellow;

// The report's text with its page counter. The counter does not see every line: the head
// counts as a fixed 17, and only the list lines are added to it.
class ReportLayout {
 public:
  ResultsLayout& out() { return out_; }
  int counter = 0;

  void FormFeed() {
    out_.Text("\x0C");
    out_.EndLine();
    counter = 0;
  }
  // A list line was ended: count it, and start a new page when this one is full.
  void CountListLine() {
    ++counter;
    if (counter > kReportPageLines)
      FormFeed();
  }
  // Starts a new page when lines more lines would pass its end.
  void KeepTogether(int lines) {
    if (lines + counter > kReportPageLines)
      FormFeed();
  }

 private:
  ResultsLayout out_;
};

constexpr int kHeadLines = 17;

}  // namespace

std::string FormatReport(const RunRecord& record, const ScreenTexts& texts) {
  ReportLayout page;
  ResultsLayout& out = page.out();
  out.Head(record, texts, HeadStyle::Report);
  page.counter = kHeadLines;

  const int wrong = record.Wrong();
  const int attempted = record.Attempted();
  if (wrong > 0) {
    page.KeepTogether(wrong / 10 + 1);
    out.Line(texts[txtIncorrectList]);
    out.Items(record.wrong, kReportWrongPerLine, WrongItem, [&] { page.CountListLine(); });
  }
  out.EndLine();
  out.EndLine();

  if (wrong < attempted) {
    page.counter += 2;
    // The room needed is judged at 15 numbers a line although a line holds 19: the report
    // has always done so, and it only starts the list on a new page a little early.
    page.KeepTogether((attempted - wrong) / 15 + 1);
    out.Line(texts[txtCorrectList]);
    out.Items(record.right, kReportRightPerLine, RightItem, [&] { page.CountListLine(); });
  }
  out.EndLine();
  out.EndLine();

  if (record.trailer) {
    page.KeepTogether(static_cast<int>(record.trailer->size()) + 2);
    for (const std::string& line : *record.trailer)
      out.Line(line);
  }
  page.FormFeed();
  return out.Take();
}

namespace {

// The window that asks for the printer; true when the taker chose to retry.
bool AskToRetry(Toolkit& tk, const ScreenTexts& texts) {
  tk.OpenWindow(18, 14, 62, 17, kYellow, kBlue, kDoubleLine);
  tk.PutTextBetween(18, 62, 15, kYellow, kBlue, texts[txtPrinterNotReady]);
  tk.PutTextBetween(18, 62, 16, kYellow, kBlue, texts[txtPrinterRetry]);
  const bool retry = ReadZeroOrOne(tk) == '1';
  tk.CloseWindow();
  return retry;
}

}  // namespace

void PrintReport(Toolkit& tk, Printer& printer, const RunRecord& record, const ScreenTexts& texts) {
  if (!printer.IsReady() && (!AskToRetry(tk, texts) || !printer.IsReady()))
    return;
  printer.Print(FormatReport(record, texts));
}

void PrintReport(RunContext& ctx, const std::string& testName) {
  // Without a printer the check fails every time: the window, one retry, no report.
  RecordingPrinter absent;
  absent.SetReady(false);
  Printer& printer = ctx.printer != nullptr ? *ctx.printer : absent;
  PrintReport(ctx.toolkit, printer, GatherRunRecord(ctx, testName), ctx.test.texts);
  // The taker saw only the test's words for a printer that was not ready; why it was not is
  // for whoever looks after the machine.
  if (ctx.notices != nullptr && ctx.printer != nullptr && !printer.WhyNotReady().empty())
    ctx.notices->Add("the report was not printed: " + printer.WhyNotReady());
}

}  // namespace ql

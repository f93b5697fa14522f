/*
 * Checks what a finished run leaves behind: the results file written by SaveResultsFile and the
 * report sent by PrintReport. Each test builds a FinishedRun from the replaced-texts image, fills
 * in details and answers, calls one of the two functions through the run's context, and then reads
 * the file, the printer's jobs, the display or the notices. Keys for a prompt must be queued
 * before the call, since the call itself reads them.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/report.hpp"
#include "core/results_file.hpp"
#include "errors/run_time_error.hpp"
#include "platform/notices.hpp"
#include "platform/printer.hpp"
#include "support/error_code.hpp"
#include "support/results_fixtures.hpp"
#include "support/results_test_run.hpp"

namespace ql {
namespace {

using testing_support::FinishedRun;
using testing_support::ReadFile;
using testing_support::ReplacedTextsTest;

// Questions 1 and 3 are right, question 2 got choice 3 and so is listed as 2(C), and question 4 is
// unanswered and listed as 4(X): 2 of 4 gives 50%. The file name takes six letters of the last
// word of the first detail, then 00.
TEST(ResultsStages, SaveWritesTheLoadedTestsRecordWithItsReplacedTexts) {
  FinishedRun run(ReplacedTextsTest());
  run.Details({"Mary Ann Williamson", "4B"});
  run.Answer({1, 3, 3, NotAnswered});
  SaveResultsFile(run.ctx, "alg");
  // The title is split after \x82 because a hex escape takes in every hex digit that follows, and
  // the b of "bre" is one.
  EXPECT_EQ(ReadFile("WILLIA00.QLD"),
            "Titre : Alg\x82"
            "bre\r\n"
            "Maximum Questions = 4\r\n"
            "Fichier = ALG.QLT\r\n"
            "Created 1999/12/31\r\n"
            "Sequential presentation\r\n"
            "Correct answer displayed\r\n"
            "Retake not allowed\r\n"
            "\r\n"
            "Mary Ann Williamson\r\n"
            "4B\r\n"
            "\r\n"
            "Questions attempted : 4\r\n"
            "Fausses = 2\r\n"
            "Percentage correct =  50%\r\n"
            "\r\n"
            "Mal r\x82pondu :\r\n"
            "   2(C)    4(X) \r\n"
            "\r\n"
            "Questions answered correctly :\r\n"
            "   1   3\r\n"
            "\r\n"
            "Bonne chance !\r\n");
}

TEST(ResultsStages, WithoutCustomDetailsOneDetailLineAndTheFixedName) {
  TestImage image = ReplacedTextsTest();
  image.SetOption(TestOption::CustomDetails, false);
  image.SetOption(TestOption::ResultsTrailer, false);
  // The drive is dropped and the extension replaced, so the record lands in CLASS.QLD.
  image.resultsFileName = "A:CLASS.DAT";
  FinishedRun run(image);
  run.Answer({1, 2});
  SaveResultsFile(run.ctx, "alg");
  const std::string file = ReadFile("CLASS.QLD");
  EXPECT_NE(file.find("Retake not allowed\r\n\r\n\r\n\r\nQuestions attempted : 2\r\n"),
            std::string::npos)
      << file;  // the one detail line is empty: no details were asked
  // With the trailer switched off the file ends at the blank line after the right answers.
  EXPECT_TRUE(file.ends_with("   1   2\r\n\r\n"));
}

TEST(ResultsStages, TheBreakKeyDuringTheAppendEndsTheRunOnceTheRecordIsIn) {
  FinishedRun run(ReplacedTextsTest());
  run.Details({"Al", "4B"});
  run.Answer({1, 2, 3, 4});
  run.display.Key('x').Break();  // pressed while the record went in
  EXPECT_EQ(testing_support::CodeOf([&] { SaveResultsFile(run.ctx, "alg"); }), kBreakCode)
      << "the break was lost";
  // The trailer is the record's last line, so finding it shows that the error was raised only
  // after the whole record was written.
  EXPECT_TRUE(ReadFile("AL00.QLD").ends_with("Bonne chance !\r\n"));
  EXPECT_EQ(run.tk.ReadKeyCode(), 'x');  // what came before the break stays to be read
}

TEST(ResultsStages, PrintSendsTheReportToTheRunsPrinter) {
  FinishedRun run(ReplacedTextsTest());
  RecordingPrinter printer;
  run.ctx.printer = &printer;
  run.Details({"Al", "4B"});
  run.Answer({1, 2, 3, 4});
  PrintReport(run.ctx, "alg");
  // An assertion that stops the test, because the next line reads the first job.
  ASSERT_EQ(printer.Jobs().size(), 1u);
  const std::string& job = printer.Jobs()[0];
  EXPECT_TRUE(
      job.starts_with("Titre : Alg\x82"
                      "bre\r\n"));
  EXPECT_NE(job.find("Fichier = alg.QLT\r\n"), std::string::npos);  // as the user gave it
  EXPECT_NE(job.find("\r\n          Al\r\n          4B\r\n"), std::string::npos);
  // The job closes with a form feed after the trailer.
  EXPECT_TRUE(job.ends_with("Bonne chance !\r\n\x0C\r\n"));
}

TEST(ResultsStages, NoPrinterAsksOnceWithTheReplacedText) {
  FinishedRun run(ReplacedTextsTest());
  run.Answer({1});
  // The only key in the script, so asking a second time would find nothing to read.
  run.display.Keys("1");
  PrintReport(run.ctx, "alg");
  EXPECT_NE(run.display.RowText(15).find("Imprimante absente."), std::string::npos);
  EXPECT_TRUE(run.display.ScriptEmpty());
}

TEST(ResultsStages, WhyThePrinterWasNotReadyIsSaidAfterTheScreen) {
  FinishedRun run(ReplacedTextsTest());
  RecordingPrinter printer;
  printer.SetReady(false);
  Notices notices;
  run.ctx.printer = &printer;
  run.ctx.notices = &notices;
  run.Answer({1});
  run.display.Keys("0");  // no retry: the taker sees only the test's words
  PrintReport(run.ctx, "alg");
  EXPECT_EQ(notices.Text(),
            "qlplay: the report was not printed: the test's printer is not ready\n");

  printer.SetReady(true);
  // A fresh collector, so that the message from the first attempt cannot hide or fake one from the
  // second.
  Notices none;
  run.ctx.notices = &none;
  PrintReport(run.ctx, "alg");
  EXPECT_TRUE(none.Empty());
}

}  // namespace
}  // namespace ql

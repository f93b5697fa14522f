/*
 * Checks scoring, the retake pass, the question loop after a quit, and the grade file. The fixture
 * writes its image as a real test file in a scratch directory, loads it, and plants results in the
 * order entries, so a test can start from any state of a run. Scripted keys then drive OfferRetake
 * or PresentQuestions, or ScoreRun is called directly. Results, score, logged screens and files on
 * disk are compared afterwards.
 */
#include "core/scoring.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "authoring/test_writer.hpp"
#include "core/run_context.hpp"
#include "errors/run_time_error.hpp"
#include "platform/key_codes.hpp"
#include "run/question_loop.hpp"
#include "support/error_code.hpp"
#include "support/frame_log.hpp"
#include "support/scratch_dir.hpp"

namespace ql {
namespace {

using testing::FrameLog;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

using namespace key;

// Five questions of two choices whose right answer is A, loaded from a written test file.
class ScoringTest : public ::testing::Test {
 protected:
  ScoringTest() {
    image_.title = "Scoring";
    for (int n = 1; n <= 5; ++n) {
      QuestionImage q;
      q.text = {"Question " + std::to_string(n), "A. right  B. wrong"};
      q.choiceCount = 2;
      // Makes result 1 mean right and result 2 mean wrong in the lists passed to Load.
      q.correctAnswer = 1;
      image_.questions.push_back(q);
    }
    image_.SetOption(TestOption::LetterLabels, true);
    // Keeps entry n on question n, which the expected result lists rely on.
    image_.SetOption(TestOption::SequentialOrder, true);
  }
  // Also runs after tests that have already closed the test themselves in a loop.
  ~ScoringTest() override { CloseTest(ctx_.test); }

  // Loads the test and gives entries 1 to 5 (questions 1 to 5) these results.
  void Load(const std::vector<std::uint8_t>& results) {
    // Written from image_ on each call, so changes to the image must be made before Load.
    WriteFile("SCORING.QLT", WriteTestFile(image_));
    LoadTest(ctx_, "SCORING");
    ctx_.QuestionsToTake = static_cast<std::int16_t>(results.size());
    ctx_.StartQuestion = 1;
    BuildOrder(ctx_);
    // Results go in after BuildOrder has laid out the entries, which are counted from 1.
    for (std::size_t i = 0; i < results.size(); ++i)
      ctx_.order.Entry(static_cast<int>(i) + 1).result = results[i];
  }
  std::vector<int> Results() const {
    std::vector<int> results;
    for (const OrderEntry& e : ctx_.order.Used(ctx_.QuestionsToTake))
      results.push_back(e.result);
    return results;
  }
  // The question counter of a screen ("n / total" from column 72 of row 1).
  static std::string Counter(const ScreenBuffer& screen) {
    // Nine columns reach the edge at column 80, so a short counter comes back padded, as in "1 /
    // 3" and four blanks.
    return FrameLog::Text(screen, 72, 1, 9);
  }

  // The order of the members matters: the scratch directory comes first and so is removed last,
  // and rig_ must exist before ctx_ is built on its tk.
  ScratchDir dir_{"scoring"};
  TestImage image_;
  testing::LoggedRig rig_;
  RunContext ctx_{rig_.tk};
};

TEST_F(ScoringTest, ARetakePresentsTheWrongOnesAsAPassOfTheirOwn) {
  Load({1, 2, 2, 1, NotAnswered});
  // Retake; question 2 right, question 3 wrong again, question 5 right; Continue after each.
  rig_.display.Key('1').Key('a').Key(kEnter).Key('b').Key(kEnter).Key('a').Key(kEnter);
  OfferRetake(ctx_);
  EXPECT_TRUE(rig_.display.ScriptEmpty());
  EXPECT_EQ(Results(), (std::vector<int>{1, 1, 2, 1, 1}));
  // RunningNumber and RightSoFar count the retake pass alone, 2 right of 3, while ScoreOf covers
  // the whole run: 4 right of 5 is 80 %.
  EXPECT_EQ(ctx_.RunningNumber, 3);
  EXPECT_EQ(ctx_.RightSoFar, 2);
  EXPECT_EQ(ScoreOf(ctx_), (ScoreValues{5, 1, 4, 80}));

  // The offer, then each retaken question while it is answered, counted 1 / 3 to 3 / 3.
  const auto& screens = rig_.log.Screens();
  // Stops the test here if too few screens were logged, since the first and last are read below.
  ASSERT_GE(screens.size(), 7u);
  EXPECT_EQ(FrameLog::Text(screens[0], 20, 15, 31), "Number of incorrect answers = 3");
  std::vector<std::string> counters;
  std::vector<std::string> questions;
  // Skips screens without a question on row 2 and folds successive screens with the same counter
  // into one, leaving one entry per retaken question.
  for (const ScreenBuffer& screen : screens) {
    if (FrameLog::Text(screen, 1, 2, 8) != "Question")
      continue;
    if (counters.empty() || counters.back() != Counter(screen)) {
      counters.push_back(Counter(screen));
      questions.push_back(FrameLog::Text(screen, 1, 2, 10));
    }
  }
  EXPECT_EQ(counters, (std::vector<std::string>{"1 / 3    ", "2 / 3    ", "3 / 3    "}));
  EXPECT_EQ(questions, (std::vector<std::string>{"Question 2", "Question 3", "Question 5"}));
  // The right count of the pass, after the last answer: 2 (question 3 stayed wrong).
  EXPECT_EQ(FrameLog::Text(screens.back(), 76, 24, 1), "2");
}

TEST_F(ScoringTest, ZeroDeclinesTheRetakeAndOtherKeysAreIgnored) {
  Load({2, 1, 1, 1, 1});
  rig_.display.Keys("x5\r").Key('0');
  OfferRetake(ctx_);
  EXPECT_TRUE(rig_.display.ScriptEmpty());
  EXPECT_EQ(Results(), (std::vector<int>{2, 1, 1, 1, 1}));
  EXPECT_EQ(rig_.tk.OpenWindows(), 0);
}

TEST_F(ScoringTest, NoRetakeIsOfferedWhenAllAreRight) {
  Load({1, 1, 1, 1, 1});
  const ScreenBuffer before = rig_.tk.Screen();
  OfferRetake(ctx_);  // would throw ScriptExhausted if it waited for a key
  // No logged screen means that the offer was never shown.
  EXPECT_TRUE(rig_.log.Screens().empty());
  EXPECT_EQ(rig_.tk.Screen(), before);
}

TEST_F(ScoringTest, AQuitDuringTheRetakeKeepsTheAnswersNotReached) {
  Load({2, 2, 1, 2, 1});
  // Retake, question 1 right, then Quit from the bar: results are not recorded, so it asks nothing.
  rig_.display.Key('1').Key('a').Key('q');
  OfferRetake(ctx_);
  EXPECT_TRUE(ctx_.QuitRequested);
  // Questions 2 and 4 were due for the retake but not reached, so they stay wrong instead of being
  // marked unanswered as in a first pass.
  EXPECT_EQ(Results(), (std::vector<int>{1, 2, 1, 2, 1}));
}

TEST_F(ScoringTest, TheQuestionLoopMarksTheRestUnansweredAfterAQuit) {
  // Three questions plus seven copies of the first make the ten that Load gives results to.
  image_.questions.resize(3);
  for (int n = 0; n < 7; ++n)
    image_.questions.push_back(image_.questions[0]);
  Load(std::vector<std::uint8_t>(10, NotPresented));
  // Three answered (two right), Quit on the third's bar.
  rig_.display.Key('a').Key(kEnter).Key('b').Key(kEnter).Key('a').Key('q');
  PresentQuestions(ctx_);
  EXPECT_TRUE(ctx_.QuitRequested);
  EXPECT_EQ(ctx_.RunningNumber, 3);
  // The quit turns entries 4 to 10 from NotPresented into 24, the unanswered mark. These seven and
  // the one wrong answer make 8 incorrect, and 2 right of 10 is 20 %.
  EXPECT_EQ(Results(), (std::vector<int>{1, 2, 1, 24, 24, 24, 24, 24, 24, 24}));
  EXPECT_EQ(ScoreOf(ctx_), (ScoreValues{10, 8, 2, 20}));
}

struct GradeCase {
  const char* name;
  std::vector<std::uint8_t> results;
  bool hasThresholds;
  std::vector<std::string> thresholds;
  std::string grade;
};

// Without thresholds the band is the percentage in tens, so 3 of 5 is 60 % and band 6. With them
// it is the number of thresholds exceeded: 60 % passes only 50, giving 1. Meeting a threshold is
// not enough, as 0 % against 0 gives band 0.
TEST_F(ScoringTest, TheGradeFileHoldsTheBandAsOneDosLine) {
  const std::vector<GradeCase> cases = {
      {"3 of 5 by tens", {1, 1, 1, 2, 2}, false, {}, "6\r\n"},
      {"all right by tens", {1, 1, 1, 1, 1}, false, {}, "10\r\n"},
      {"none right by tens", {2, 2, 24, 2, 2}, false, {}, "0\r\n"},
      {"60 % with 50, 70, 90", {1, 1, 1, 2, 2}, true, {"50", "70", "90"}, "1\r\n"},
      {"100 % with 0, 60, 80", {1, 1, 1, 1, 1}, true, {"0", "60", "80"}, "3\r\n"},
      {"0 % with 0, 60, 80", {2, 2, 2, 2, 2}, true, {"0", "60", "80"}, "0\r\n"},
  };
  for (const GradeCase& c : cases) {
    image_.gradeFileName = "GRADE.TXT";
    image_.hasThresholds = c.hasThresholds;
    image_.thresholds = c.thresholds;
    // Longer than any grade, so text left over from an old file would show up in the comparison.
    WriteFile("GRADE.TXT", "an earlier, longer grade file\r\n");
    Load(c.results);
    ScoreRun(ctx_);
    EXPECT_EQ(ReadFile("GRADE.TXT"), c.grade) << c.name;
    // Closes the test before the next case writes SCORING.QLT again.
    CloseTest(ctx_.test);
  }
  // Nothing but the test and the grade file: no temporary file is left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            2);
}

TEST_F(ScoringTest, NoGradeFileWithoutAName) {
  Load({1, 1, 1, 2, 2});
  EXPECT_EQ(ScoreRun(ctx_), (ScoreValues{5, 2, 3, 60}));
  // The one entry is SCORING.QLT, the test file itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            1);
}

// An existing file is matched whatever its case and rewritten under its own name; 1 right of 5 is
// 20 %, band 2.
TEST_F(ScoringTest, TheGradeFileKeepsTheCaseOfAnExistingFile) {
  image_.gradeFileName = "GRADE.TXT";
  WriteFile("grade.txt", "9\r\n");
  Load({1, 2, 2, 2, 2});
  ScoreRun(ctx_);
  EXPECT_EQ(ReadFile("grade.txt"), "2\r\n");
  EXPECT_FALSE(std::filesystem::exists("GRADE.TXT"));
}

TEST_F(ScoringTest, RestrictedModeWritesTheGradeFileOnlyInTheCurrentDirectory) {
  namespace fs = std::filesystem;
  fs::create_directories("work/sub");
  // Working one level down keeps the "../G.TXT" case inside the scratch directory.
  fs::current_path("work");
  struct Case {
    std::string name;
    bool restricted;
    std::string written;  // from the current directory; empty: nowhere
  };
  // Unrestricted names are followed as paths, with backslashes accepted and SUB matched to the
  // existing sub. Restricted names are cut to their last part, so "C:\SUB\G.TXT" becomes G.TXT,
  // while ".." and "sub/" leave no file name and nothing is written.
  const std::vector<Case> cases = {
      {"G.TXT", false, "G.TXT"},
      {"sub/G.TXT", false, "sub/G.TXT"},
      {"SUB\\G.TXT", false, "sub/G.TXT"},
      {"../G.TXT", false, "../G.TXT"},  // authors hand grades to programs elsewhere
      {"G.TXT", true, "G.TXT"},
      {"sub/G.TXT", true, "G.TXT"},
      {"C:\\SUB\\G.TXT", true, "G.TXT"},
      {"../G.TXT", true, "G.TXT"},
      {"/tmp/G.TXT", true, "G.TXT"},  // a grade name holds 12 characters
      {"..", true, ""},
      {"sub/", true, ""},
  };
  const std::vector<std::string> places = {"G.TXT", "sub/G.TXT", "../G.TXT"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (c.restricted ? " restricted" : ""));
    // Clears what the previous case wrote, which would otherwise count as written by this one.
    for (const std::string& place : places)
      fs::remove(place);
    image_.gradeFileName = c.name;
    ctx_.restricted = c.restricted;
    Load({1, 1, 1, 2, 2});
    ScoreRun(ctx_);
    CloseTest(ctx_.test);
    // An empty c.written equals none of the places, so all three must then be absent.
    for (const std::string& place : places)
      EXPECT_EQ(fs::exists(place), place == c.written) << place;
    if (!c.written.empty()) {
      EXPECT_EQ(ReadFile(c.written), "6\r\n");
    }
  }
}

TEST_F(ScoringTest, AGradeFileThatCannotBeWrittenIsARunTimeError) {
  image_.gradeFileName = "GRADE.TXT";
  // A directory already holds the name, so the grade file cannot be put there and ScoreRun must
  // raise the error to its caller.
  std::filesystem::create_directory("GRADE.TXT");
  Load({1, 1, 1, 1, 1});
  EXPECT_EQ(testing_support::CodeOf([&] { ScoreRun(ctx_); }), 5);
}

}  // namespace
}  // namespace ql

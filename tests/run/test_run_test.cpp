// Whole runs of a test through RunTest on the headless screen, screen by screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "authoring/test_writer.hpp"
#include "core/run_context.hpp"
#include "core/scoring.hpp"
#include "core/screen_texts.hpp"
#include "platform/key_codes.hpp"
#include "platform/printer.hpp"
#include "run/driver.hpp"
#include "support/frame_log.hpp"
#include "support/scratch_dir.hpp"

namespace ql {
namespace {

using testing::FrameLog;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

using namespace key;
constexpr std::uint8_t kBlock = 0xDB;

// The demo test: three questions about the planets, with the information screen, details,
// hints, explanations, sounds, the retake, the results screen, a results file and a grade file.
TestImage DemoImage() {
  TestImage image;
  image.title = "The Solar System";
  image.textColours = {15, 1};
  image.noteColours = {14, 5};
  image.infoText = {"Welcome to the demo test.", "Three questions about the planets."};
  image.detailLabels = {"Your name", "Your class"};
  image.gradeFileName = "DEMO.GRD";
  image.hasThresholds = true;
  image.thresholds = {"49", "70", "90"};
  image.customTexts = {"05 Next", "46 Well done!"};

  QuestionImage closest;
  closest.text = {"Which planet is closest to the Sun?",
                  "",
                  "    A. Venus",
                  "    B. Mercury",
                  "    C. Mars",
                  "    D. Earth"};
  closest.choiceCount = 4;
  closest.correctAnswer = 2;
  closest.more = BlockLines{"Hint: it is also the smallest planet."};
  closest.explanation =
      BlockLines{"Mercury orbits the Sun at about 58 million km.", "No planet is closer."};
  QuestionImage count;
  count.text = {"How many planets does the solar system have?", "", "    A. 7", "    B. 8",
                "    C. 9"};
  count.choiceCount = 3;
  count.correctAnswer = 2;
  count.explanation = BlockLines{"Eight: Pluto is a dwarf planet."};
  QuestionImage rings;
  rings.text = {"Which planet has rings you can see from Earth?", "", "    A. Saturn",
                "    B. Mars"};
  rings.choiceCount = 2;
  rings.correctAnswer = 1;
  image.questions = {closest, count, rings};

  for (TestOption option :
       {TestOption::ShowTestInfo, TestOption::SequentialOrder, TestOption::LetterLabels,
        TestOption::ShowCorrectAnswer, TestOption::RetakeAllowed, TestOption::ShowResults,
        TestOption::SaveResults, TestOption::CustomDetails, TestOption::CustomTexts,
        TestOption::SoundEffects})
    image.SetOption(option, true);
  return image;
}

using ScreenTest = std::function<bool(const ScreenBuffer&)>;

class TestRun : public ::testing::Test {
 protected:
  void Run(const TestImage& image) {
    WriteFile("DEMO.QLT", WriteTestFile(image));
    RunTest(ctx_, "DEMO");
  }
  const std::vector<ScreenBuffer>& Screens() const { return rig_.log.Screens(); }
  // The first screen from `from` on that passes the test; fails the test when there is none.
  std::size_t Find(std::size_t from, const ScreenTest& test, const char* what) {
    for (std::size_t i = from; i < Screens().size(); ++i) {
      if (test(Screens()[i]))
        return i;
    }
    ADD_FAILURE() << "no screen from " << from << " on: " << what;
    return Screens().size();
  }
  const ScreenBuffer& At(std::size_t i) const {
    static const ScreenBuffer kNone;
    return i < Screens().size() ? Screens()[i] : kNone;
  }
  static std::string Text(const ScreenBuffer& s, int col, int row, std::size_t count) {
    return FrameLog::Text(s, col, row, count);
  }
  static std::uint8_t Attr(const ScreenBuffer& s, int col, int row) {
    return FrameLog::Attr(s, col, row);
  }
  static ScreenTest Shows(int col, int row, std::string text) {
    return [=](const ScreenBuffer& s) { return Text(s, col, row, text.size()) == text; };
  }
  static ScreenTest Both(ScreenTest a, ScreenTest b) {
    return [=](const ScreenBuffer& s) { return a(s) && b(s); };
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(name); }

  ScratchDir dir_{"test_run"};
  testing::LoggedRig rig_;
  RunContext ctx_{rig_.tk};
};

TEST_F(TestRun, TheDemoByKeyboard) {
  auto& keys = rig_.display;
  keys.Key(kEnter);                                 // information screen: Next
  keys.Keys("Mary Ann Williamson\r").Keys("4B\r");  // details
  keys.Keys("3\r");                                 // the whole test
  keys.Key(kF1).Key(' ').Key('c');                  // question 1: the hint, then C (wrong)
  keys.Key('e').Key(' ').Key('n');                  // its explanation, then Next
  keys.Key('b').Key('n');                           // question 2: B (right)
  keys.Key(kRight).Key(kEnter).Key('n');            // question 3: B (wrong)
  keys.Key('1');                                    // retake both
  keys.Key('b').Key('n').Key('a').Key('n');         // both right now
  keys.Key(' ');                                    // the results seen
  Run(DemoImage());
  EXPECT_TRUE(keys.ScriptEmpty());

  // The information screen with the bar: Quit and Next (the test's own caption) offered.
  std::size_t i = Find(0, Shows(2, 2, "Welcome to the demo test."), "information");
  const ScreenBuffer& info = At(i);
  EXPECT_EQ(Text(info, 33, 1, 16), "The Solar System");
  EXPECT_EQ(Attr(info, 1, 1), MakeAttr(0, 7));
  EXPECT_EQ(Text(info, 1, 3, 35), " Three questions about the planets.");
  EXPECT_EQ(Attr(info, 2, 2), MakeAttr(15, 1));
  EXPECT_EQ(Text(info, 20, 22, 12), "    Quit    ");
  EXPECT_EQ(Text(info, 65, 22, 12), "    Next    ");
  EXPECT_EQ(Attr(info, 65, 22), MakeAttr(0, 2));
  EXPECT_EQ(Text(info, 5, 22, 12), std::string(12, ' '));   // no Help
  EXPECT_EQ(Text(info, 50, 22, 12), std::string(12, ' '));  // no Explanation
  EXPECT_EQ(Attr(info, 1, 25), MakeAttr(15, 4));

  // The details: labels in the test text colours, grey fields below them.
  i = Find(i + 1, Shows(10, 4, "Your name"), "the name field");
  EXPECT_EQ(Attr(At(i), 10, 4), MakeAttr(15, 1));
  EXPECT_EQ(Text(At(i), 10, 5, 60), std::string(60, ' '));
  EXPECT_EQ(Attr(At(i), 10, 5), MakeAttr(0, 7));
  EXPECT_EQ(Attr(At(i), 69, 5), MakeAttr(0, 7));
  i = Find(i + 1, Shows(10, 7, "Your class"), "the class field");
  EXPECT_EQ(Text(At(i), 10, 5, 20), "Mary Ann Williamson ");

  // The question count over the information screen, which came back after the details.
  i = Find(i + 1, Shows(2, 23, "Enter number of questions to take :"), "the count");
  EXPECT_EQ(Text(At(i), 2, 2, 25), "Welcome to the demo test.");
  EXPECT_EQ(Text(At(i), 31, 22, 19), "Total Questions = 3");
  EXPECT_EQ(Attr(At(i), 2, 22), MakeAttr(14, 1));

  // Question 1 while it is answered: hint, counter, text, labels, score panel and key hint.
  i = Find(i + 1, Shows(1, 2, "Which planet"), "question 1");
  const ScreenBuffer& q1 = At(i);
  EXPECT_EQ(Text(q1, 1, 1, 9), "F1 - More");
  EXPECT_EQ(Attr(q1, 1, 1), MakeAttr(15, 4));
  EXPECT_EQ(Text(q1, 72, 1, 5), "1 / 3");
  EXPECT_EQ(Text(q1, 1, 22, 6), "Choose");
  EXPECT_EQ(Text(q1, 8, 22, 10), " Answer A ");
  EXPECT_EQ(Attr(q1, 8, 22), MakeAttr(0, 2));
  EXPECT_EQ(Text(q1, 44, 22, 10), " Answer D ");
  EXPECT_EQ(Attr(q1, 44, 22), MakeAttr(8, 7));
  EXPECT_EQ(Text(q1, 56, 22, 10), std::string(10, ' '));  // four choices only
  EXPECT_EQ(Text(q1, 1, 23, 6), "Score:");
  EXPECT_EQ(Text(q1, 76, 23, 1), "0");
  EXPECT_EQ(Attr(q1, 1, 25), MakeAttr(14, 4));

  // F1: the hint in the note colours, centred.
  i = Find(i + 1, Shows(21, 12, "Hint: it is also the smallest planet."), "the hint");
  EXPECT_EQ(Attr(At(i), 21, 12), MakeAttr(14, 5));
  // The wrong answer: the correct one named on row 1, the bar with Explanation.
  i = Find(i + 1, Shows(1, 1, "The correct answer is  Answer B "), "the correct answer");
  EXPECT_EQ(Attr(At(i), 1, 1), MakeAttr(14, 4));
  EXPECT_EQ(Text(At(i), 50, 22, 12), "Explanation ");
  EXPECT_EQ(Text(At(i), 76, 23, 1), "1");
  EXPECT_EQ(Text(At(i), 76, 24, 1), "0");
  i = Find(i + 1, Shows(17, 12, "Mercury orbits the Sun at about 58 million km."),
           "the explanation");

  // Question 2, answered right: the panel with the test's own word.
  i = Find(i + 1, Both(Both(Shows(72, 1, "2 / 3"), Shows(3, 19, "Well done!")), Shows(76, 24, "1")),
           "question 2 right");
  EXPECT_EQ(Attr(At(i), 3, 19), MakeAttr(15, 2));
  EXPECT_EQ(At(i).At(2, 18).ch, 0xC9);
  EXPECT_EQ(Text(At(i), 76, 24, 1), "1");
  // The arrow moves the highlight to B before Enter chooses it.
  i = Find(i + 1,
           Both(Shows(72, 1, "3 / 3"),
                [](const ScreenBuffer& s) { return Attr(s, 20, 22) == MakeAttr(0, 2); }),
           "question 3 on B");

  // The retake of the two wrong answers, a pass of its own.
  i = Find(i + 1, Shows(20, 15, "Number of incorrect answers = 2"), "the retake offer");
  EXPECT_EQ(Text(At(i), 20, 16, 39), "Enter 1 to retake them or 0 to finish :");
  i = Find(i + 1, Both(Shows(72, 1, "1 / 2"), Shows(1, 2, "Which planet")), "retake 1");
  EXPECT_EQ(Text(At(i), 76, 23, 1), "0");
  EXPECT_EQ(Text(At(i), 76, 24, 1), "0");
  i = Find(i + 1, Both(Shows(72, 1, "2 / 2"), Shows(1, 2, "Which planet has rings")), "retake 2");
  EXPECT_EQ(Text(At(i), 76, 24, 1), "1");

  // The results: every answer right in the end.
  i = Find(i + 1, Shows(5, 21, "Percentage correct = 100%"), "the results");
  const ScreenBuffer& results = At(i);
  EXPECT_EQ(Text(results, 28, 2, 25), "* * *  TEST RESULTS * * *");
  EXPECT_EQ(Text(results, 5, 22, 23), "Questions attempted : 3");
  EXPECT_EQ(Text(results, 5, 23, 13), "Incorrect = 0");
  for (int row = 7; row <= 16; ++row) {
    EXPECT_EQ(results.At(33, row).ch, kBlock) << row;
    EXPECT_EQ(Attr(results, 33, row), MakeAttr(2, 0)) << row;
    EXPECT_EQ(Attr(results, 48, row), MakeAttr(10, 0)) << row;
  }
  // The results stay on the screen after the run.
  EXPECT_EQ(Text(rig_.tk.Screen(), 5, 21, 25), "Percentage correct = 100%");

  // Files: the grade band (100 % above 49, 70 and 90) and the taker's results.
  EXPECT_EQ(ReadFile("DEMO.GRD"), "3\r\n");
  ASSERT_TRUE(Exists("WILLIA00.QLD"));
  const std::string record = ReadFile("WILLIA00.QLD");
  EXPECT_NE(record.find("Mary Ann Williamson\r\n4B\r\n"), std::string::npos);
  EXPECT_NE(record.find("Percentage correct = 100%\r\n"), std::string::npos);
  // Sounds: buzzes for the two wrong answers, the two tones for each of the three right ones.
  int beeps = 0;
  for (const auto& tone : rig_.speaker.Tones())
    beeps += tone.hz == 800;
  EXPECT_EQ(beeps, 3);
  EXPECT_FALSE(ctx_.test.IsOpen());
}

TEST_F(TestRun, TheDemoByMouse) {
  auto& input = rig_.display;
  // A taker who clicks, then looks at the screen before the next action: two seconds of the
  // script's time each, more than a click's pause and a buzz take.
  const auto click = [&](int col, int row) { input.Click(col, row).After(2000); };
  click(70, 22);     // information screen: Next
  input.Keys("Al");  // details, each field ended by a click
  click(30, 5);
  click(30, 8);
  input.Keys("3\r");                   // the whole test
  click(24, 22);                       // question 1: Answer B (right)
  click(70, 22);                       // Next
  click(12, 22);                       // question 2: Answer A (wrong)
  click(55, 22);                       // Explanation
  input.MoveMouse(10, 5).After(2000);  // the window closes on a move
  click(70, 22);                       // Next
  click(12, 22);                       // question 3: Answer A (right)
  click(70, 22);                       // Next
  input.Key('1');                      // retake question 2
  click(25, 22);                       // Answer B (right)
  click(70, 22);                       // Next
  input.MoveMouse(40, 12);             // the results seen
  Run(DemoImage());
  EXPECT_TRUE(input.ScriptEmpty());

  std::size_t i = Find(0, Shows(1, 2, "Which planet is closest"), "question 1");
  i = Find(i + 1, Shows(3, 19, "Well done!"), "question 1 right");
  i = Find(i + 1, Both(Shows(72, 1, "2 / 3"), Shows(1, 1, "The correct answer is  Answer B ")),
           "question 2 wrong");
  i = Find(i + 1, Shows(24, 12, "Eight: Pluto is a dwarf planet."), "the explanation");
  i = Find(i + 1, Both(Shows(72, 1, "3 / 3"), Shows(3, 19, "Well done!")), "question 3 right");
  i = Find(i + 1, Shows(20, 15, "Number of incorrect answers = 1"), "the retake offer");
  i = Find(i + 1, Both(Shows(72, 1, "1 / 1"), Shows(3, 19, "Well done!")), "the retake");
  i = Find(i + 1, Shows(5, 21, "Percentage correct = 100%"), "the results");
  EXPECT_EQ(ReadFile("DEMO.GRD"), "3\r\n");
  EXPECT_TRUE(Exists("AL00.QLD"));
}

TEST_F(TestRun, QuitOnTheInformationScreenEndsWithoutAskingOrScoring) {
  rig_.display.Key('q');
  Run(DemoImage());
  EXPECT_TRUE(rig_.display.ScriptEmpty());
  EXPECT_TRUE(ctx_.QuitRequested);
  EXPECT_FALSE(Exists("DEMO.GRD"));
  EXPECT_FALSE(Exists("AL00.QLD"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(TestRun, NoQuestionsToTakeEndsWithoutResults) {
  TestImage image = DemoImage();
  image.SetOption(TestOption::ShowTestInfo, false);
  image.SetOption(TestOption::SaveResults, false);  // no details asked either
  rig_.display.Keys("0\r");
  Run(image);
  EXPECT_TRUE(rig_.display.ScriptEmpty());
  EXPECT_FALSE(Exists("DEMO.GRD"));
}

TEST_F(TestRun, AQuitDuringTheQuestionsStillScores) {
  TestImage image = DemoImage();
  image.SetOption(TestOption::ShowTestInfo, false);
  image.SetOption(TestOption::SaveResults, false);
  image.SetOption(TestOption::SoundEffects, false);
  // Question 1 right, then Quit: no results are recorded, so the bar asks nothing; there is
  // no retake after a quit.
  rig_.display.Keys("3\r").Key('b').Key('q').Key(' ');
  Run(image);
  EXPECT_TRUE(rig_.display.ScriptEmpty());
  EXPECT_EQ(ReadFile("DEMO.GRD"), "0\r\n");  // 33 %, below the first threshold
  EXPECT_EQ(ctx_.order.Entry(2).result, NotAnswered);
  EXPECT_EQ(ctx_.order.Entry(3).result, NotAnswered);
  const std::size_t i = Find(0, Shows(5, 21, "Percentage correct = 33%"), "the results");
  EXPECT_EQ(Text(At(i), 5, 23, 13), "Incorrect = 2");
  EXPECT_EQ(Attr(At(i), 33, 16), MakeAttr(4, 0));  // three tenths: red
}

// A printer that notes whether the run's results were saved when the report was asked for.
class WatchingPrinter final : public Printer {
 public:
  explicit WatchingPrinter(std::string resultsFile) : resultsFile_(std::move(resultsFile)) {}
  bool IsReady() override {
    savedFirst = std::filesystem::exists(resultsFile_);
    return true;
  }
  void Print(std::string_view report) override { jobs.emplace_back(report); }

  bool savedFirst = false;
  std::vector<std::string> jobs;

 private:
  std::string resultsFile_;
};

TEST_F(TestRun, AQuitStillSavesTheResultsAndThenPrintsThem) {
  TestImage image = DemoImage();
  image.SetOption(TestOption::ShowTestInfo, false);
  image.SetOption(TestOption::ShowResults, false);
  image.SetOption(TestOption::PrintResults, true);
  WatchingPrinter printer("AL00.QLD");
  ctx_.printer = &printer;
  // The details, all three questions, question 1 right, then Quit and "0" to confirm it.
  rig_.display.Keys("Al\r4B\r3\r").Key('b').Key('q').Key('0');
  Run(image);
  EXPECT_TRUE(rig_.display.ScriptEmpty());
  EXPECT_TRUE(printer.savedFirst);
  ASSERT_EQ(printer.jobs.size(), 1u);
  for (const std::string& text : {ReadFile("AL00.QLD"), printer.jobs[0]}) {
    EXPECT_NE(text.find("Questions attempted : 3\r\nIncorrect = 2\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("   2(X)    3(X) "), std::string::npos) << text;
  }
}

// The bundled demo test, as quorlin builds it from examples/DEMO.toml, taken with every answer
// right in the order a fixed seed shuffles it. A taker who waits three seconds before each
// action, so that the test's own pauses run out first.
TEST_F(TestRun, TheBundledDemoPlaysThrough) {
  std::filesystem::copy_file(QL_EXAMPLES_DIR "/DEMO.QLT", "DEMO.QLT");
  ctx_.shuffleSeed = 1234;

  // What the script needs to know of the test: read from it, in a run context of its own.
  testing::LoggedRig probeRig;
  RunContext probe{probeRig.tk};
  LoadTest(probe, "DEMO");
  const LoadedTest& demo = probe.test;
  const std::uint16_t options = demo.header.options;
  probe.QuestionsToTake = static_cast<std::int16_t>(demo.TotalQuestions);
  probe.StartQuestion = 1;
  probe.shuffleSeed = ctx_.shuffleSeed;
  BuildOrder(probe);

  auto& input = rig_.display;
  const auto key = [&](std::uint8_t code) { input.After(3000).Key(code); };
  const auto type = [&](std::string_view text) {
    input.After(3000);
    input.Keys(text);
  };
  if (IsBitSet(options, TestOption::ShowTestInfo))
    key(kEnter);
  if (demo.flags.RecordResults) {
    ReadTextBlock(probe.test, demo.header.detailLabels);
    for (int field = 1; field <= probe.test.LineCount; ++field)
      type("Field " + std::to_string(field) + "\r");
  }
  if (!demo.flags.takeAll)
    type(std::to_string(demo.TotalQuestions) + "\r");
  const std::uint8_t labelBase = static_cast<std::uint8_t>(demo.flags.labelBase);
  std::vector<OrderEntry> expected;
  for (const OrderEntry& entry : probe.order.Used(probe.QuestionsToTake)) {
    const int correct = demo.CorrectAnswer(entry.question);
    expected.push_back({entry.question, static_cast<std::uint8_t>(correct)});
    key(static_cast<std::uint8_t>(labelBase + correct));
    key(static_cast<std::uint8_t>(demo.buttonBar[kContinueButton - 1].hotkey));
  }
  if (IsBitSet(options, TestOption::ShowResults))
    key(' ');
  CloseTest(probe.test);

  RunTest(ctx_, "DEMO");
  EXPECT_TRUE(input.ScriptEmpty());
  EXPECT_FALSE(ctx_.QuitRequested);
  // Every question once, in the shuffled order, each on its own screen and answered right.
  for (int n = 1; n <= demo.TotalQuestions; ++n) {
    const std::string counter = std::to_string(n) + " / " + std::to_string(demo.TotalQuestions);
    Find(0, Shows(72, 1, counter), counter.c_str());
    EXPECT_EQ(ctx_.order.Entry(n), expected[static_cast<std::size_t>(n - 1)]) << n;
  }
  if (IsBitSet(options, TestOption::ShowResults)) {
    Find(0, Shows(5, 21, "Percentage correct = 100%"), "the results");
  }
  if (!demo.header.gradeFileName.empty()) {
    EXPECT_TRUE(Exists(demo.header.gradeFileName));
  }
}

// A test with no questions that takes all of them runs a pass of none: it scores 0 % (no
// division by zero), band 0, and shows an empty chart.
TEST_F(TestRun, ARunOfNoQuestionsScoresNothing) {
  TestImage image;
  image.gradeFileName = "EMPTY.GRD";
  image.SetOption(TestOption::AllQuestions, true);
  image.SetOption(TestOption::ShowResults, true);
  rig_.display.Key(' ');
  Run(image);
  EXPECT_TRUE(rig_.display.ScriptEmpty());
  EXPECT_EQ(ReadFile("EMPTY.GRD"), "0\r\n");
  const std::size_t i = Find(0, Shows(5, 21, "Percentage correct = 0%"), "the results");
  EXPECT_EQ(Text(At(i), 5, 22, 23), "Questions attempted : 0");
  EXPECT_EQ(Text(At(i), 33, 16, 16), std::string(16, ' '));
}

}  // namespace
}  // namespace ql

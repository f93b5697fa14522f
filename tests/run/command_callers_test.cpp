// The places of a run that obey command lines, through RunTest on the headless screen with a
// launcher that records what reaches the command interpreter.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "authoring/test_writer.hpp"
#include "core/run_context.hpp"
#include "platform/key_codes.hpp"
#include "platform/notices.hpp"
#include "run/driver.hpp"
#include "support/frame_log.hpp"
#include "support/recording_launcher.hpp"
#include "support/scratch_dir.hpp"

namespace ql {
namespace {

using testing::FrameLog;
using testing::RecordingLauncher;
using testing_support::ScratchDir;
using testing_support::WriteFile;

using namespace key;

// One question (A is right) whose "more" and explanation texts are command blocks, start-up
// commands, a band command for 100 %, an end command and a follow-up program.
TestImage CommandingImage() {
  TestImage image;
  image.title = "Commands";
  image.followUpProgram = "AFTER";
  image.startCommands = {"#UFIRST", "a line that is not a command", "#ZSECOND,X"};
  image.hasBandCommands = true;
  image.bandCommands = {"3 #UTHREE", "10 #UBAND"};
  image.endCommand = "#UEND";
  QuestionImage q;
  q.text = {"Pick A.", "A. yes  B. no"};
  q.choiceCount = 2;
  q.correctAnswer = 1;
  q.more = BlockLines{"Hidden words", "#UMORE"};
  q.explanation = BlockLines{"#UEXPLAIN", "Hidden too", "#D1"};
  image.questions = {q};
  for (TestOption option :
       {TestOption::AllQuestions, TestOption::SequentialOrder, TestOption::LetterLabels,
        TestOption::StartCommands, TestOption::ShowResults})
    image.SetOption(option, true);
  return image;
}

class CommandCallers : public ::testing::Test {
 protected:
  // What the screen was when a program started.
  struct Started {
    std::string command;
    ScreenBuffer shown;         // the frame presented to the taker
    std::size_t loggedScreens;  // screens logged so far
  };

  CommandCallers() {
    ctx_.launcher = &launcher_;
    ctx_.programDirectory = "/opt/p/";
    // The stand-in child draws over the cells, as a program writes over the terminal.
    launcher_.child = [this](const RecordingLauncher::Start& start) {
      started_.push_back(
          {start.arguments.back(), rig_.display.LastFrame(), rig_.log.Screens().size()});
      rig_.tk.PutText(1, 12, 15, 4, "THE CHILD WROTE HERE");
      return 0;
    };
  }

  void Run(const TestImage& image) {
    WriteFile("CMDS.QLT", WriteTestFile(image));
    RunTest(ctx_, "CMDS");
  }
  // The answer with F1 first, the explanation, then Continue; then the results screen's key.
  void ScriptTheTaker() {
    rig_.display.Key(kF1).Key('a').Key('e').After(5000).Key('c').Key(kEnter);
  }
  std::vector<std::string> Commands() const { return launcher_.Commands(); }
  const Started& StartOf(const std::string& command) const {
    for (const Started& s : started_)
      if (s.command == command)
        return s;
    static const Started kNone{};
    ADD_FAILURE() << command << " never started";
    return kNone;
  }
  // The first screen shown after the program that started as number `index` and those of
  // its group.
  const ScreenBuffer& ShownAfter(std::size_t index) const {
    static const ScreenBuffer kNone;
    const std::size_t at = started_.at(index).loggedScreens;
    return at < rig_.log.Screens().size() ? rig_.log.Screens()[at] : kNone;
  }
  static bool Blank(const ScreenBuffer& screen) {
    for (const Cell& cell : screen.Cells())
      if (cell.ch != ' ')
        return false;
    return true;
  }

  ScratchDir dir_{"callers"};
  testing::LoggedRig rig_;
  RunContext ctx_{rig_.tk};
  RecordingLauncher launcher_;
  std::vector<Started> started_;
};

TEST_F(CommandCallers, EachPlaceRunsItsLinesThenTheFollowUpProgram) {
  ScriptTheTaker();
  Run(CommandingImage());
  EXPECT_TRUE(rig_.display.ScriptEmpty());
  EXPECT_EQ(Commands(), (std::vector<std::string>{
                            "AFTER",                              // once after loading
                            "/opt/p/FIRST", "SECOND X", "AFTER",  // the start-up block
                            "/opt/p/MORE", "AFTER",               // F1
                            "/opt/p/EXPLAIN", "AFTER",            // the explanation
                            "/opt/p/BAND", "AFTER",               // after the results
                            "/opt/p/END",                         // the end, on its own
                        }));
  EXPECT_EQ(ctx_.RightSoFar, 1);
}

TEST_F(CommandCallers, EachPlaceShowsTheScreenItsPartSays) {
  ScriptTheTaker();
  Run(CommandingImage());
  ASSERT_EQ(started_.size(), 11u);
  // The start-up commands run before the test screen is first drawn.
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(FrameLog::Row(StartOf("/opt/p/FIRST").shown, row).find("Commands"),
              std::string::npos);
  EXPECT_NE(FrameLog::Row(ShownAfter(3), 1).find("Commands"), std::string::npos);
  // The question stays on screen under its command blocks, and none of their other lines show.
  EXPECT_EQ(FrameLog::Text(StartOf("/opt/p/MORE").shown, 1, 2, 7), "Pick A.");
  EXPECT_EQ(FrameLog::Text(StartOf("/opt/p/EXPLAIN").shown, 1, 2, 7), "Pick A.");
  for (const ScreenBuffer& screen : rig_.log.Screens()) {
    for (int row = 1; row <= 25; ++row) {
      const std::string text = FrameLog::Row(screen, row);
      EXPECT_EQ(text.find("Hidden"), std::string::npos);
    }
  }
  // The band's command runs with the results screen still up; the end command on a cleared
  // screen.
  EXPECT_EQ(StartOf("/opt/p/BAND").shown.At(28, 6).ch, 201);
  EXPECT_TRUE(Blank(StartOf("/opt/p/END").shown));
}

TEST_F(CommandCallers, AQuestionsCommandBlocksGiveTheScreenBackAsTheyFoundIt) {
  ScriptTheTaker();
  Run(CommandingImage());
  ASSERT_EQ(started_.size(), 11u);
  // Programs 5 and 6 are F1's block and its follow-up, 7 and 8 the explanation's.
  for (std::size_t first : {4u, 6u}) {
    SCOPED_TRACE(started_[first].command);
    const ScreenBuffer& before = started_[first].shown;
    const ScreenBuffer& after = ShownAfter(first + 1);
    EXPECT_NE(FrameLog::Row(started_[first + 1].shown, 12).find("THE CHILD WROTE HERE"),
              std::string::npos);
    for (int row = 1; row <= 25; ++row)
      EXPECT_EQ(FrameLog::Row(after, row), FrameLog::Row(before, row)) << "row " << row;
  }
  EXPECT_FALSE(rig_.tk.SlotHeld(11));
  EXPECT_EQ(rig_.tk.OpenWindows(), 0);
}

TEST_F(CommandCallers, ABandWithoutACommandStillRunsTheFollowUpProgram) {
  TestImage image = CommandingImage();
  image.bandCommands = {"3 #UTHREE"};
  image.SetOption(TestOption::StartCommands, false);
  image.endCommand.clear();
  image.questions[0].more.reset();
  image.questions[0].explanation.reset();
  rig_.display.Key('a').Key('c').Key(kEnter);
  Run(image);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"AFTER", "AFTER"}));
}

TEST_F(CommandCallers, TheEndCommandRunsAlsoWhenTheTakerLeavesAtTheStart) {
  TestImage image = CommandingImage();
  image.SetOption(TestOption::ShowTestInfo, true);
  image.infoText = {"Welcome."};
  rig_.display.Key('q');
  Run(image);
  EXPECT_TRUE(ctx_.QuitRequested);
  EXPECT_EQ(Commands(),
            (std::vector<std::string>{"AFTER", "/opt/p/FIRST", "SECOND X", "AFTER", "/opt/p/END"}));
}

TEST_F(CommandCallers, TheRestrictedModeRunsNoProgramButStillPauses) {
  ctx_.restricted = true;
  ScriptTheTaker();
  const std::int64_t start = rig_.clock.NowMs();
  Run(CommandingImage());
  EXPECT_TRUE(rig_.display.ScriptEmpty());
  EXPECT_TRUE(Commands().empty());
  EXPECT_GE(rig_.clock.NowMs() - start, 1000);  // the explanation's "#D1" ran out
  EXPECT_EQ(ctx_.RightSoFar, 1);
}

TEST_F(CommandCallers, TheRestrictedModeSaysAfterTheScreenHowManyItSkippedAndTheFirst) {
  struct Case {
    const char* what;
    std::function<void(TestImage&)> change;
    std::string notice;
  };
  const Case cases[] = {
      {"every place", [](TestImage&) {},
       "--restricted skipped 11 command lines that run programs, the first at "
       "follow_up_program"},
      {"no follow-up program", [](TestImage& image) { image.followUpProgram.clear(); },
       "--restricted skipped 6 command lines that run programs, the first at start command 1"},
      {"a program only in the second line of the start-up block",
       [](TestImage& image) {
         image.followUpProgram.clear();
         image.startCommands = {"words, no command", "#ZSECOND"};
         image.questions[0].more.reset();
         image.questions[0].explanation.reset();
         image.hasBandCommands = false;
         image.endCommand.clear();
       },
       "--restricted skipped 1 command line that runs a program, at start command 2"},
      {"the explanation first",
       [](TestImage& image) {
         image.followUpProgram.clear();
         image.SetOption(TestOption::StartCommands, false);
         image.questions[0].more.reset();
       },
       "--restricted skipped 3 command lines that run programs, the first at question 1 "
       "explanation"},
      {"nothing to run",
       [](TestImage& image) {
         image.followUpProgram.clear();
         image.SetOption(TestOption::StartCommands, false);
         image.questions[0].more.reset();
         image.questions[0].explanation.reset();
         image.hasBandCommands = false;
         image.endCommand.clear();
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::LoggedRig rig;
    RunContext ctx(rig.tk);
    RecordingLauncher launcher;
    Notices notices;
    ctx.launcher = &launcher;
    ctx.notices = &notices;
    ctx.restricted = true;
    TestImage image = CommandingImage();
    c.change(image);
    WriteFile("CMDS.QLT", WriteTestFile(image));
    rig.display.Key(kF1).Key('a').Key('e').After(5000).Key('c').Key(kEnter);
    RunTest(ctx, "CMDS");
    EXPECT_TRUE(launcher.starts.empty());
    EXPECT_EQ(notices.Text(), c.notice.empty() ? "" : "qlplay: " + c.notice + "\n");
  }
}

}  // namespace
}  // namespace ql

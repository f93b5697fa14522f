#include "run/driver.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "authoring/test_writer.hpp"
#include "errors/run_time_error.hpp"
#include "platform/key_codes.hpp"
#include "platform/notices.hpp"
#include "support/error_code.hpp"
#include "support/headless_rig.hpp"
#include "support/isolated_file_system.hpp"

namespace ql {
namespace {

using testing::HeadlessRig;
using testing::TempDirectory;

using namespace key;
const std::string kSignature = "\x03Q\x02L";

struct Driver {
  HeadlessRig rig;
  RunContext ctx{rig.tk};
  Notices notices;  // for standard error after the screen is gone

  Driver() { ctx.notices = &notices; }

  // Runs the driver; the exit code of a handled end, or nullopt after a complete run.
  std::optional<int> Run(std::string_view argument, bool selfCheckPasses = true) {
    try {
      RunDriver(ctx, argument, [selfCheckPasses] { return selfCheckPasses; });
    } catch (const ProgramEnd& end) {
      return end.exitCode;
    }
    return std::nullopt;
  }
  // The message box text on row 19 of the last frame, without the centring.
  std::string Message() const {
    std::string row = rig.display.RowText(19).substr(1, 78);
    row.erase(0, row.find_first_not_of(' '));
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
  }
  // The end of a handled end: start-up colours, a clear screen, the normal cursor.
  void ExpectEndScreen() const {
    for (const Cell& cell : rig.tk.Screen().Cells())
      ASSERT_EQ(cell, (Cell{' ', 0x07}));
    EXPECT_FALSE(rig.tk.GetCursor().hidden);
    EXPECT_EQ(rig.tk.GetCursor().startLine, 6);
    EXPECT_EQ(rig.tk.OpenWindows(), 0);
  }
};

void WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// A test whose run asks nothing: it has no questions and takes all of them.
std::string QuietTest() {
  TestImage image;
  image.SetOption(TestOption::AllQuestions, true);
  return WriteTestFile(image);
}

TEST(ChooseTestFile, TitleScreenAndPrompt) {
  Driver d;
  d.rig.display.Key(kEsc);
  EXPECT_EQ(d.Run(""), 0);
  const HeadlessRig& rig = d.rig;
  // The frame shown while the prompt waited.
  EXPECT_EQ(rig.TextAt(23, 2, 35), "* * *  CHOOSE  A  TEST  FILE  * * *");
  EXPECT_EQ(rig.TextAt(2, 2, 21), std::string(21, ' '));
  EXPECT_EQ(rig.AttrAt(2, 2), MakeAttr(15, 1));
  EXPECT_EQ(rig.AttrAt(23, 2), MakeAttr(15, 1));
  EXPECT_EQ(rig.AttrAt(79, 2), MakeAttr(15, 1));
  EXPECT_EQ(rig.CharAt(1, 1), 201);
  EXPECT_EQ(rig.AttrAt(1, 1), MakeAttr(15, 0));
  EXPECT_EQ(rig.CharAt(80, 3), 188);
  for (auto [col, row] : {std::pair{1, 4}, {80, 25}, {16, 14}, {64, 19}, {40, 13}}) {
    EXPECT_EQ(rig.CharAt(col, row), 178);
    EXPECT_EQ(rig.AttrAt(col, row), MakeAttr(7, 1));
  }
  EXPECT_EQ(rig.TextAt(25, 15, 24), "Enter name of TEST file.");
  EXPECT_EQ(rig.TextAt(27, 18, 26), "Press Enter for Directory.");
  EXPECT_EQ(rig.display.LastCursor().col, 25);
  EXPECT_EQ(rig.display.LastCursor().row, 16);
  d.ExpectEndScreen();
}

TEST(ChooseTestFile, CancelledEnds) {
  for (int way = 0; way < 3; ++way) {
    Driver d;
    if (way == 0)
      d.rig.display.Keys("math").Key(kEsc);
    if (way == 1)
      d.rig.display.Click(30, 16, MouseButton::Right);
    // The browser finds no test files here and asks for a name; Esc there picks nothing.
    TempDirectory empty;
    if (way == 2)
      d.rig.display.Key(kEnter).Key(kEsc);
    EXPECT_EQ(d.Run(""), 0) << way;
    d.ExpectEndScreen();
  }
}

TEST(ChooseTestFile, TypedNameIsValidated) {
  TempDirectory dir;
  WriteFile("QUIZ.QLT", QuietTest());
  Driver d;
  d.rig.display.Keys("quiz").Key(kEnter);
  EXPECT_EQ(d.Run(""), std::nullopt);
  EXPECT_EQ(d.ctx.testName, "quiz");
  EXPECT_TRUE(d.rig.display.restored());
}

TEST(ChooseTestFile, EmptyEntryBrowsesAndThePickedTestPlays) {
  TempDirectory dir;
  WriteFile("ALGEBRA.QLT", QuietTest());
  WriteFile("GEOMETRY.QLT", QuietTest());
  std::filesystem::create_directory("OLD");
  Driver d;
  StartUp(d.ctx);
  // Enter on the empty field opens the browser: test files by name, no directories.
  d.rig.display.Key(kEnter).Key(kDown).Key(kEnter);
  EXPECT_EQ(d.Run(""), std::nullopt);
  EXPECT_EQ(d.ctx.testName, "GEOMETRY");
  EXPECT_FALSE(d.ctx.browser.allowNavigation);
  EXPECT_EQ(d.ctx.browser.initialSort, 2);
  EXPECT_TRUE(d.rig.display.restored());
}

TEST(StartUp, BrowserColoursFollowTheDisplay) {
  for (const bool colour : {true, false}) {
    HeadlessRig rig(colour);
    RunContext ctx{rig.tk};
    StartUp(ctx);
    EXPECT_EQ(ctx.browser.frameBg, colour ? 1 : 0) << colour;
    EXPECT_EQ(ctx.browser.barBg, colour ? 3 : 7) << colour;
    EXPECT_EQ(ctx.browser.directoryFg, colour ? 14 : 7) << colour;
  }
}

TEST(ValidateTestFile, Messages) {
  struct Case {
    const char* argument;
    const char* file;  // created with the bytes below, when not null
    std::string bytes;
    std::string message;
    std::string note;  // the one line for standard error, after "qlplay: "
  };
  const std::string notFound = " was not played: there is no such file in the current directory";
  const std::string notATest =
      " was not played: it is not a test file (it lacks the test file signature)";
  const Case cases[] = {
      {"NOSUCH", nullptr, "", "I cannot find the file NOSUCH.QLT", "NOSUCH.QLT" + notFound},
      {"A*", nullptr, "", "Wild cards are not supported.",
       "A*.QLT was not played: wild cards are not supported"},
      {"C:\\TESTS\\WHAT?.QLT", nullptr, "", "Wild cards are not supported.",
       "WHAT?.QLT was not played: wild cards are not supported"},
      {"nosig", "NOSIG.QLT", "ABCDEFGH", "The file nosig.QLT is not a Quorlin file.",
       "nosig.QLT" + notATest},
      {"short", "short.qlt", kSignature.substr(0, 3), "The file short.QLT is not a Quorlin file.",
       "short.QLT" + notATest},
      {"empty", "EMPTY.QLT", "", "The file empty.QLT is not a Quorlin file.",
       "empty.QLT" + notATest},
      // The directory of the name is dropped; the line says so, and how to play it there.
      {"NoDir/sub", nullptr, "", "I cannot find the file sub.QLT",
       "sub.QLT" + notFound +
           "; the directory NoDir/ of its name was dropped, and 'qlplay -C NoDir/ sub' plays it "
           "there"},
      {"My Tests/-x.QLT", nullptr, "", "I cannot find the file -x.QLT",
       "-x.QLT" + notFound +
           "; the directory 'My Tests/' of its name was dropped, and 'qlplay -C 'My Tests/' -- "
           "-x' plays it there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    TempDirectory dir;
    if (c.file != nullptr)
      WriteFile(c.file, c.bytes);
    Driver d;
    d.rig.display.Key(kEnter);
    EXPECT_EQ(d.Run(c.argument), 0);
    EXPECT_EQ(d.Message(), c.message);
    EXPECT_EQ(d.rig.AttrAt(40, 19), MakeAttr(14, 4));
    d.ExpectEndScreen();
    EXPECT_TRUE(d.rig.display.ScriptEmpty());
    EXPECT_EQ(dir.EntryCount(), c.file != nullptr ? 1u : 0u);
    EXPECT_EQ(d.notices.Lines(), std::vector<std::string>{c.note});
  }
}

TEST(ValidateTestFile, FoundWhateverTheCaseAndTheDirectory) {
  TempDirectory dir;
  WriteFile("math.qlt", QuietTest());
  const std::pair<const char*, const char*> cases[] = {
      {"MATH", "MATH"},
      {"math", "math"},
      {"C:\\TESTS\\MATH.QLT", "MATH"},
      {"C:MATH.QLT", "MATH"},
      {"/elsewhere/Math.txt", "Math"},
      {"MATH.", "MATH"},
  };
  for (const auto& [argument, base] : cases) {
    Driver d;
    EXPECT_EQ(d.Run(argument), std::nullopt) << argument;
    EXPECT_EQ(d.ctx.testName, base);
    EXPECT_TRUE(d.rig.display.restored());
    EXPECT_TRUE(d.notices.Empty()) << d.notices.Text();
  }
}

TEST(ValidateTestFile, UnreadableFileIsAccessDenied) {
  TempDirectory dir;
  std::filesystem::create_directory("LOCKED.QLT");  // exists, but cannot be read as a file
  Driver d;
  EXPECT_EQ(testing_support::CodeOf([&] { d.Run("LOCKED"); }), 5) << "no run-time error";
}

TEST(ValidateTestFile, AFifoIsNoQuorlinFileAndIsToldAtOnceNamedOrPicked) {
  for (const std::string argument : {"F", ""}) {  // named, or picked in the browser
    SCOPED_TRACE("argument \"" + argument + "\"");
    TempDirectory dir;
    ASSERT_EQ(::mkfifo("F.QLT", 0644), 0);  // nobody will ever write to it
    const int code = testing_support::RunInChild([&] {
      ::alarm(10);  // a player held by the FIFO fails here instead of hanging the suite
      Driver d;
      if (argument.empty())
        d.rig.display.Key(kEnter).Key(kEnter);  // the browser, the one test file in it
      d.rig.display.Key(kEnter);                // the message
      const std::optional<int> end = d.Run(argument);
      const std::string shown = argument.empty() ? "F" : argument;
      return end == 0 && d.Message() == "The file " + shown + ".QLT is not a Quorlin file." ? 0 : 1;
    });
    EXPECT_EQ(code, 0) << "128 + 14: held by the FIFO";
    EXPECT_TRUE(std::filesystem::is_fifo("F.QLT"));
  }
}

// The run-time error code a validation ends with, or -1.
int ValidationErrorCode(const std::string& name) {
  Driver d;
  try {
    d.Run(name);
  } catch (const RunTimeError& error) {
    return error.Code();
  }
  return -1;
}

TEST(ValidateTestFile, FileWithoutReadPermissionIsAccessDenied) {
  TempDirectory dir;
  WriteFile("SECRET.QLT", kSignature);
  std::filesystem::permissions("SECRET.QLT", std::filesystem::perms::none);
  if (!testing_support::RunningAsRoot()) {
    EXPECT_EQ(ValidationErrorCode("SECRET"), 5);
    return;
  }
  // Root reads every file: ask as an ordinary user, in a child process of its own.
  std::filesystem::permissions(".", std::filesystem::perms::owner_all |
                                        std::filesystem::perms::group_exec |
                                        std::filesystem::perms::others_exec);
  const int code = testing_support::RunInChild([] {
    if (!testing_support::BecomeNobody())
      return 100;
    return ValidationErrorCode("SECRET") & 0xFF;
  });
  EXPECT_EQ(code, 5);
}

TEST(ValidateTestFile, NameOfAnyLengthIsRefusedCleanly) {
  TempDirectory dir;
  Driver d;
  d.rig.display.Key(kEnter);
  const std::string name(1000, 'N');
  EXPECT_EQ(d.Run(name), 0);
  // The argument is kept to 255 characters; the box shows the first 80 of its message.
  EXPECT_EQ(d.ctx.testName, std::string(255, 'N'));
  EXPECT_EQ(d.rig.display.RowText(19), "Illegal file name " + std::string(62, 'N'));
  EXPECT_EQ(d.notices.Lines(),
            std::vector<std::string>{std::string(255, 'N') +
                                     ".QLT was not played: there is no such file, and "
                                     "the name cannot be made in the current directory"});
}

TEST(SelfCheck, FailureShowsTheWarningForTenSeconds) {
  Driver d;
  EXPECT_EQ(d.Run("ANY", false), 0);
  const HeadlessRig& rig = d.rig;
  bool saysSo = false, saysVirus = false;
  for (int row = 1; row <= 25; ++row) {
    const std::string text = rig.display.RowText(row);
    saysSo = saysSo || text.find("failed its self-verification test") != std::string::npos;
    saysVirus =
        saysVirus || text.find("corrupted or infected by a computer virus") != std::string::npos;
  }
  EXPECT_TRUE(saysSo);
  EXPECT_TRUE(saysVirus);
  EXPECT_GT(d.rig.clock.NowMs(), 10000);
  EXPECT_LT(d.rig.clock.NowMs(), 10100);
  EXPECT_EQ(d.ctx.testName, "");  // ends before the argument is looked at
  d.ExpectEndScreen();
}

TEST(SelfCheck, AKeyEndsTheWarningAtOnce) {
  Driver d;
  d.rig.display.After(2000).Key('x');
  EXPECT_EQ(d.Run("", false), 0);
  EXPECT_EQ(d.rig.clock.NowMs(), 2000);
  d.ExpectEndScreen();
}

TEST(StartUp, PointerMovesThreeCellsAcross) {
  Driver d;
  StartUp(d.ctx);
  d.rig.display.MoveMouse(10, 10).MoveMouse(12, 10).MoveMouse(13, 10);
  EXPECT_EQ(d.rig.tk.ReadKeyCode(), 131);
  EXPECT_TRUE(d.rig.display.ScriptEmpty());
}

}  // namespace
}  // namespace ql

#include "commands/command_line.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "core/run_context.hpp"
#include "support/headless_rig.hpp"
#include "support/recording_launcher.hpp"

namespace ql {
namespace {

using testing::HeadlessRig;
using testing::RecordingLauncher;
using testing::TempDirectory;

const CommandOrigin kStart{CommandOrigin::Place::StartCommand, 1};
constexpr std::int64_t kLateKeyMs = 600000;  // the key that ends a wait with no time limit

struct Commands {
  explicit Commands(bool restricted = false) {
    ctx.launcher = &launcher;
    ctx.programDirectory = "/opt/player/";
    ctx.restricted = restricted;
    // The stand-in child types a key while it runs.
    launcher.child = [this](const RecordingLauncher::Start&) {
      rig.display.TypeAhead("c");
      return 0;
    };
    std::ofstream("TUNE.MUS", std::ios::binary) << "CDE\r\n";  // 1497 ms
  }

  TempDirectory dir;
  HeadlessRig rig;
  RunContext ctx{rig.tk};
  RecordingLauncher launcher;
};

struct LineCase {
  std::string line;
  std::string typedAhead;             // keys in the buffer before the line runs
  std::vector<std::string> commands;  // what reached the command interpreter
  std::int64_t endsAtMs;              // virtual time when the line has run
  bool keysLeft;                      // a key is still waiting afterwards
  bool acts;                          // a command was obeyed (the cursor is hidden after it)
};

void RunTable(const std::vector<LineCase>& cases, bool restricted) {
  for (const LineCase& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\" typed ahead \"" + c.typedAhead + "\"");
    Commands t(restricted);
    t.rig.display.TypeAhead(c.typedAhead);
    t.rig.display.After(kLateKeyMs).Key('w');
    t.rig.tk.CursorNormal();
    RunCommandLine(t.ctx, c.line, kStart);
    EXPECT_EQ(t.launcher.Commands(), c.commands);
    EXPECT_EQ(t.rig.clock.NowMs(), c.endsAtMs);
    EXPECT_EQ(t.rig.tk.KeyWaiting(), c.keysLeft);
    EXPECT_EQ(t.rig.tk.GetCursor().hidden, c.acts);
  }
}

const std::string kMax = std::to_string(std::numeric_limits<std::int32_t>::max() / 1000 + 1);

TEST(RunCommandLine, LinesAndWhatTheyDo) {
  RunTable(
      {
          // Programs: the plain form after the player's directory; the comma form as
          // "program arguments", with the directory for U only.
          {"#ZSHOWIT SLIDES.DAT", "", {"/opt/player/SHOWIT SLIDES.DAT"}, 0, false, true},
          {"#ZSHOWIT,SLIDES.DAT", "", {"SHOWIT SLIDES.DAT"}, 0, false, true},
          {"#USHOWIT,SLIDES.DAT", "", {"/opt/player/SHOWIT SLIDES.DAT"}, 0, false, true},
          {"#USHOWIT SLIDES.DAT", "", {"/opt/player/SHOWIT SLIDES.DAT"}, 0, false, true},
          {"#Z", "", {"/opt/player/"}, 0, false, true},
          {"#U", "", {"/opt/player/"}, 0, false, true},
          {"#U,ARG", "", {"/opt/player/ ARG"}, 0, false, true},
          {"#Z,ARG", "", {" ARG"}, 0, false, true},
          {"#UPROG,A,B", "", {"/opt/player/PROG A,B"}, 0, false, true},
          {"#ZPROG,A,B", "", {"PROG A,B"}, 0, false, true},
          {"#U  Odd Case ,  x \"y\" ", "", {"/opt/player/  Odd Case    x \"y\" "}, 0, false, true},
          {"?UPROG", "", {"/opt/player/PROG"}, 0, false, true},  // the first character is free
                                                                 // Keys typed before or while the
                                                                 // program ran are gone.
          {"#UPROG", "ab", {"/opt/player/PROG"}, 0, false, true},
          {"#ZPROG", "ab", {"/opt/player/PROG"}, 0, false, true},
          // Music: keys typed meanwhile are kept.
          {"#PTUNE.MUS", "ab", {}, 1497, true, true},
          {"#Ptune.mus", "", {}, 1497, false, true},
          // Pauses: the first tick past the time, or a key.
          {"#D3", "", {}, 3022, false, true},
          {"#D 3", "", {}, 3022, false, true},
          {"#D   3", "", {}, 3022, false, true},
          {"#D2.5", "", {}, 2528, false, true},
          {"#D+2", "", {}, 2033, false, true},
          {"#D.5", "", {}, 550, false, true},
          {"#D1e1", "", {}, 10055, false, true},
          {"#D1E1", "", {}, 10055, false, true},
          {"#D0.001", "", {}, 55, false, true},
          {"#D0.0001", "", {}, kLateKeyMs, false, true},
          {"#D3", "ab", {}, 0, false, true},
          // No time limit: only the key ends these.
          {"#D3 ", "", {}, kLateKeyMs, false, true},
          {"#D0", "", {}, kLateKeyMs, false, true},
          {"#D", "", {}, kLateKeyMs, false, true},
          {"#D-1", "", {}, kLateKeyMs, false, true},
          {"#Dabc", "", {}, kLateKeyMs, false, true},
          {"#D3s", "", {}, kLateKeyMs, false, true},
          {"#Dinf", "", {}, kLateKeyMs, false, true},
          {"#Dnan", "", {}, kLateKeyMs, false, true},
          {"#D0x10", "", {}, kLateKeyMs, false, true},
          {"#D1,5", "", {}, kLateKeyMs, false, true},  // the decimal point, whatever the locale
          {"#D-" + kMax, "", {}, kLateKeyMs, false, true},
          // 2^31 ms and more: held at the longest pause, which a key still ends.
          {"#D" + kMax, "", {}, kLateKeyMs, false, true},
          {"#D1e300", "", {}, kLateKeyMs, false, true},
          // Nothing happens: lower case, other letters, short lines.
          {"#d3", "ab", {}, 0, true, false},
          {"#zPROG", "", {}, 0, false, false},
          {"#uPROG", "", {}, 0, false, false},
          {"#p TUNE.MUS", "", {}, 0, false, false},
          {"#XPROG", "", {}, 0, false, false},
          {"#", "ab", {}, 0, true, false},
          {"", "", {}, 0, false, false},
      },
      false);
}

TEST(RunCommandLine, RestrictedModeRunsNoProgramButPausesAndPlays) {
  RunTable(
      {
          {"#ZSHOWIT SLIDES.DAT", "", {}, 0, false, true},
          {"#USHOWIT,SLIDES.DAT", "ab", {}, 0, false, true},
          {"#PTUNE.MUS", "ab", {}, 1497, true, true},
          {"#D3", "", {}, 3022, false, true},
      },
      true);
}

TEST(RunCommandLine, LongestPauseEndsOnlyPastItsLimit) {
  Commands t;
  t.rig.display.After(3'000'000'000LL).Key('k');
  RunCommandLine(t.ctx, "#D" + kMax, kStart);
  EXPECT_GT(t.rig.clock.NowMs(), std::numeric_limits<std::int32_t>::max());
  EXPECT_LT(t.rig.clock.NowMs(), 3'000'000'000LL);
}

TEST(RunCommandLine, PauseEndsOnAButtonWhichIsNotSeenAgain) {
  Commands t;
  t.rig.display.After(100).Press(MouseButton::Left).After(50).Release(MouseButton::Left).Key('z');
  RunCommandLine(t.ctx, "#D3", kStart);
  EXPECT_EQ(t.rig.clock.NowMs(), 150);
  EXPECT_EQ(t.rig.tk.ReadKeyCode(), 'z');
}

}  // namespace
}  // namespace ql

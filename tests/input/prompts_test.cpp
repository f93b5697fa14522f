/*
 * Each test queues keys, mouse events and delays on the headless rig's display, then calls a
 * blocking prompt that consumes them while simulated time passes. The script has to be queued
 * before the call, since nothing can be added while the prompt waits. Afterwards CharAt, TextAt
 * and AttrAt read the last frame presented, which still shows a window already closed, while
 * tk.Screen() gives the toolkit's current buffer. The file name tests also work on real files in a
 * temporary current directory. The conversion tests at the end need no rig.
 */
#include "input/prompts.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/host_names.hpp"
#include "platform/key_codes.hpp"
#include "support/headless_rig.hpp"

namespace ql {
namespace {

using testing::HeadlessRig;
using testing::TempDirectory;

using namespace key;
const std::uint8_t kYellowOnRed = MakeAttr(14, 4);

// --- ShowMessage

TEST(ShowMessage, BoxAcrossRows18To20InYellowOnRed) {
  HeadlessRig rig;
  // Something has to lie under the box, or a box that blanked the row instead of restoring it
  // would still pass.
  rig.tk.PutText(1, 19, 7, 0, "underneath");
  const ScreenBuffer before = rig.tk.Screen();
  rig.display.Key('x');
  ShowMessage(rig.tk, "Hello");
  EXPECT_EQ(rig.CharAt(1, 18), 201);
  EXPECT_EQ(rig.CharAt(80, 20), 188);
  EXPECT_EQ(rig.CharAt(1, 19), 186);
  EXPECT_EQ(rig.AttrAt(1, 18), kYellowOnRed);
  // The box is already closed here; these reads succeed because the display keeps the last frame
  // presented.
  EXPECT_EQ(rig.TextAt(38, 19, 5), "Hello");  // 1 + (80 - 5) div 2
  EXPECT_EQ(rig.AttrAt(38, 19), kYellowOnRed);
  EXPECT_EQ(rig.AttrAt(2, 19), kYellowOnRed);
  // Columns 2 to 37, between the border and the text, must be blank, so the box clears what it
  // covers.
  EXPECT_EQ(rig.TextAt(2, 19, 36), std::string(36, ' '));
  // Closed again: the screen as it was, the cursor hidden, no window left.
  EXPECT_EQ(rig.tk.Screen(), before);
  EXPECT_TRUE(rig.tk.GetCursor().hidden);
  EXPECT_EQ(rig.tk.OpenWindows(), 0);
  EXPECT_TRUE(rig.display.ScriptEmpty());
}

// The centring formula decides which borders survive. 78 characters start at 1 + 2 div 2 = 2 and
// fit between them; 79 start at 1 + 1 div 2 = 1 and overwrite the left one only; 80 overwrite
// both. 200 also start at column 1, so the excess is cut from the right.
TEST(ShowMessage, LongTextsAndTheBorders) {
  struct Case {
    std::size_t length;
    int firstCol;
    bool leftBorder, rightBorder;
  };
  for (const Case& c : {Case{78, 2, true, true}, Case{79, 1, false, true},
                        Case{80, 1, false, false}, Case{200, 1, false, false}}) {
    HeadlessRig rig;
    rig.display.Key(kEnter);
    std::string text(c.length, 'm');
    // The marked first character proves that an overlong text keeps its beginning, unlike a title,
    // which keeps its middle.
    text.front() = 'F';
    ShowMessage(rig.tk, text);
    SCOPED_TRACE(c.length);
    EXPECT_EQ(rig.CharAt(c.firstCol, 19), 'F');
    EXPECT_EQ(rig.CharAt(1, 19) == 186, c.leftBorder);
    EXPECT_EQ(rig.CharAt(80, 19) == 186, c.rightBorder);
  }
}

TEST(ShowMessage, MouseMovementDoesNotCloseItAClickDoes) {
  HeadlessRig rig;
  rig.display.MoveMouse(40, 13).MoveMouse(40, 20).MoveMouse(60, 20).Key('k');
  ShowMessage(rig.tk, "moves");
  EXPECT_TRUE(rig.display.ScriptEmpty());  // the key after the moves was needed

  // If the click did not close the box, the box would take the 'n' and the read below would not
  // get it.
  rig.display.Click(5, 5, MouseButton::Right).Key('n');
  ShowMessage(rig.tk, "click");
  EXPECT_EQ(rig.tk.ReadKeyCode(), 'n');

  // é typed has the code of a move left, but it is a key.
  rig.display.Key(130).Key('m');
  // Taken for a mouse move, code 130 would leave the box open to swallow the 'm' as well.
  ShowMessage(rig.tk, "typed");
  EXPECT_EQ(rig.tk.ReadKeyCode(), 'm');
}

// --- WaitKeyOrTime

TEST(WaitKeyOrTime, ZeroOrNegativeWaitsForAKeyOnly) {
  for (std::int32_t ms : {0, -1, -100000}) {
    HeadlessRig rig;
    // Ten simulated minutes pass before the key, so a limit wrongly derived from 0 or a negative
    // value would end the wait early.
    rig.display.After(600000).Key('k');
    WaitKeyOrTime(rig.tk, ms);
    EXPECT_EQ(rig.clock.NowMs(), 600000);
    EXPECT_FALSE(rig.tk.KeyWaiting());
  }
}

// The limit is checked against clock ticks: 18 ticks are only 989 ms, so the wait runs to the
// 19th.
TEST(WaitKeyOrTime, TimeLimitEndsAtTheFirstTickPastIt) {
  HeadlessRig rig;
  WaitKeyOrTime(rig.tk, 1000);
  // 19 ticks of 1/18.2 s are the first reading past 1000 ms.
  EXPECT_EQ(rig.clock.NowMs(), 1044);
}

TEST(WaitKeyOrTime, TimeLimitCountsWholeTicksFromAnyStart) {
  // 86399999 is one millisecond short of 24 hours, so that wait runs across the day boundary.
  for (std::int64_t start : {1, 27, 12345, 86399999}) {
    HeadlessRig rig;
    rig.clock.Set(start);
    WaitKeyOrTime(rig.tk, 1000);
    const std::int64_t waited = rig.clock.NowMs() - start;
    SCOPED_TRACE(start);
    EXPECT_GT(waited, 1000 - 55);  // whole ticks: the start may lie late in its tick
    EXPECT_LE(waited, 1044 + 1);
    // Counted in ticks the wait must exceed the limit: 19 ticks give 1043.96 ms and pass, 18 give
    // 989.01 and fail.
    const double elapsed = (TicksFromMs(rig.clock.NowMs()) - TicksFromMs(start)) / 18.2 * 1000;
    EXPECT_GT(elapsed, 1000.0);
  }
}

TEST(WaitKeyOrTime, KeyAlreadyWaitingEndsAtOnceAndIsDropped) {
  HeadlessRig rig;
  // Two keys are typed ahead and neither is left afterwards, so the wait drops the whole buffer
  // and not just the key that ended it.
  rig.display.TypeAhead("ab");
  WaitKeyOrTime(rig.tk, 1000);
  EXPECT_EQ(rig.clock.NowMs(), 0);
  EXPECT_FALSE(rig.tk.KeyWaiting());
}

TEST(WaitKeyOrTime, KeyDuringTheWaitEndsIt) {
  HeadlessRig rig;
  rig.display.After(300).Key('k');
  WaitKeyOrTime(rig.tk, 1000);
  EXPECT_EQ(rig.clock.NowMs(), 300);
  EXPECT_FALSE(rig.tk.KeyWaiting());
}

TEST(WaitKeyOrTime, MouseMovementDoesNotEndIt) {
  HeadlessRig rig;
  // The moves at 100 and 200 ms must neither end the wait nor restart its limit, so the end stays
  // at 1044.
  rig.display.After(100).MoveMouse(10, 10).After(100).MoveMouse(30, 20);
  WaitKeyOrTime(rig.tk, 1000);
  EXPECT_EQ(rig.clock.NowMs(), 1044);
}

TEST(WaitKeyOrTime, ButtonIsWaitedOutAndNotSeenAgain) {
  HeadlessRig rig;
  // The press at 200 ms ends the wait, but the return is held back until the release at 200 + 3000
  // = 3200, well past the limit of 1000. The 'z' that follows stays readable.
  rig.display.After(200).Press(MouseButton::Left).After(3000).Release(MouseButton::Left).Key('z');
  WaitKeyOrTime(rig.tk, 1000);
  EXPECT_EQ(rig.clock.NowMs(), 3200);
  EXPECT_FALSE(rig.tk.MouseButtons().Any());
  EXPECT_EQ(rig.tk.ReadKeyCode(), 'z');
}

TEST(WaitKeyOrTime, LongestWaitWithTheMouseMovingEndsAtTheKey) {
  // Every move wakes the wait; each wake-up must cost the same whatever is left of the limit
  // (the longest pause a command line can ask for is almost 25 days).
  HeadlessRig rig;
  // 2000 moves and then the key, each 500 ms after the last, put the key at 2001 * 500 = 1000500
  // ms, far below the limit of 2147483647.
  for (int i = 0; i < 2000; ++i)
    rig.display.After(500).MoveMouse(1 + i % 80, 1 + i % 25);
  rig.display.After(500).Key('k');
  WaitKeyOrTime(rig.tk, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(rig.clock.NowMs(), 2001 * 500);
  EXPECT_FALSE(rig.tk.KeyWaiting());
}

TEST(WaitKeyOrTime, LongestWaitEndsPastItsLimit) {
  HeadlessRig rig;
  // The key lies beyond the limit, so a wait that overflowed or ignored its limit would end at
  // 3000000000 and fail the upper bound.
  rig.display.After(3'000'000'000LL).Key('k');
  WaitKeyOrTime(rig.tk, std::numeric_limits<std::int32_t>::max());
  EXPECT_GT(rig.clock.NowMs(), std::numeric_limits<std::int32_t>::max());
  EXPECT_LT(rig.clock.NowMs(), 3'000'000'000LL);
}

// Wheel turns at 100 and 200 ms do not end the wait, and they are consumed by it: the next read
// returns the 'z' due at 2200, not a leftover wheel event.
TEST(WaitKeyOrTime, WheelTurnsDuringTheWaitDoNotReplayAfterIt) {
  HeadlessRig rig;
  rig.display.After(100)
      .Push({.kind = InputEvent::Kind::WheelUp, .col = 5, .row = 5})
      .After(100)
      .Push({.kind = InputEvent::Kind::WheelDown, .col = 5, .row = 5})
      .After(2000)
      .Key('z');
  WaitKeyOrTime(rig.tk, 1000);
  EXPECT_EQ(rig.clock.NowMs(), 1044);
  EXPECT_EQ(rig.tk.ReadKeyCode(), 'z');
}

TEST(WaitKeyOrTime, WithoutAMouseButtonsMeanNothing) {
  // The second argument leaves the rig without a mouse, so the scripted press must not cut the
  // wait short at 200 ms.
  HeadlessRig rig(true, false);
  rig.display.After(200).Press(MouseButton::Left).Release(MouseButton::Left);
  WaitKeyOrTime(rig.tk, 1000);
  EXPECT_EQ(rig.clock.NowMs(), 1044);
}

// --- AskFileName

struct Prompt {
  // Declared first, so the directory exists before the rig is built and is removed after it.
  TempDirectory dir;  // no test files: the browser, when it opens, asks for a name
  HeadlessRig rig;
  // AskFileName writes to these settings: its last argument goes into allowNavigation, and
  // browsing sets initialSort.
  BrowserSettings browser;
};

TEST(AskFileName, WindowTextsAndField) {
  Prompt p;
  p.rig.display.Key(kEsc);
  EXPECT_EQ(AskFileName(p.rig.tk, p.browser, "TEST", "*.QLT", true, false), "");
  const HeadlessRig& rig = p.rig;
  EXPECT_EQ(rig.CharAt(17, 14), 201);
  EXPECT_EQ(rig.CharAt(63, 19), 188);
  EXPECT_EQ(rig.AttrAt(17, 14), MakeAttr(14, 1));
  EXPECT_EQ(rig.TextAt(25, 15, 25), "Enter name of TEST file. ");
  EXPECT_EQ(rig.AttrAt(25, 15), MakeAttr(14, 1));
  EXPECT_EQ(rig.TextAt(25, 16, 28), std::string(28, ' '));
  EXPECT_EQ(rig.AttrAt(25, 16), MakeAttr(14, 0));
  // The field is 28 cells wide, columns 25 to 52; column 53 is back in the window's own colours.
  EXPECT_EQ(rig.AttrAt(52, 16), MakeAttr(14, 0));
  EXPECT_EQ(rig.AttrAt(53, 16), MakeAttr(14, 1));
  EXPECT_EQ(rig.TextAt(27, 18, 26), "Press Enter for Directory.");
  // The cursor as last shown, at the first cell of the empty field, although the window has since
  // closed.
  EXPECT_EQ(rig.display.LastCursor().col, 25);
  EXPECT_EQ(rig.display.LastCursor().row, 16);
  EXPECT_FALSE(rig.display.LastCursor().hidden);
  EXPECT_FALSE(p.browser.allowNavigation);
  EXPECT_EQ(p.rig.tk.OpenWindows(), 0);
}

TEST(AskFileName, Results) {
  struct Case {
    const char* name;
    std::string typed;
    std::uint8_t ending;
    bool offerDirectory;
    std::string expected;
  };
  const Case cases[] = {
      {"TrailingSpacesGoLeadingStay", "  math  ", kEnter, true, "  math"},
      {"EscAfterTyping", "math", kEsc, true, ""},
      {"EmptyWithDirectoryBrowsesAndNothingIsPicked", "", kEnter, true, ""},
      {"EmptyWithoutDirectory", "", kEnter, false, ""},
      {"PgDnEndsLikeEnter", "quiz", 209, false, "quiz"},
      {"LongerThanTheFieldIsCut", std::string(40, 'n'), kEnter, true, std::string(28, 'n')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prompt p;
    // An unusual position and a hidden cursor make the later comparison fail if the window
    // restores only one of the two.
    p.rig.tk.MoveCursor(3, 7);
    p.rig.tk.CursorOff();
    const Cursor before = p.rig.tk.GetCursor();
    p.rig.display.Keys(c.typed).Key(c.ending);
    // Only an empty entry with the directory offered opens the browser, which then needs an ending
    // key of its own. Queued in other cases, that key would remain in the script and fail the last
    // check.
    if (c.offerDirectory && c.typed.empty())
      p.rig.display.Key(kEsc);  // the browser finds no test files; Esc leaves its name field
    EXPECT_EQ(AskFileName(p.rig.tk, p.browser, "TEST", "*.QLT", c.offerDirectory, true),
              c.expected);
    EXPECT_EQ(p.rig.tk.GetCursor(), before);  // the window gave the cursor back
    EXPECT_TRUE(p.browser.allowNavigation);
    EXPECT_EQ(p.rig.tk.OpenWindows(), 0);
    EXPECT_TRUE(p.rig.display.ScriptEmpty());
  }
}

// A right click acts like Esc and discards the typed text; a left click acts like Enter and
// returns it.
TEST(AskFileName, ClicksEndIt) {
  Prompt p;
  p.rig.display.Keys("abc").Click(1, 1, MouseButton::Right);
  EXPECT_EQ(AskFileName(p.rig.tk, p.browser, "TEST", "*.QLT", true, false), "");
  p.rig.display.Keys("abc").Click(1, 1, MouseButton::Left);
  EXPECT_EQ(AskFileName(p.rig.tk, p.browser, "TEST", "*.QLT", true, false), "abc");
}

TEST(AskFileName, EmptyEntryBrowsesTestFilesByNameWithoutDirectories) {
  Prompt p;
  std::filesystem::create_directory("SUB");
  for (const char* name : {"ZETA.QLT", "ALPHA.QLT", "notes.txt"})
    std::ofstream(name) << "x";
  const Cursor before = p.rig.tk.GetCursor();
  // The first Enter leaves the name empty and opens the browser, Down moves from ALPHA.QLT to
  // ZETA.QLT, and the second Enter picks it.
  p.rig.display.Key(kEnter).Key(kDown).Key(kEnter);
  const std::string chosen = AskFileName(p.rig.tk, p.browser, "TEST", "*.QLT", true, false);
  EXPECT_EQ(p.browser.initialSort, 2);
  EXPECT_FALSE(p.browser.allowNavigation);
  // Sorted by name, no SUB and no notes.txt: the second entry is ZETA.QLT.
  EXPECT_EQ(chosen, HostNameToCp437(p.dir.path().string()) + "/ZETA.QLT");
  EXPECT_EQ(p.rig.tk.GetCursor(), before);
}

TEST(BrowseForFile, StatusReachesTheCaller) {
  Prompt p;
  // Without navigation no directories are listed, so an empty directory gives the no-files status
  // rather than a list to cancel.
  p.browser.allowNavigation = false;
  p.rig.display.Key(kEsc);
  const BrowseResult none = BrowseForFile(p.rig.tk, p.browser, "*.QLT");
  EXPECT_EQ(none.status, kBrowseNoFiles);
  EXPECT_EQ(none.path, "");
  std::ofstream("ONE.QLT") << "x";
  p.rig.display.Key(kEsc);
  EXPECT_EQ(BrowseForFile(p.rig.tk, p.browser, "*.QLT").status, kBrowseCancelled);
}

// --- HasWildcards and IsUsableFileName

TEST(HasWildcards, ShowsTheMessageOnlyWhenTrue) {
  HeadlessRig rig;
  EXPECT_FALSE(HasWildcards(rig.tk, "MATH.QLT"));
  // Checked before the loop, because each message shown there presents frames.
  EXPECT_EQ(rig.display.PresentCount(), 0);
  for (const char* name : {"A*", "?.QLT", "x*y?"}) {
    rig.display.Key(kEnter);
    EXPECT_TRUE(HasWildcards(rig.tk, name));
    EXPECT_EQ(rig.TextAt(26, 19, 29), "Wild cards are not supported.");
  }
}

TEST(IsUsableFileName, ExistingDirectoryAndFileAreUsable) {
  TempDirectory dir;
  HeadlessRig rig;
  std::filesystem::create_directory("Sub");
  { std::ofstream("keep.txt") << "data"; }
  EXPECT_TRUE(IsUsableFileName(rig.tk, "Sub"));
  EXPECT_TRUE(IsUsableFileName(rig.tk, "SUB"));
  EXPECT_TRUE(IsUsableFileName(rig.tk, "KEEP.TXT"));
  std::ifstream in("keep.txt");
  std::string content;
  in >> content;
  EXPECT_EQ(content, "data");  // never truncated
  // No frame was presented, so accepted names show no message.
  EXPECT_EQ(rig.display.PresentCount(), 0);
}

TEST(IsUsableFileName, CreatableNameLeavesNothingOnDisk) {
  TempDirectory dir;
  HeadlessRig rig;
  EXPECT_TRUE(IsUsableFileName(rig.tk, "NEW.QLD"));
  // However the name is tried out, no file may remain.
  EXPECT_EQ(dir.EntryCount(), 0u);
}

TEST(IsUsableFileName, Refusals) {
  TempDirectory dir;
  struct Case {
    std::string name;
    std::string message;
  };
  const Case cases[] = {
      {"TEST*.QLT", "Wild cards are not supported."},
      {"no-such-dir/x.QLT", "Illegal file name no-such-dir/x.QLT"},
      {"", "Illegal file name "},
  };
  for (const Case& c : cases) {
    HeadlessRig rig;
    rig.display.Key(kEnter);
    EXPECT_FALSE(IsUsableFileName(rig.tk, c.name));
    // The same centring as ShowMessage: the 35 characters of the missing directory's message start
    // at 1 + 45 div 2 = 23. The unsigned subtraction relies on messages of at most 80 characters.
    EXPECT_EQ(rig.TextAt(1 + static_cast<int>(80 - c.message.size()) / 2, 19, c.message.size()),
              c.message);
    EXPECT_EQ(rig.tk.OpenWindows(), 0);
  }
  EXPECT_EQ(dir.EntryCount(), 0u);
}

// --- Title bars, colours, buzz

TEST(ShowTitle, DarkShadeScreenAndCentredTitle) {
  HeadlessRig rig;
  ShowTitle(rig.tk, 15, 1, "TITLE");
  // ShowTitle only draws into the buffer; the rig reads presented frames, so the test has to
  // present.
  rig.tk.Present();
  EXPECT_EQ(rig.CharAt(1, 4), 178);
  EXPECT_EQ(rig.AttrAt(80, 25), MakeAttr(7, 1));
  EXPECT_EQ(rig.CharAt(1, 1), 201);
  EXPECT_EQ(rig.AttrAt(1, 1), MakeAttr(15, 0));
  // 78 - 5 leaves 73 blanks, and the odd one goes to the right: 36 before the title, 37 after.
  EXPECT_EQ(rig.TextAt(2, 2, 78), std::string(36, ' ') + "TITLE" + std::string(37, ' '));
  EXPECT_EQ(rig.AttrAt(2, 2), MakeAttr(15, 1));
  EXPECT_EQ(rig.AttrAt(79, 2), MakeAttr(15, 1));
}

TEST(ShowTitle, LongTitleKeepsItsMiddle) {
  HeadlessRig rig;
  std::string title = "abc" + std::string(78, 'm') + "z";
  ShowTitle(rig.tk, 15, 1, title);
  rig.tk.Present();
  // Of 82 characters 78 fit, so two go from each end: "ab" in front and "mz" behind.
  EXPECT_EQ(rig.TextAt(2, 2, 78), "c" + std::string(77, 'm'));
}

TEST(ShowTitleClear, ClearsInTheTextColours) {
  HeadlessRig rig;
  // These colours fill the cleared screen; the pair passed to ShowTitleClear applies to the title
  // bar only.
  SetColours(rig.tk, 14, 2);
  ShowTitleClear(rig.tk, 0, 7, "T");
  rig.tk.Present();
  EXPECT_EQ(rig.CharAt(1, 4), ' ');
  EXPECT_EQ(rig.AttrAt(1, 4), MakeAttr(14, 2));
  EXPECT_EQ(rig.AttrAt(40, 2), MakeAttr(0, 7));
}

TEST(Buzz, FortyShortTonesInAboutNineTenths) {
  HeadlessRig rig;
  Buzz(rig.tk);
  const auto& tones = rig.speaker.Tones();
  // Each buzz is a tone and a silence, so 40 give 80 entries. Stops here on a mismatch, since the
  // entries are indexed below.
  ASSERT_EQ(tones.size(), 80u);
  EXPECT_EQ(tones[0].hz, 200);
  EXPECT_EQ(tones[1].hz, 0);
  EXPECT_EQ(tones[1].atMs - tones[0].atMs, 2);
  EXPECT_EQ(tones[2].atMs - tones[1].atMs, 20);
  EXPECT_EQ(rig.clock.NowMs(), 40 * 22);
}

// --- ProgramDirectory and conversions

TEST(ProgramDirectory, DirectoryWithOneTrailingSlash) {
  EXPECT_EQ(ProgramDirectoryOf("/usr/local/bin/qlplay"), "/usr/local/bin/");
  EXPECT_EQ(ProgramDirectoryOf("/qlplay"), "/");
  EXPECT_EQ(ProgramDirectoryOf("qlplay"), "");
  EXPECT_EQ(ProgramDirectoryOf(""), "");
  const std::string own = ProgramDirectory();
  // Calling back() on an empty string is undefined, so an empty result has to stop the test.
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(own.back(), '/');
  EXPECT_TRUE(std::filesystem::is_directory(own));
}

// QLPLAY_PROGRAMS names another program directory; a relative one is taken from where the
// player started.
TEST(ProgramDirectory, QlplayProgramsNamesAnother) {
  TempDirectory dir;
  // Read after the temporary directory has become current, because the relative case is resolved
  // against it.
  const std::string here = std::filesystem::current_path().string();
  const std::pair<const char*, std::string> cases[] = {
      {nullptr, "/usr/libexec/qlplay/"},
      {"", "/usr/libexec/qlplay/"},
      {"/opt/class/programs", "/opt/class/programs/"},
      {"/opt/class/programs/", "/opt/class/programs/"},
      {"tools", here + "/tools/"},
  };
  for (const auto& [variable, directory] : cases)
    EXPECT_EQ(ProgramDirectoryFor(variable, "/usr/libexec/qlplay/"), directory)
        << (variable ? variable : "(unset)");
}

// The range is that of a 16-bit integer, and a value outside it gives 0 rather than the nearest
// limit. Leading blanks are skipped, but a trailing one makes the whole text invalid.
TEST(TextToInteger, DecimalOrZero) {
  const std::pair<const char*, int> cases[] = {
      {"12", 12}, {"", 0},          {"1a", 0},          {"  42", 42}, {"-7", -7},
      {"+7", 7},  {"32767", 32767}, {"-32768", -32768}, {"32768", 0}, {"12 ", 0},
      {"+-3", 0}, {"-", 0},         {"   ", 0},         {"007", 7},
  };
  for (const auto& [text, value] : cases)
    EXPECT_EQ(TextToInteger(text), value) << text;
}

TEST(IsDigit, OnlyZeroToNine) {
  EXPECT_TRUE(IsDigit('0'));
  EXPECT_TRUE(IsDigit('9'));
  EXPECT_FALSE(IsDigit('a'));
  EXPECT_FALSE(IsDigit('/'));
  EXPECT_FALSE(IsDigit(':'));
  // Negative where char is signed; '/' and ':' above are the direct neighbours of '0' and '9'.
  EXPECT_FALSE(IsDigit('\xb2'));
}

}  // namespace
}  // namespace ql

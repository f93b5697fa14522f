#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "terminal/pty_terminal.hpp"

namespace ql {
namespace {

constexpr int kTimeoutMs = 20000;  // generous: the suite also runs loaded and under sanitizers
using Options = PtyTerminal::Options;

Options Env(std::vector<std::pair<std::string, std::string>> extra, int cols = 80, int rows = 25) {
  Options options;
  options.cols = cols;
  options.rows = rows;
  for (auto& [name, value] : extra) {
    bool replaced = false;
    for (auto& [n, v] : options.env) {
      if (n == name)
        v = value, replaced = true;
    }
    if (!replaced)
      options.env.emplace_back(name, value);
  }
  return options;
}

// The probe program with its known screen up.
struct Probe {
  explicit Probe(const Options& options = Options{},
                 const std::vector<std::string>& argv = {QL_PROBE_PATH})
      : term(argv, options) {
    EXPECT_TRUE(WaitForFullScreen()) << term.ScreenText();
  }
  // The known screen drawn to its last cell and the cursor back in the field: the title shows
  // as soon as the first row is out, long before the frame is complete.
  bool WaitForFullScreen() {
    return term.WaitUntil(
        [this] {
          return term.ScreenText().find("PROBE SCREEN") != std::string::npos &&
                 term.CellAt(80, 25).text != " " && term.CursorPosition() == std::make_pair(8, 10);
        },
        kTimeoutMs);
  }
  // Sends bytes and waits for the probe to report the event it decoded.
  std::string Event(std::string_view bytes) {
    ++events;
    term.Send(bytes);
    const std::string label = "event " + std::to_string(events) + ": ";
    term.WaitForText(label, kTimeoutMs);
    std::string row = term.RowText(12);
    const auto at = row.find(label);
    if (at == std::string::npos)
      return "(none)";
    row = row.substr(at + label.size());
    return row.substr(0, row.find_last_not_of(' ') + 1);
  }
  PtyTerminal term;
  int events = 0;
};

bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
        12)
      return false;
  }
  return true;
}

TEST(TerminalE2E, ShowsCodePage437GlyphsAsUnicode) {
  Probe probe;
  EXPECT_TRUE(probe.term.AltScreen());
  EXPECT_EQ(probe.term.CellAt(1, 1).text, "▓");
  EXPECT_EQ(probe.term.CellAt(80, 25).text, "▓");
  std::string glyphs;
  for (int col = 1; col <= 11; ++col)
    glyphs += probe.term.CellAt(col, 6).text;
  EXPECT_EQ(glyphs, "☺►◄↑↓╔═╗█é░");
}

// The colour xterm shows for an index of its 256-colour palette (16 and up).
std::uint32_t XtermPaletteRgb(int index) {
  if (index >= 232) {
    const auto level = static_cast<std::uint32_t>(8 + 10 * (index - 232));
    return level << 16 | level << 8 | level;
  }
  static constexpr std::uint32_t kLevels[6] = {0, 95, 135, 175, 215, 255};
  const int i = index - 16;
  return kLevels[i / 36] << 16 | kLevels[(i / 6) % 6] << 8 | kLevels[i % 6];
}

TEST(TerminalE2E, ShowsTheVgaColoursOnA256ColourTerminal) {
  Probe probe;
  EXPECT_EQ(probe.term.RowText(2).substr(0, 6), "colour");
  const std::uint32_t vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int colour = 0; colour < 16; ++colour) {
    // The fixed part of the palette, never the 16 colours a user's theme may change.
    const int fore = probe.term.CellAt(1 + colour, 3).foreIndex;
    const int back = probe.term.CellAt(1 + colour, 4).backIndex;
    ASSERT_GE(fore, 16);
    ASSERT_GE(back, 16);
    EXPECT_TRUE(Near(XtermPaletteRgb(fore), vga[colour])) << colour;
    EXPECT_TRUE(Near(XtermPaletteRgb(back), vga[colour & 7])) << colour;
  }
  const auto blinking = probe.term.CellAt(1, 5);
  EXPECT_TRUE(blinking.blink);
  EXPECT_TRUE(Near(XtermPaletteRgb(blinking.backIndex), 0xAA0000));
}

TEST(TerminalE2E, ShowsExactVgaColoursOnATruecolourTerminal) {
  Probe probe(Env({{"COLORTERM", "truecolor"}}));
  EXPECT_EQ(probe.term.CellAt(7, 3).foreRgb, 0xAA5500u);  // brown
  EXPECT_EQ(probe.term.CellAt(8, 3).foreRgb, 0xAAAAAAu);  // light grey
  EXPECT_EQ(probe.term.CellAt(2, 4).backRgb, 0x0000AAu);  // blue
}

// A terminal description with 16 colours, made with tic in a private terminfo directory.
std::string SixteenColourTerminfo() {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("ql-terminfo-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "src")
      << "ql-16color|xterm with 16 colours,\n\tcolors#16, pairs#256, use=xterm,\n";
  const std::string command =
      "tic -x -o " + dir.string() + " " + (dir / "src").string() + " 2>/dev/null";
  if (std::system(command.c_str()) != 0)
    return "";
  return dir.string();
}

TEST(TerminalE2E, MapsTheDosPaletteToAnsiOrderOn16And8Colours) {
  const std::string terminfo = SixteenColourTerminfo();
  if (terminfo.empty())
    GTEST_SKIP() << "tic is not available";
  {
    Probe probe(Env({{"TERM", "ql-16color"}, {"TERMINFO", terminfo}}));
    EXPECT_EQ(probe.term.CellAt(2, 3).foreIndex, 4);   // blue
    EXPECT_EQ(probe.term.CellAt(7, 3).foreIndex, 3);   // brown is ANSI yellow
    EXPECT_EQ(probe.term.CellAt(13, 3).foreIndex, 9);  // light red
    EXPECT_EQ(probe.term.CellAt(5, 4).backIndex, 1);   // red
    EXPECT_FALSE(probe.term.CellAt(13, 3).bold);
  }
  std::filesystem::remove_all(terminfo);
  Probe probe(Env({{"TERM", "xterm"}}));
  const auto yellow = probe.term.CellAt(15, 3);
  EXPECT_EQ(yellow.foreIndex, 3);
  EXPECT_TRUE(yellow.bold);  // bright foregrounds through bold
  EXPECT_FALSE(probe.term.CellAt(7, 3).bold);
}

TEST(TerminalE2E, IsMonochromeWithNoColorOrWithoutColours) {
  for (const auto& env : {Env({{"NO_COLOR", "1"}}), Env({{"TERM", "xterm-mono"}})}) {
    Probe probe(env);
    EXPECT_EQ(probe.term.RowText(2).substr(0, 4), "mono");
    EXPECT_TRUE(probe.term.CellAt(1, 3).foreDefault);
    EXPECT_TRUE(probe.term.CellAt(16, 3).bold);     // white: the intensity bit
    EXPECT_TRUE(probe.term.CellAt(9, 10).reverse);  // black on light grey
  }
}

TEST(TerminalE2E, UsesLineDrawingAndAsciiWhenTheLocaleIsNotUtf8) {
  Probe probe(Env({{"LANG", "C"}}));
  EXPECT_EQ(probe.term.CellAt(1, 1).text, "▒");  // the line-drawing set's checkerboard
  EXPECT_EQ(probe.term.CellAt(6, 6).text, "┌");  // double corner drawn single
  EXPECT_EQ(probe.term.CellAt(10, 6).text, "e");
  EXPECT_EQ(probe.term.CellAt(20, 1).text, " ");
  std::string title;
  for (int col = 21; col <= 32; ++col)
    title += probe.term.CellAt(col, 1).text;
  EXPECT_EQ(title, "PROBE SCREEN");
}

TEST(TerminalE2E, SendsTheTerminalsStringsWithoutTheirPaddingMarks) {
  // vt220's line-drawing switches end in "$<2>" and "$<4>", which the terminal would show.
  Probe probe(Env({{"TERM", "vt220"}, {"LANG", "C"}}));
  EXPECT_EQ(probe.term.CellAt(1, 1).text, "▒");
  EXPECT_EQ(probe.term.CellAt(6, 6).text, "┌");
  const std::string& out = probe.term.Output();
  EXPECT_NE(out.find("\x1b(0"), std::string::npos);
  EXPECT_EQ(out.find("$<"), std::string::npos);
}

TEST(TerminalE2E, DeliversKeysAsDosKeyCodes) {
  Probe probe;
  EXPECT_EQ(probe.Event("\x1bOP"), "key 187");     // F1
  EXPECT_EQ(probe.Event("\x1b[21~"), "key 196");   // F10
  EXPECT_EQ(probe.Event("\x1bq"), "key 144");      // Alt-Q
  EXPECT_EQ(probe.Event("\x1b[1;5H"), "key 247");  // Ctrl-Home
  EXPECT_EQ(probe.Event("\x1b[A"), "key 200");     // Up
  EXPECT_EQ(probe.Event("\xc3\xa9"), "key 130");   // é
  EXPECT_EQ(probe.Event("\x7f"), "key 8");         // Backspace
  EXPECT_EQ(probe.Event("\x1b[99~x"), "key 120");  // an unknown sequence is dropped
  EXPECT_EQ(probe.Event("\x1b[<0;10;5M"), "press 0 10 5");
  EXPECT_EQ(probe.Event("\x1b[<65;10;5M"), "wheel down");
}

TEST(TerminalE2E, EscEndsAndLeavesTheTerminalAsItWas) {
  Probe probe;
  probe.term.Send("\t");  // the block cursor
  EXPECT_TRUE(probe.term.WaitUntil([&] { return probe.term.CursorShape() == 1; }, kTimeoutMs))
      << probe.term.CursorShape();
  probe.term.Send("\x1b");
  EXPECT_EQ(probe.term.WaitExit(kTimeoutMs), 0);
  EXPECT_FALSE(probe.term.AltScreen());
  EXPECT_TRUE(probe.term.CursorVisible());
  const std::string& out = probe.term.Output();
  EXPECT_NE(out.find("\x1b[?1000l"), std::string::npos);  // mouse reporting off
}

TEST(TerminalE2E, KeepsStderrWhileTheScreenIsUpAndShowsItAfterwards) {
  Probe probe;
  EXPECT_EQ(probe.Event("e"), "key 101");
  probe.term.Pump(200, 100);
  const std::string message = "probe: a message while the screen is up";
  EXPECT_EQ(probe.term.Output().find(message), std::string::npos);
  EXPECT_EQ(probe.term.CellAt(1, 1).text, "▓");
  probe.term.Send("\x1b");
  EXPECT_EQ(probe.term.WaitExit(kTimeoutMs), 0);
  EXPECT_NE(probe.term.ScreenText().find(message), std::string::npos) << probe.term.ScreenText();
}

TEST(TerminalE2E, FileSizeAndPipeSignalsDoNotEndThePlayer) {
  Probe probe;
  EXPECT_EQ(probe.Event("x"), "key 120");
  probe.term.Send("\x1b");
  EXPECT_EQ(probe.term.WaitExit(kTimeoutMs), 0);
  EXPECT_NE(probe.term.ScreenText().find("probe: still running"), std::string::npos)
      << probe.term.ScreenText();
}

TEST(TerminalE2E, OnTheLinuxConsoleTheScreenIsClearedOnExit) {
  Probe probe(Env({{"TERM", "linux"}}));
  EXPECT_FALSE(probe.term.AltScreen());          // the console has none
  EXPECT_EQ(probe.Event("\x1b[[A"), "key 187");  // the console's F1
  probe.term.Send("\x1b");
  EXPECT_EQ(probe.term.WaitExit(kTimeoutMs), 0);
  EXPECT_EQ(probe.term.ScreenText().find("PROBE SCREEN"), std::string::npos);
  EXPECT_TRUE(probe.term.CursorVisible());
}

TEST(TerminalE2E, CtrlCIsTheBreakKey) {
  Probe probe;
  probe.term.Send("\x03");
  EXPECT_EQ(probe.term.WaitExit(kTimeoutMs), 1);
  EXPECT_FALSE(probe.term.AltScreen());
  EXPECT_NE(probe.term.ScreenText().find("probe: break"), std::string::npos);
}

TEST(TerminalE2E, SigintIsTheBreakKeyToo) {
  Probe probe;
  probe.term.Signal(SIGINT);
  EXPECT_EQ(probe.term.WaitExit(kTimeoutMs), 1);
}

TEST(TerminalE2E, SignalsAndCrashesRestoreTheTerminalFirst) {
  struct Way {
    const char* name;
    int sig;
    std::string key;
  };
  for (const Way& way : {Way{"SIGTERM", SIGTERM, ""}, Way{"SIGHUP", SIGHUP, ""},
                         Way{"crash", SIGSEGV, "!"}, Way{"stack overflow", SIGSEGV, "o"}}) {
    Probe probe;
    if (way.key.empty()) {
      probe.term.Signal(way.sig);
    } else {
      probe.term.Send(way.key);
    }
    EXPECT_EQ(probe.term.WaitExit(kTimeoutMs), 128 + way.sig) << way.name;
    EXPECT_FALSE(probe.term.AltScreen()) << way.name;
    EXPECT_TRUE(probe.term.CursorVisible()) << way.name;
  }
}

// The part of the output from the first occurrence of `mark` on.
std::string After(const std::string& out, std::string_view mark) {
  const auto at = out.find(mark);
  return at == std::string::npos ? "" : out.substr(at);
}

std::size_t Count(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Standard input open for reading only, standard output on the terminal: the screen is set up
// and given back through standard output, where the frames go.
TEST(TerminalE2E, InputAndOutputOnDifferentDescriptorsSetUpAndRestoreTheTerminal) {
  Probe probe(Options{}, {"/bin/sh", "-c", "exec \"$0\" 0</dev/tty", QL_PROBE_PATH});
  EXPECT_TRUE(probe.term.AltScreen());
  EXPECT_EQ(probe.Event("k"), "key 107");
  probe.term.Send("\x1b");
  EXPECT_EQ(probe.term.WaitExit(kTimeoutMs), 0);
  EXPECT_FALSE(probe.term.AltScreen());
  EXPECT_TRUE(probe.term.CursorVisible());
  EXPECT_NE(probe.term.Output().find("\x1b[?1000l"), std::string::npos);  // mouse reporting off
}

// SIGTERM, SIGHUP and the continue all waiting while the program is stopped: their handlers run
// one after the other, never inside each other, and the terminal is given back once, fully.
TEST(TerminalE2E, ASighupDuringSigtermsHandlingRestoresTheTerminalOnce) {
  Probe probe;
  const std::size_t start = probe.term.BytesReceived();
  probe.term.Signal(SIGSTOP);
  ASSERT_TRUE(probe.term.WaitUntil([&] { return probe.term.Stopped(); }, kTimeoutMs));
  probe.term.Signal(SIGTERM);
  probe.term.Signal(SIGHUP);
  probe.term.Signal(SIGCONT);
  const std::optional<int> code = probe.term.WaitExit(kTimeoutMs);
  EXPECT_TRUE(code == 128 + SIGTERM || code == 128 + SIGHUP) << code.value_or(-1);
  const std::string out = probe.term.Output().substr(start);
  EXPECT_EQ(Count(out, "\x1b[?1049l"), 1u);
  EXPECT_EQ(Count(out, "\x1b[?1000l"), 1u);
  EXPECT_EQ(Count(out, "\x1b[?1049h"), 0u);
  EXPECT_FALSE(probe.term.AltScreen());
  EXPECT_TRUE(probe.term.CursorVisible());
}

TEST(TerminalE2E, HandsTheTerminalToAChildAndTakesItBack) {
  Probe probe;
  const std::size_t start = probe.term.BytesReceived();
  probe.term.Send("s");
  probe.term.WaitUntil(
      [&] { return probe.term.Output().find("child running", start) != std::string::npos; },
      kTimeoutMs);
  probe.term.Signal(SIGINT);  // the child's Ctrl-C: not the player's break key
  ++probe.events;
  EXPECT_TRUE(probe.term.WaitForText("event 1: key 115", kTimeoutMs));
  // Left (alternate screen off, normal mode), the child's output, then set up and redrawn.
  const std::string out = probe.term.Output().substr(start);
  const std::string child = After(After(out, "\x1b[?1049l"), "child running");
  EXPECT_FALSE(child.empty()) << "no child output after leaving the screen";
  EXPECT_NE(After(child, "\x1b[?1049h").find("PROBE SCREEN"), std::string::npos);
  EXPECT_TRUE(probe.term.AltScreen());
  EXPECT_EQ(probe.Event("\x1bOQ"), "key 188");  // keys are raw again
}

TEST(TerminalE2E, AStopRestoresTheTerminalAndTheContinueSetsItUpAgain) {
  Probe probe;
  const std::size_t start = probe.term.BytesReceived();
  probe.term.Signal(SIGTSTP);
  // A continue sent before the program has stopped would cancel the stop still pending. Run
  // from here, outside the terminal's session, the kernel drops the stop itself: the program
  // goes on at once and takes the terminal back.
  const auto restored = [&] { return After(probe.term.Output().substr(start), "\x1b[?1049l"); };
  EXPECT_TRUE(probe.term.WaitUntil(
      [&] {
        return !restored().empty() &&
               (probe.term.Stopped() || restored().find("\x1b[?1049h") != std::string::npos);
      },
      kTimeoutMs));
  probe.term.Signal(SIGCONT);
  EXPECT_TRUE(probe.term.WaitUntil(
      [&] { return After(restored(), "\x1b[?1049h").find("PROBE SCREEN") != std::string::npos; },
      kTimeoutMs));
  EXPECT_TRUE(probe.WaitForFullScreen()) << probe.term.ScreenText();
  EXPECT_TRUE(probe.term.AltScreen());
  EXPECT_EQ(probe.Event("q"), "key 113");
  // Set up once again, whether the stop or the continue came first.
  EXPECT_EQ(Count(restored(), "\x1b[?1049h"), 1u);
}

TEST(TerminalE2E, ASignalRunsTheRegisteredCleanups) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("ql-probe-cleanup-" + std::to_string(std::random_device{}()));
  std::ofstream(file) << "swap";
  Probe probe(Env({{"QL_PROBE_CLEANUP_FILE", file.string()}}));
  probe.term.Signal(SIGTERM);
  EXPECT_EQ(probe.term.WaitExit(kTimeoutMs), 128 + SIGTERM);
  EXPECT_FALSE(std::filesystem::exists(file));
  std::filesystem::remove(file);
}

TEST(TerminalE2E, RefusesATooSmallTerminalWithoutTouchingIt) {
  PtyTerminal term({QL_PROBE_PATH}, Env({}, 79, 25));
  EXPECT_EQ(term.WaitExit(kTimeoutMs), 1);
  EXPECT_NE(term.Output().find("qlplay: this terminal is 79x25; the player needs at least 80 "
                               "columns and 25 rows"),
            std::string::npos);
  EXPECT_EQ(term.Output().find("\x1b"), std::string::npos);  // not one control sequence
}

TEST(TerminalE2E, ShowsANoticeWhileTooSmallAndRedrawsWhenBigEnoughAgain) {
  Probe probe;
  probe.term.Resize(60, 20);
  probe.term.Signal(SIGWINCH);
  EXPECT_TRUE(probe.term.WaitForText("terminal is 60x20", kTimeoutMs)) << probe.term.ScreenText();
  probe.term.Resize(100, 30);
  probe.term.Signal(SIGWINCH);
  EXPECT_TRUE(probe.WaitForFullScreen()) << probe.term.ScreenText();
  EXPECT_EQ(probe.term.CellAt(80, 25).text, "▓");
  EXPECT_EQ(probe.term.CellAt(81, 25).text, " ");  // the screen stays at the top left
  EXPECT_EQ(probe.Event("z"), "key 122");          // and the program goes on
}

TEST(TerminalE2E, TypingOneCharacterSendsOnlyThatCellAndTheCursor) {
  Probe probe;
  probe.term.Pump(200, 100);
  const std::size_t before = probe.term.BytesReceived();
  probe.term.Send("a");
  probe.term.WaitUntil(
      [&] {
        return probe.term.ScreenText().find("key 97") != std::string::npos &&
               probe.term.CursorPosition() == std::make_pair(9, 10);
      },
      kTimeoutMs);
  probe.term.Pump(200, 100);
  // The field's cell, the event line on row 12, the cursor: far below a repaint (over 2000).
  EXPECT_LT(probe.term.BytesReceived() - before, 200u);
  EXPECT_EQ(probe.term.CellAt(8, 10).text, "a");
  EXPECT_EQ(probe.term.CursorPosition(), std::make_pair(9, 10));
}

}  // namespace
}  // namespace ql

// The terminal encoder's cost for the first frame of a start (the whole screen: a framed
// title, text, a status line) in the colour modes a terminal may ask for; the time of one
// frame is part of every start.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "terminal/frame_encoder.hpp"

namespace ql {
namespace {

// A screen drawn as the player's screens are: a double frame round a title bar, a line of
// text, a bordered field and a status line, each in its own colours.
ScreenBuffer StartScreen() {
  ScreenBuffer screen;
  const auto text = [&screen](int col, int row, std::string_view s, std::uint8_t attr) {
    for (const char c : s)
      screen.Set(col++, row, Cell{static_cast<std::uint8_t>(c), attr});
  };
  const auto frame = [&screen](int left, int top, int right, int bottom, std::uint8_t attr) {
    for (int col = left; col <= right; ++col) {
      screen.Set(col, top, Cell{0xCD, attr});
      screen.Set(col, bottom, Cell{0xCD, attr});
    }
    for (int row = top; row <= bottom; ++row) {
      screen.Set(left, row, Cell{0xBA, attr});
      screen.Set(right, row, Cell{0xBA, attr});
    }
    screen.Set(left, top, Cell{0xC9, attr});
    screen.Set(right, top, Cell{0xBB, attr});
    screen.Set(left, bottom, Cell{0xC8, attr});
    screen.Set(right, bottom, Cell{0xBC, attr});
  };
  frame(1, 1, 80, 3, MakeAttr(15, 0));
  for (int col = 2; col < 80; ++col)
    screen.Set(col, 2, Cell{' ', MakeAttr(15, 1)});
  text(23, 2, "* * *  CHOOSE  A  TEST  FILE  * * *", MakeAttr(15, 1));
  text(5, 8, "Enter name of TEST file.", MakeAttr(14, 0));
  frame(20, 10, 60, 12, MakeAttr(11, 0));
  for (int col = 21; col < 60; ++col)
    screen.Set(col, 11, Cell{0xB0, MakeAttr(0, 7)});
  for (int col = 1; col <= 80; ++col)
    screen.Set(col, 25, Cell{' ', MakeAttr(0, 3)});
  text(2, 25, "F1 Help  Esc Cancel  Enter Accept", MakeAttr(0, 3));
  return screen;
}

void FirstFrame(benchmark::State& state, ColourMode colours, bool utf8) {
  TerminalFeatures features;
  features.colours = colours;
  features.utf8 = utf8;
  features.enterAcs = "\x1b(0";
  features.leaveAcs = "\x1b(B";
  for (const char c : std::string_view("jklmnqtuvwx"))
    features.acsMap[static_cast<unsigned char>(c)] = c;
  FrameEncoder encoder(features);
  const ScreenBuffer screen = StartScreen();
  const Cursor cursor{.col = 21, .row = 11};
  std::string out;
  for (auto _ : state) {
    encoder.Invalidate();
    out.clear();
    out.shrink_to_fit();  // a start's string begins empty
    encoder.Encode(screen, cursor, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}

BENCHMARK_CAPTURE(FirstFrame, palette256_utf8, ColourMode::Palette256, true);
BENCHMARK_CAPTURE(FirstFrame, ansi16_utf8, ColourMode::Ansi16, true);
BENCHMARK_CAPTURE(FirstFrame, truecolour_utf8, ColourMode::TrueColour, true);
BENCHMARK_CAPTURE(FirstFrame, ansi16_line_drawing_set, ColourMode::Ansi16, false);

}  // namespace
}  // namespace ql

BENCHMARK_MAIN();

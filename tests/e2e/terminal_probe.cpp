// A small program for the end-to-end tests of the terminal backend: it shows a known screen
// through the real terminal display and writes every input event it receives on row 12.
// Esc ends it with exit code 0, the break key with 1; "!" crashes it on purpose, "o" overflows
// its stack, "s" hands the terminal over as to a child program for a moment, "e" writes to
// stderr.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/signal_cleanup.hpp"
#include "terminal/terminal_platform.hpp"

namespace {

// Recursion deep enough to overflow any stack, which no compiler turns into a loop.
int Deeper(int depth) {
  volatile char frame[256];
  frame[depth % 256] = 1;
  if (depth == std::numeric_limits<int>::max())
    return 0;
  return Deeper(depth + 1) + frame[0];
}

using ql::Cell;
using ql::InputEvent;
using ql::MakeAttr;

void Put(ql::ScreenBuffer& screen, int col, int row, std::uint8_t attr, std::string_view text) {
  for (char c : text)
    screen.Set(col++, row, Cell{static_cast<std::uint8_t>(c), attr});
}

void DrawKnownScreen(ql::ScreenBuffer& screen) {
  for (int row = 1; row <= ql::kRows; ++row) {
    for (int col = 1; col <= ql::kColumns; ++col)
      screen.Set(col, row, Cell{178, MakeAttr(1, 0)});
  }
  Put(screen, 20, 1, MakeAttr(14, 1), " PROBE SCREEN ");
  for (int colour = 0; colour < 16; ++colour) {
    screen.Set(1 + colour, 3, Cell{'F', MakeAttr(colour, 0)});
    screen.Set(1 + colour, 4, Cell{'B', MakeAttr(7, colour & 7)});
  }
  screen.Set(1, 5, Cell{'*', static_cast<std::uint8_t>(MakeAttr(15, 4) | 0x80)});
  const std::uint8_t glyphs[] = {0x01, 0x10, 0x11, 0x18, 0x19, 0xC9, 0xCD, 0xBB, 0xDB, 0x82, 0xB0};
  int col = 1;
  for (std::uint8_t g : glyphs)
    screen.Set(col++, 6, Cell{g, MakeAttr(7, 0)});
  Put(screen, 1, 10, MakeAttr(15, 1), "Field:");
  for (int c = 8; c <= 40; ++c)
    screen.Set(c, 10, Cell{' ', MakeAttr(0, 7)});
}

std::string Describe(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::Key:
      return "key " + std::to_string(e.key);
    case InputEvent::Kind::MouseMove:
      return "move " + std::to_string(e.col) + " " + std::to_string(e.row);
    case InputEvent::Kind::MousePress:
      return "press " + std::to_string(static_cast<int>(e.button)) + " " + std::to_string(e.col) +
             " " + std::to_string(e.row);
    case InputEvent::Kind::MouseRelease:
      return "release";
    case InputEvent::Kind::WheelUp:
      return "wheel up";
    case InputEvent::Kind::WheelDown:
      return "wheel down";
    case InputEvent::Kind::Break:
      return "break";
  }
  return "?";
}

}  // namespace

int main() {
  std::string problem;
  auto platform = ql::OpenTerminalPlatform(problem);
  if (!platform) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  // A file that a signal's cleanup removes, as the swap file is removed.
  const char* cleanupFile = std::getenv("QL_PROBE_CLEANUP_FILE");
  if (cleanupFile != nullptr)
    ql::AddSignalFileRemoval(cleanupFile);
  ql::Display& display = *platform->display;
  ql::ScreenBuffer screen;
  DrawKnownScreen(screen);
  ql::Cursor cursor{.col = 8, .row = 10};
  std::string field;
  int events = 0;
  for (;;) {
    Put(screen, 1, 2, MakeAttr(7, 0), display.ColourFlag() ? "colour" : "mono  ");
    display.Present(screen, cursor);
    const auto event = display.WaitEvent(-1);
    if (!event)
      continue;
    if (event->kind == InputEvent::Kind::Break) {
      display.Restore();
      std::fprintf(stderr, "probe: break\n");
      return 1;
    }
    ++events;
    const std::string line = "event " + std::to_string(events) + ": " + Describe(*event);
    for (int c = 1; c <= ql::kColumns; ++c)
      screen.Set(c, 12, Cell{' ', MakeAttr(7, 0)});
    Put(screen, 1, 12, MakeAttr(10, 0), line);
    if (event->kind != InputEvent::Kind::Key)
      continue;
    const std::uint8_t key = event->key;
    if (key == 27)
      break;
    if (key == '!')
      std::raise(SIGSEGV);
    if (key == 'o')
      return Deeper(0);
    if (key == 'x') {  // a write past the size limit and one into a closed pipe
      std::raise(SIGXFSZ);
      std::raise(SIGPIPE);
      std::fprintf(stderr, "probe: still running\n");
      continue;
    }
    if (key == 'e') {
      std::fprintf(stderr, "probe: a message while the screen is up\n");
      continue;
    }
    if (key == 's') {  // a child program's turn at the terminal
      display.Suspend();
      std::printf("child running\n");
      std::fflush(stdout);
      platform->clock.SleepMs(1000);  // long enough for a loaded test to signal meanwhile
      display.Resume();
      continue;
    }
    if (key == 9) {  // Tab: the block cursor; Shift-Tab: hidden
      cursor.startLine = 0;
      cursor.endLine = 7;
    } else if (key == 143) {
      cursor.hidden = !cursor.hidden;
    } else if (key >= 32 && key < 127 && field.size() < 32) {
      screen.Set(8 + static_cast<int>(field.size()), 10, Cell{key, MakeAttr(0, 7)});
      field.push_back(static_cast<char>(key));
      cursor.col = 8 + static_cast<int>(field.size());
    }
  }
  display.Restore();
  return 0;
}

#include "terminal/terminal_display.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/host_names.hpp"
#include "terminal/system_clock.hpp"
#include "terminal/terminfo.hpp"

namespace ql {
namespace {

constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
// What a child program may have left behind on the screen: colours, a scroll region, origin
// or insert mode, autowrap off, text outside the 80 x 25 cells. Sent before the full redraw.
constexpr std::string_view kAfterChild = "\x1b[0m\x1b[r\x1b[?6l\x1b[4l\x1b[?7h\x1b[H\x1b[2J";

struct Size {
  int cols = 0, rows = 0;
  bool Enough() const { return cols >= kColumns && rows >= kRows; }
};

std::optional<Size> TerminalSize(int fd) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0)
    return std::nullopt;
  return Size{ws.ws_col, ws.ws_row};
}

std::string SmallMessage(Size size) {
  return "qlplay: this terminal is " + std::to_string(size.cols) + "x" + std::to_string(size.rows) +
         "; the player needs at least 80 columns and 25 rows";
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Terminals that report the mouse the xterm way, even where their description does not say so.
bool XtermLike(std::string_view term) {
  for (std::string_view family :
       {"xterm", "screen", "tmux", "rxvt", "alacritty", "foot", "kitty", "wezterm", "vte", "st-"}) {
    if (StartsWith(term, family))
      return true;
  }
  return false;
}

// The terminal's own sequences for the encoder's cursor moves, unless they are the ANSI ones,
// whose shorter forms the encoder then uses.
void OwnCursorMoves(const Terminfo& info, TerminalFeatures& features) {
  // The ANSI move as most terminals describe it gives the ANSI form at every cell: no need to
  // fill it in 2000 times at every start.
  if (info.String("cup") == "\x1b[%i%p1%d;%p2%dH")
    return;
  std::vector<std::string> at;
  bool ansi = true;
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kColumns; ++col) {
      std::optional<std::string> move = info.WithParameters("cup", row - 1, col - 1);
      if (!move)
        return;
      ansi = ansi && *move == "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
      at.push_back(std::move(*move));
    }
  }
  if (ansi)
    return;
  features.cursorAt = std::move(at);
  std::vector<std::string> right;
  for (int n = 1; n < kColumns; ++n) {
    std::optional<std::string> move = info.WithParameters("cuf", n);
    if (!move)
      return;  // every move then goes to its cell
    right.push_back(std::move(*move));
  }
  features.cursorRight = std::move(right);
  if (auto clear = info.String("clear"))
    features.clearScreen = *clear;
}

}  // namespace

std::optional<std::string> TerminalDisplay::CheckTerminal(const Terminfo& info) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    return std::string("qlplay: the player needs a terminal for its input and output");
  }
  const auto size = TerminalSize(STDOUT_FILENO);
  if (!size)
    return std::string("qlplay: the size of this terminal cannot be read");
  if (!size->Enough())
    return SmallMessage(*size);
  // A terminal described as unable to place its cursor (TERM=dumb, a printing terminal) would
  // show the screens as a stream of escape sequences.
  if (info.Loaded() && !info.String("cup")) {
    const char* term = std::getenv("TERM");
    return "qlplay: the terminal \"" + std::string(term ? term : "") +
           "\" cannot move its cursor; the player needs one that can, such as xterm or the "
           "Linux console";
  }
  return std::nullopt;
}

std::unique_ptr<TerminalDisplay> TerminalDisplay::Open(const Terminfo& info) {
  const bool described = info.Loaded();
  const char* termEnv = std::getenv("TERM");
  const std::string_view term = termEnv ? termEnv : "";

  TerminalFeatures features;
  features.colours = ChooseColourMode(described ? info.Number("colors") : 8,
                                      std::getenv("COLORTERM"), std::getenv("NO_COLOR"));
  features.utf8 = LocaleCharset() == HostCharset::kUtf8;
  features.cursorShape = info.String("Ss").has_value() || XtermLike(term);
  if (auto s = info.String("cnorm"))
    features.showCursor = *s;
  if (auto s = info.String("civis"))
    features.hideCursor = *s;
  if (auto acsc = info.String("acsc"); acsc && info.String("smacs") && info.String("rmacs")) {
    features.enterAcs = *info.String("smacs");
    features.leaveAcs = *info.String("rmacs");
    for (std::size_t i = 0; i + 1 < acsc->size(); i += 2) {
      const auto letter = static_cast<unsigned char>((*acsc)[i]);
      if (letter < 128)
        features.acsMap[letter] = (*acsc)[i + 1];
    }
  }
  OwnCursorMoves(info, features);
  const bool mouse = info.String("kmous").has_value() || XtermLike(term);

  std::string enter = info.String("smcup").value_or("");
  std::string leave = "\x1b[0m";
  if (mouse) {
    enter += kMouseOn;
    leave += kMouseOff;
  }
  leave += features.leaveAcs;
  if (features.cursorShape)
    leave += info.String("Se").value_or("\x1b[0 q");
  leave += features.showCursor;
  // Without an alternate screen (the Linux console) the player's screen is cleared instead.
  leave += info.String("rmcup").value_or("\x1b[H\x1b[2J");
  return std::unique_ptr<TerminalDisplay>(
      new TerminalDisplay(std::move(features), mouse, std::move(enter), std::move(leave)));
}

TerminalDisplay::TerminalDisplay(TerminalFeatures features, bool mouse, std::string enter,
                                 std::string leave)
    : encoder_(std::move(features)),
      mouse_(mouse),
      enter_(std::move(enter)),
      leave_(std::move(leave)),
      guard_(STDIN_FILENO, STDOUT_FILENO),
      input_(STDIN_FILENO, guard_, DecodeOptions{.utf8 = encoder_.features().utf8}, mouse_) {
  guard_.Enter(enter_, leave_);
  const auto size = TerminalSize(out_);
  tooSmall_ = size && !size->Enough();
}

TerminalDisplay::~TerminalDisplay() {
  Restore();
}

bool TerminalDisplay::ColourFlag() const {
  return colourMode() != ColourMode::Monochrome;
}

void TerminalDisplay::Send(const std::string& bytes) {
  SendToTerminal(out_, bytes);
}

void TerminalDisplay::Present(const ScreenBuffer& screen, const Cursor& cursor) {
  frame_ = screen;
  cursor_ = cursor;
  haveFrame_ = true;
  if (suspended_ || restored_ || tooSmall_)
    return;
  std::string out;
  encoder_.Encode(screen, cursor, out);
  Send(out);
}

void TerminalDisplay::Redraw() {
  if (suspended_ || restored_)
    return;
  std::string out;
  if (tooSmall_) {
    const auto size = TerminalSize(out_).value_or(Size{});
    std::string notice = SmallMessage(size);
    if (size.cols > 0 && notice.size() > static_cast<std::size_t>(size.cols))
      notice.resize(size.cols);
    encoder_.EncodeNotice(notice, out);
  } else {
    encoder_.Invalidate();
    if (haveFrame_)
      encoder_.Encode(frame_, cursor_, out);
  }
  Send(out);
}

void TerminalDisplay::OnResize() {
  const auto size = TerminalSize(out_);
  tooSmall_ = size && !size->Enough();
  // Terminals rewrap or clear on a resize: whatever was shown is unknown now.
  Redraw();
}

std::optional<InputEvent> TerminalDisplay::WaitEvent(int timeoutMs) {
  return input_.WaitEvent(timeoutMs, [this] { OnResize(); });
}

void TerminalDisplay::FlushInput() {
  input_.FlushInput();
}

void TerminalDisplay::Suspend() {
  if (suspended_ || restored_)
    return;
  guard_.Leave();
  suspended_ = true;
}

void TerminalDisplay::Resume() {
  if (!suspended_ || restored_)
    return;
  suspended_ = false;
  // The cursor shown first: terminals keep its visibility with the cursor that entering the
  // alternate screen saves, and leaving it at the end must not bring back a child's hidden one.
  Send(encoder_.features().showCursor);
  // Entering again also brings back raw mode, whatever mode the child left the terminal in.
  guard_.Enter(enter_, leave_);
  Send(std::string(kAfterChild));
  input_.DropPending();
  // The screen is drawn again in full, which takes care of any resize.
  OnResize();
}

void TerminalDisplay::Restore() {
  if (restored_)
    return;
  restored_ = true;
  if (!suspended_)
    guard_.Leave();
}

}  // namespace ql

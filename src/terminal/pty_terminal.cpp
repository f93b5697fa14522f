/*
 * Starts a child on a new pseudo-terminal and turns its output into a screen that callers can
 * query. Pump is the one place that reads the child: it keeps the raw bytes and feeds them to
 * libvterm, which reports property changes back through OnTermProp. Screen queries therefore show
 * only what has been pumped so far; the wait methods, and Send when the terminal is full, pump for
 * themselves. CPU, memory and stop state come from /proc instead, by process id.
 */
#include "terminal/pty_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/cp437.hpp"
#include "terminal/system_clock.hpp"

namespace ql {
namespace {

// Packs as 0xRRGGBB: red 255, green 128, blue 0 gives 0xFF8000. The colour must already be
// converted to RGB, since an indexed one keeps its index in the same union.
std::uint32_t Rgb(const VTermColor& c) {
  return (static_cast<std::uint32_t>(c.rgb.red) << 16) | (c.rgb.green << 8) | c.rgb.blue;
}

}  // namespace

// The screen belongs to the VTerm and goes with it, so only vt is freed. libvterm keeps a pointer
// to the callbacks, so they live here as long as it does.
struct PtyTerminal::VTermHandles {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  VTermScreenCallbacks callbacks{};
  ~VTermHandles() {
    if (vt)
      vterm_free(vt);
  }
};

int PtyTerminal::OnTermProp(int prop, void* value, void* user) {
  auto* self = static_cast<PtyTerminal*>(user);
  auto* v = static_cast<VTermValue*>(value);
  switch (prop) {
    case VTERM_PROP_ALTSCREEN:
      self->altScreen_ = v->boolean;
      break;
    case VTERM_PROP_CURSORVISIBLE:
      self->cursorVisible_ = v->boolean;
      break;
    case VTERM_PROP_CURSORSHAPE:
      self->cursorShape_ = v->number;
      break;
    default:
      break;
  }
  return 1;
}

PtyTerminal::PtyTerminal(const std::vector<std::string>& argv, const Options& options)
    : vt_(std::make_unique<VTermHandles>()) {
  vt_->vt = vterm_new(options.rows, options.cols);
  vterm_set_utf8(vt_->vt, 1);
  vt_->screen = vterm_obtain_screen(vt_->vt);
  vterm_screen_enable_altscreen(vt_->screen, 1);
  vt_->callbacks.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
    return OnTermProp(prop, val, user);
  };
  // Registered before the reset, so that the properties the reset sets already reach OnTermProp.
  vterm_screen_set_callbacks(vt_->screen, &vt_->callbacks, this);
  vterm_screen_reset(vt_->screen, 1);

  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(options.cols);
  ws.ws_row = static_cast<unsigned short>(options.rows);
  // This list is the child's whole environment; any other variable of the parent is not passed on.
  std::vector<std::string> env;
  for (const char* keep : {"PATH", "HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* v = std::getenv(keep))
      env.push_back(std::string(keep) + "=" + v);
  }
  for (const auto& [name, value] : options.env)
    env.push_back(name + "=" + value);

  // Taken before the fork, so a start-up measurement includes the fork and the exec.
  startedUs_ = MonotonicUs();
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0)
    throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    std::vector<char*> args, envp;
    for (const auto& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env)
      envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // execve does not search PATH, so argv[0] has to be a path. If it fails, _exit ends the copy
    // without running the parent's exit handlers, and WaitExit reports 127.
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  // Non-blocking, so a full terminal makes write fail with EAGAIN and Send can drain output rather
  // than hang.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyTerminal::~PtyTerminal() {
  // A set exitCode_ means the child was already reaped and its id may belong to another process,
  // so it must not be signalled.
  if (!exitCode_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0)
    close(master_);
}

void PtyTerminal::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      // The child may itself be stuck writing output nobody reads; pumping lets it go on and take
      // its input.
      Pump(10);
      continue;
    }
    if (n <= 0)
      return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The quiet time counts from the call until the first data arrives. Pump(50, 20) returns after 20
// ms of silence, or after about 50 ms if output keeps coming; a negative quietMs leaves only the
// first limit.
std::size_t PtyTerminal::Pump(int ms, int quietMs) {
  const std::int64_t end = MonotonicMs() + ms;
  std::int64_t lastData = MonotonicMs();
  std::size_t total = 0;
  for (;;) {
    const std::int64_t now = MonotonicMs();
    if (now >= end)
      break;
    if (quietMs >= 0 && now - lastData >= quietMs)
      break;
    int wait = static_cast<int>(end - now);
    if (quietMs >= 0)
      wait = std::min<int>(wait, static_cast<int>(lastData + quietMs - now));
    pollfd p{master_, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the clock decides whether to
    // stop.
    if (poll(&p, 1, std::max(wait, 0)) <= 0)
      continue;
    char buffer[8192];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) {
      if (n < 0 && (errno == EINTR || errno == EAGAIN))
        continue;
      break;  // the program closed the terminal
    }
    // Stamped as it arrives, before the virtual terminal takes its time over it.
    lastOutputUs_ = MonotonicUs();
    received_.append(buffer, static_cast<std::size_t>(n));
    vterm_input_write(vt_->vt, buffer, static_cast<std::size_t>(n));
    total += static_cast<std::size_t>(n);
    lastData = MonotonicMs();
  }
  return total;
}

bool PtyTerminal::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const std::int64_t end = MonotonicMs() + timeoutMs;
  for (;;) {
    // Tested before the deadline, so done() runs at least once even with a zero timeout, and
    // output from the last Pump still counts.
    if (done())
      return true;
    if (MonotonicMs() >= end)
      return false;
    Pump(20);
  }
}

bool PtyTerminal::WaitForText(std::string_view utf8, int timeoutMs) {
  // Rows are joined with newlines, so text that wraps onto the next row is not found.
  return WaitUntil([&] { return ScreenText().find(utf8) != std::string::npos; }, timeoutMs);
}

std::optional<int> PtyTerminal::WaitExit(int timeoutMs) {
  const std::int64_t end = MonotonicMs() + timeoutMs;
  // Polls without blocking and pumps in between, so a child with much left to write can finish.
  // The code is kept, so later calls do not wait for the process again.
  while (!exitCode_) {
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      // A child killed by SIGKILL (9) gives 137.
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (MonotonicMs() >= end)
      return std::nullopt;
    Pump(20);
  }
  Pump(50, 20);  // the last output
  return exitCode_;
}

void PtyTerminal::Resize(int cols, int rows) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  // The kernel tells the child of a changed size with SIGWINCH; the virtual terminal is resized to
  // match, and takes rows first.
  ioctl(master_, TIOCSWINSZ, &ws);
  vterm_set_size(vt_->vt, rows, cols);
}

void PtyTerminal::Signal(int sig) {
  kill(pid_, sig);
}

PtyTerminal::ScreenCell PtyTerminal::CellAt(int col, int row) const {
  ScreenCell out;
  VTermScreenCell cell{};
  VTermPos pos{row - 1, col - 1};
  // A position off the screen gives a default cell, whose text is empty rather than a blank.
  if (!vterm_screen_get_cell(vt_->screen, pos, &cell))
    return out;
  if (cell.chars[0] == 0) {
    out.text = " ";
  } else {
    // One cell can hold a base character followed by combining ones.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      AppendUtf8(out.text, cell.chars[i]);
    }
  }
  out.bold = cell.attrs.bold;
  out.blink = cell.attrs.blink;
  out.reverse = cell.attrs.reverse;
  out.underline = cell.attrs.underline != 0;
  out.foreDefault = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg);
  out.backDefault = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
  if (VTERM_COLOR_IS_INDEXED(&cell.fg))
    out.foreIndex = cell.fg.indexed.idx;
  if (VTERM_COLOR_IS_INDEXED(&cell.bg))
    out.backIndex = cell.bg.indexed.idx;
  // Conversion overwrites the colour in place and drops its index and default marks, so these are
  // read above.
  vterm_screen_convert_color_to_rgb(vt_->screen, &cell.fg);
  vterm_screen_convert_color_to_rgb(vt_->screen, &cell.bg);
  out.foreRgb = Rgb(cell.fg);
  out.backRgb = Rgb(cell.bg);
  return out;
}

std::string PtyTerminal::RowText(int row) const {
  int rows = 0, cols = 0;
  // Asked of libvterm each time, so the width follows Resize.
  vterm_get_size(vt_->vt, &rows, &cols);
  std::string text;
  for (int col = 1; col <= cols; ++col)
    text += CellAt(col, row).text;
  return text;
}

std::string PtyTerminal::ScreenText() const {
  int rows = 0, cols = 0;
  vterm_get_size(vt_->vt, &rows, &cols);
  std::string text;
  for (int row = 1; row <= rows; ++row)
    text += RowText(row) + "\n";
  return text;
}

std::pair<int, int> PtyTerminal::CursorPosition() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_->vt), &pos);
  return {pos.col + 1, pos.row + 1};
}

namespace {

// The fields of /proc/PID/stat after the command name, which may hold spaces; the first is
// the state.
std::string StatFields(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // Searches from the end because the name may contain ')' too: "42 (a) b) S 1" gives "S 1". An
  // unreadable entry leaves the line empty and yields an empty string.
  const auto close = line.rfind(')');
  return close == std::string::npos || close + 2 > line.size() ? std::string()
                                                               : line.substr(close + 2);
}

}  // namespace

bool PtyTerminal::Stopped() const {
  // Only the capital T of a job-control stop counts; a tracing stop shows as a small t.
  return StatFields(pid_).starts_with('T');
}

std::optional<long> PtyTerminal::PeakResidentKb() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:"))
      return std::stol(line.substr(6));
  }
  return std::nullopt;
}

double PtyTerminal::ChildCpuMs() const {
  const std::string after = StatFields(pid_);
  if (after.empty())
    return -1;
  std::istringstream fields(after);
  std::string field;
  long utime = 0, stime = 0;
  // Counting starts at 3 because the process id and name, fields 1 and 2, are already cut off; 14
  // and 15 are user and system time in clock ticks.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14)
      utime = std::stol(field);
    if (i == 15)
      stime = std::stol(field);
  }
  // At 100 ticks a second, 7 user and 3 system ticks make 100 ms.
  return 1000.0 * static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace ql

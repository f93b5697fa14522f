#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ql {

// A program run under a pseudo-terminal whose output feeds a virtual terminal (libvterm), so
// end-to-end tests and benchmarks can type keys and read the screen back cell by cell.
class PtyTerminal {
 public:
  struct Options {
    int cols = 80;
    int rows = 25;
    // Environment of the child beyond PATH and HOME: TERM, LANG, COLORTERM ...
    std::vector<std::pair<std::string, std::string>> env = {{"TERM", "xterm-256color"},
                                                            {"LANG", "C.UTF-8"}};
  };
  struct ScreenCell {
    std::string text;  // UTF-8; " " for an empty cell
    bool bold = false, blink = false, reverse = false, underline = false;
    int foreIndex = -1, backIndex = -1;  // palette index, -1 when direct RGB or default
    bool foreDefault = false, backDefault = false;
    std::uint32_t foreRgb = 0, backRgb = 0;  // the colours as the virtual terminal shows them
  };

  PtyTerminal(const std::vector<std::string>& argv, const Options& options);
  ~PtyTerminal();  // kills the program when it still runs
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  void Send(std::string_view bytes);
  // Reads the program's output for up to ms (returning early once it has been quiet for
  // quietMs, when given); returns the bytes read.
  std::size_t Pump(int ms, int quietMs = -1);
  // Pumps until done() holds, for at most timeoutMs; returns whether it held. Tests wait on
  // what they look for, never for a fixed time, so a loaded machine only makes them slower.
  bool WaitUntil(const std::function<bool()>& done, int timeoutMs);
  // Pumps until the screen shows the text somewhere, for at most timeoutMs.
  bool WaitForText(std::string_view utf8, int timeoutMs);
  // Waits for the program to end: its exit code, 128 + signal when a signal ended it.
  std::optional<int> WaitExit(int timeoutMs);
  void Resize(int cols, int rows);
  void Signal(int sig);

  std::string RowText(int row) const;  // UTF-8, row 1-based, trailing blanks kept
  std::string ScreenText() const;      // all rows, each ending in "\n"
  ScreenCell CellAt(int col, int row) const;
  bool AltScreen() const { return altScreen_; }
  bool CursorVisible() const { return cursorVisible_; }
  int CursorShape() const { return cursorShape_; }  // libvterm's: 1 block, 2 underline
  std::pair<int, int> CursorPosition() const;       // 1-based column, row
  std::size_t BytesReceived() const { return received_.size(); }
  const std::string& Output() const { return received_; }
  // CPU time the program has used so far, in milliseconds.
  double ChildCpuMs() const;
  // The monotonic clock in microseconds when the program was started and when its latest
  // output arrived: what a benchmark of the start-up measures between.
  std::int64_t StartedUs() const { return startedUs_; }
  std::int64_t LastOutputUs() const { return lastOutputUs_; }
  // The program's peak resident memory so far (the kernel's VmHWM) in KiB; nothing once it
  // has ended.
  std::optional<long> PeakResidentKb() const;
  // Whether a stop signal has stopped the program.
  bool Stopped() const;
  int pid() const { return pid_; }

 private:
  struct VTermHandles;
  static int OnTermProp(int prop, void* value, void* user);

  int master_ = -1;
  int pid_ = -1;
  std::int64_t startedUs_ = 0;
  std::int64_t lastOutputUs_ = 0;
  std::optional<int> exitCode_;
  std::string received_;
  std::unique_ptr<VTermHandles> vt_;
  bool altScreen_ = false;
  bool cursorVisible_ = true;
  int cursorShape_ = 0;
};

}  // namespace ql

#include "terminal/terminal_guard.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace ql {
namespace {

constexpr std::size_t kMaxSequence = 512;

// What the handlers need. Signal handlers can only reach fixed storage, so this is the one
// piece of process-wide state of the terminal backend.
struct GuardState {
  int fd = -1;     // the terminal's input: its modes
  int outFd = -1;  // where the enter and leave sequences go, with the frames
  termios saved{};
  termios raw{};
  char enter[kMaxSequence] = {};
  std::size_t enterLength = 0;
  char leave[kMaxSequence] = {};
  std::size_t leaveLength = 0;
  volatile sig_atomic_t active = 0;
  // The enter sequence has been sent and not undone: each of the two is sent once, however
  // the handlers and the program's own calls follow each other.
  volatile sig_atomic_t up = 0;
  int pipeRead = -1;
  int pipeWrite = -1;
  // While the screen is up, stderr goes to a memory file: what is written there would be lost
  // with the alternate screen, or garble the program's. It is copied out when the screen goes.
  int stderrBuffer = -1;
  int stderrSaved = -1;
  bool installed = false;
  stack_t previousStack{};
};

GuardState guard;
// The crash handlers run on a stack of their own, so that a stack overflow still gives the
// terminal back. Apart from the state above, which starts with non-zero fields: it would make
// 64 KiB of the program's file that every start loads and hashes.
alignas(16) char signalStack[64 * 1024];

// Every signal whose default action ends the program, but SIGKILL (which nothing can catch)
// and the two it ignores below: whichever ends it, the terminal is given back and the cleanups
// run (a program still running is ended with it). The real-time signals are added at run time.
constexpr int kFatalSignals[] = {SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV, SIGABRT,   SIGBUS,  SIGFPE,
                                 SIGILL,  SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU,
                                 SIGSYS,  SIGTRAP, SIGPOLL, SIGPWR,  SIGSTKFLT};
constexpr int kNoticeSignals[] = {SIGINT, SIGWINCH, SIGCONT};
// A write past the file-size limit or into a closed pipe must fail with an error code, which
// ends the run through the exit handler, instead of killing the player with the screen up.
constexpr int kIgnoredSignals[] = {SIGXFSZ, SIGPIPE};
constexpr int kHandled[] = {SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV, SIGABRT,   SIGBUS,  SIGFPE,
                            SIGILL,  SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU,
                            SIGSYS,  SIGTRAP, SIGPOLL, SIGPWR,  SIGSTKFLT, SIGINT,  SIGWINCH,
                            SIGCONT, SIGTSTP, SIGXFSZ, SIGPIPE};
struct sigaction previous[std::size(kHandled)];
// The real-time signals the C library leaves to programs (it keeps the first few).
constexpr int kMaxRealtime = 64;
struct sigaction previousRealtime[kMaxRealtime];
int RealtimeCount() {
  return std::min(SIGRTMAX - SIGRTMIN + 1, kMaxRealtime);
}

void WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

void HoldStderr() {
  if (guard.stderrBuffer >= 0 && guard.stderrSaved >= 0)
    dup2(guard.stderrBuffer, STDERR_FILENO);
}

void ReleaseStderr() {
  if (guard.stderrBuffer < 0 || guard.stderrSaved < 0)
    return;
  dup2(guard.stderrSaved, STDERR_FILENO);
  lseek(guard.stderrBuffer, 0, SEEK_SET);
  char buffer[1024];
  ssize_t n;
  while ((n = read(guard.stderrBuffer, buffer, sizeof buffer)) > 0)
    WriteAll(STDERR_FILENO, buffer, static_cast<std::size_t>(n));
  [[maybe_unused]] const int truncated = ftruncate(guard.stderrBuffer, 0);
  lseek(guard.stderrBuffer, 0, SEEK_SET);
}

// Async-signal-safe: write, tcsetattr and file-descriptor calls only.
void RestoreTerminal() {
  if (!guard.active || !guard.up)
    return;
  guard.up = 0;
  WriteAll(guard.outFd, guard.leave, guard.leaveLength);
  tcsetattr(guard.fd, TCSADRAIN, &guard.saved);
  ReleaseStderr();
}

// The raw mode is set again even when the screen is up: a continue after a stop from outside
// (SIGSTOP) finds the modes the shell left.
void SetUpTerminal() {
  if (!guard.active)
    return;
  tcsetattr(guard.fd, TCSADRAIN, &guard.raw);
  if (!guard.up) {
    guard.up = 1;
    WriteAll(guard.outFd, guard.enter, guard.enterLength);
  }
  HoldStderr();
}

void Notify(char code) {
  if (guard.pipeWrite >= 0) {
    [[maybe_unused]] const ssize_t n = write(guard.pipeWrite, &code, 1);
  }
}

void OnFatal(int sig) {
  RestoreTerminal();
  guard.active = 0;
  RunSignalCleanups(sig);
  // The signal is blocked while this runs: it ends the process with its own default
  // action (a core dump for crashes) as soon as the handler returns.
  signal(sig, SIG_DFL);
  raise(sig);
}

void OnNotice(int sig) {
  const int saved = errno;
  if (sig == SIGCONT)
    SetUpTerminal();
  Notify(sig == SIGINT ? 'I' : sig == SIGWINCH ? 'W' : 'C');
  errno = saved;
}

// Sets the guard's handler; old, when given, receives what it replaces.
void Install(int sig, void (*handler)(int), bool onSignalStack = false,
             struct sigaction* old = nullptr);

void OnStop(int) {
  const int saved = errno;
  RestoreTerminal();
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // stops here until continued
  Install(SIGTSTP, OnStop);
  SetUpTerminal();
  Notify('C');
  errno = saved;
}

void Install(int sig, void (*handler)(int), bool onSignalStack, struct sigaction* old) {
  struct sigaction action {};
  action.sa_handler = handler;
  // No handler of the guard runs inside another: a SIGHUP during SIGTERM's handler would send
  // the leave sequence a second time, in the middle of the first.
  sigemptyset(&action.sa_mask);
  for (int other : kHandled)
    sigaddset(&action.sa_mask, other);
  for (int i = 0; i < RealtimeCount(); ++i)
    sigaddset(&action.sa_mask, SIGRTMIN + i);
  action.sa_flags = SA_RESTART | (onSignalStack ? SA_ONSTACK : 0);
  sigaction(sig, &action, old);
}

// Where the disposition a signal had before the guard is kept.
struct sigaction* Previous(int sig) {
  return &previous[std::find(std::begin(kHandled), std::end(kHandled), sig) - std::begin(kHandled)];
}

void CopySequence(std::string_view text, char* buffer, std::size_t& length) {
  length = std::min(text.size(), kMaxSequence);
  std::memcpy(buffer, text.data(), length);
}

// The restore of the ends that bypass every destructor (RestoreTerminalAtOnce).
void RestoreGuardedTerminal() {
  if (!guard.installed)
    return;
  // Also while the screen is handed to a child: the child may have left it in any state.
  WriteAll(guard.outFd, guard.leave, guard.leaveLength);
  tcsetattr(guard.fd, TCSADRAIN, &guard.saved);
  if (guard.active)
    ReleaseStderr();
  guard.active = 0;
  guard.up = 0;
}

}  // namespace

TerminalGuard::TerminalGuard(int fd, int outFd) {
  if (guard.installed)
    throw std::logic_error("one terminal guard at a time");
  if (tcgetattr(fd, &guard.saved) != 0)
    throw std::runtime_error("not a terminal");
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
    throw std::runtime_error("no pipe for signals");
  guard.fd = fd;
  guard.outFd = outFd;
  guard.stderrBuffer = memfd_create("qlplay-stderr", MFD_CLOEXEC);
  guard.stderrSaved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  guard.pipeRead = fds[0];
  guard.pipeWrite = fds[1];
  guard.raw = guard.saved;
  // Raw input: every key as it is typed, Ctrl-C and Ctrl-Z as keys, no echo; output as it was.
  guard.raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  guard.raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  guard.raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  guard.raw.c_cflag |= CS8;
  guard.raw.c_cc[VMIN] = 1;
  guard.raw.c_cc[VTIME] = 0;
  stack_t stack{};
  stack.ss_sp = signalStack;
  stack.ss_size = sizeof signalStack;
  sigaltstack(&stack, &guard.previousStack);
  // Each signal's earlier disposition is kept by the call that replaces it.
  for (int sig : kFatalSignals)
    Install(sig, OnFatal, true, Previous(sig));
  for (int i = 0; i < RealtimeCount(); ++i)
    Install(SIGRTMIN + i, OnFatal, true, &previousRealtime[i]);
  for (int sig : kNoticeSignals)
    Install(sig, OnNotice, false, Previous(sig));
  Install(SIGTSTP, OnStop, false, Previous(SIGTSTP));
  for (int sig : kIgnoredSignals) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(sig, &ignore, Previous(sig));
  }
  guard.installed = true;
  SetTerminalRestorer(RestoreGuardedTerminal);
}

TerminalGuard::~TerminalGuard() {
  Leave();
  SetTerminalRestorer(nullptr);
  for (std::size_t i = 0; i < std::size(kHandled); ++i)
    sigaction(kHandled[i], &previous[i], nullptr);
  for (int i = 0; i < RealtimeCount(); ++i)
    sigaction(SIGRTMIN + i, &previousRealtime[i], nullptr);
  sigaltstack(&guard.previousStack, nullptr);
  close(guard.pipeRead);
  close(guard.pipeWrite);
  guard.pipeRead = guard.pipeWrite = -1;
  for (int* f : {&guard.stderrBuffer, &guard.stderrSaved}) {
    if (*f >= 0)
      close(*f);
    *f = -1;
  }
  guard.installed = false;
}

void TerminalGuard::Enter(std::string_view enter, std::string_view leave) {
  guard.active = 0;  // the handlers must not see half-copied sequences
  CopySequence(enter, guard.enter, guard.enterLength);
  CopySequence(leave, guard.leave, guard.leaveLength);
  guard.active = 1;
  SetUpTerminal();
}

void TerminalGuard::Leave() {
  RestoreTerminal();
  guard.active = 0;
}

bool TerminalGuard::active() const {
  return guard.active != 0;
}

int TerminalGuard::SignalFd() const {
  return guard.pipeRead;
}

std::vector<TerminalGuard::Notice> TerminalGuard::TakeNotices() {
  std::vector<Notice> notices;
  char buffer[64];
  ssize_t n;
  while ((n = read(guard.pipeRead, buffer, sizeof buffer)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      notices.push_back(buffer[i] == 'I'   ? Notice::Break
                        : buffer[i] == 'W' ? Notice::Resize
                                           : Notice::Continued);
    }
  }
  return notices;
}

}  // namespace ql

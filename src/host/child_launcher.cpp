#include "host/child_launcher.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/signal_cleanup.hpp"

extern char** environ;

namespace ql {
namespace {

// The player's dispositions of the signals it ignores while a child runs, put back afterwards.
class IgnoredWhileWaiting {
 public:
  IgnoredWhileWaiting() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &interrupt_);
    sigaction(SIGQUIT, &ignore, &quit_);
  }
  ~IgnoredWhileWaiting() {
    sigaction(SIGINT, &interrupt_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
  }
  IgnoredWhileWaiting(const IgnoredWhileWaiting&) = delete;
  IgnoredWhileWaiting& operator=(const IgnoredWhileWaiting&) = delete;

 private:
  struct sigaction interrupt_ {};
  struct sigaction quit_ {};
};

// The terminal whose foreground the player has: the first of its standard descriptors on a
// terminal whose foreground group is the player's; -1 without one (no terminal, or the player
// runs in the background), and then the child gets none either.
int ForegroundTerminal() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (isatty(fd) && tcgetpgrp(fd) == getpgrp())
      return fd;
  }
  return -1;
}

// Makes group the terminal's foreground. A process outside the foreground may do that only
// with SIGTTOU blocked, or the call stops it. Async-signal-safe.
void GiveTerminalTo(int terminal, pid_t group) {
  if (terminal < 0)
    return;
  sigset_t ttou;
  sigset_t old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &ttou, &old);
  tcsetpgrp(terminal, group);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

std::int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Waits up to ms for the child (whose pid is its group's) to end and be reaped, and with
// wholeGroup for every other process of its group to end as well (one that has ended but that
// nobody has reaped yet still counts). True when that came. Async-signal-safe.
bool EndsWithin(pid_t group, int ms, bool wholeGroup) {
  const std::int64_t until = MonotonicMs() + ms;
  for (;;) {
    int status = 0;
    const pid_t reaped = waitpid(group, &status, WNOHANG);
    const bool childGone = reaped == group || (reaped < 0 && errno == ECHILD);
    if (childGone && (!wholeGroup || (kill(-group, 0) != 0 && errno == ESRCH)))
      return true;
    if (MonotonicMs() >= until)
      return false;
    const timespec pause{0, 10'000'000};
    nanosleep(&pause, nullptr);
  }
}

// The signal cleanup while a child runs: the signal that ends the player is passed on to the
// child's group, which has the grace time to end before it is killed; the terminal's
// foreground comes back to the player, and its modes to the state found at start (a program
// killed in the middle leaves them as it had them).
void EndRunningChild(int signal, void* data) {
  const auto* running = static_cast<const ChildLauncher::Running*>(data);
  const pid_t group = running->group;
  if (group <= 0)
    return;
  kill(-group, signal == SIGHUP ? SIGHUP : SIGTERM);
  kill(-group, SIGCONT);  // a stopped program cannot end
  // What is still there after the grace (a program that ignores the signal, or what it
  // started) is killed, and the player waits for the whole group to be gone, not only the
  // child it reaps: a SIGKILL is acted on when its process next runs, which may be after the
  // player has ended.
  if (!EndsWithin(group, ChildLauncher::kGraceMs, true)) {
    kill(-group, SIGKILL);
    EndsWithin(group, ChildLauncher::kGraceMs, true);
  }
  GiveTerminalTo(running->terminal, running->playerGroup);
  RestoreTerminalAtOnce();
}

// The child was stopped (Ctrl-Z stops the terminal's foreground, its group): the player takes
// the terminal back and stops too, so the shell that started it sees its job stop. Continued,
// it gives the child the terminal again and continues it.
void StopWithChild(int terminal, pid_t child) {
  GiveTerminalTo(terminal, getpgrp());
  kill(getpid(), SIGTSTP);
  GiveTerminalTo(terminal, child);
  kill(-child, SIGCONT);
}

// The places to try for a program: itself when its name has a "/", else along PATH as a shell
// looks. Worked out before the fork, where the child may only make async-signal-safe calls.
std::vector<std::string> Candidates(const std::string& program) {
  if (program.find('/') != std::string::npos)
    return {program};
  const char* path = std::getenv("PATH");
  const std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::vector<std::string> candidates;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = dirs.find(':', start);
    std::string dir(dirs.substr(start, colon - start));
    candidates.push_back((dir.empty() ? std::string(".") : dir) + "/" + program);
    if (colon == std::string_view::npos)
      break;
    start = colon + 1;
  }
  return candidates;
}

// The player's environment with each of variables ("NAME=value") set over it, in the place
// of one of the same name or at the end. Built before the fork.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& variables) {
  std::vector<std::string> environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
    environment.emplace_back(*entry);
  for (const std::string& variable : variables) {
    const std::string_view name = std::string_view(variable).substr(0, variable.find('=') + 1);
    const auto same = std::find_if(environment.begin(), environment.end(),
                                   [&](const std::string& e) { return e.starts_with(name); });
    if (same != environment.end())
      *same = variable;
    else
      environment.push_back(variable);
  }
  return environment;
}

// The child's side of the fork: every signal back to its default action and none blocked (an
// ignored signal, as the player ignores SIGPIPE and SIGXFSZ, would survive the exec), then the
// program. Why it could not start goes back through the pipe.
[[noreturn]] void StartChild(const std::vector<std::string>& candidates, char* const* argv,
                             char* const* envp, int report, int terminal) {
  // A group of its own, with the terminal's foreground (the parent does the same, whichever
  // comes first), so a signal can reach all that the program starts.
  setpgid(0, 0);
  GiveTerminalTo(terminal, getpid());
  // Straight to the kernel: the C library refuses to touch the two signals it keeps for itself,
  // and leaves them ignored in its children, which it inherits from a parent such as make.
  // An all-zero action is the default action with an empty mask, whatever the layout.
  const unsigned long defaultAction[8] = {};
  for (int sig = 1; sig < NSIG; ++sig)
    syscall(SYS_rt_sigaction, sig, defaultAction, nullptr, NSIG / 8);  // KILL, STOP refused
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  int error = ENOENT;
  for (const std::string& candidate : candidates) {
    execve(candidate.c_str(), argv, envp);
    if (errno != ENOENT && errno != ENOTDIR)
      error = errno;
  }
  [[maybe_unused]] const ssize_t n = write(report, &error, sizeof error);
  _exit(127);
}

}  // namespace

void ChildLauncher::SetVariable(const std::string& name, const std::string& value) {
  const std::string variable = name + "=" + value;
  std::erase_if(variables_, [&](const std::string& v) { return v.starts_with(name + "="); });
  variables_.push_back(variable);
}

int ChildLauncher::Run(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // Only a launcher with variables of its own copies the environment.
  std::vector<std::string> environment;
  std::vector<char*> envp;
  if (!variables_.empty()) {
    environment = ChildEnvironment(variables_);
    for (std::string& variable : environment)
      envp.push_back(variable.data());
    envp.push_back(nullptr);
  }

  const std::vector<std::string> candidates = Candidates(program);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0)
    return -1;
  const IgnoredWhileWaiting ignored;
  const int terminal = ForegroundTerminal();
  running_.terminal = terminal;
  running_.playerGroup = getpgrp();
  const int cleanup = AddSignalCleanup(EndRunningChild, &running_);
  // No signal may end the player between the fork and the moment its handler knows the child.
  sigset_t all;
  sigset_t mask;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &mask);
  const pid_t pid = fork();
  if (pid == 0)
    StartChild(candidates, argv.data(), envp.empty() ? environ : envp.data(), report[1],
               terminal);  // its mask is emptied there
  if (pid > 0) {
    setpgid(pid, pid);
    running_.group = pid;
    GiveTerminalTo(terminal, pid);
  }
  pthread_sigmask(SIG_SETMASK, &mask, nullptr);
  close(report[1]);
  int status = 0;
  ssize_t n = 0;
  if (pid > 0) {
    // The pipe closes without a word when the exec succeeded.
    int error = 0;
    while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    // Stops are seen only where the child has a terminal to give back and take again.
    for (;;) {
      const pid_t ended = waitpid(pid, &status, terminal >= 0 ? WUNTRACED : 0);
      if (ended < 0 && errno == EINTR)
        continue;
      if (ended < 0) {
        n = 1;  // lost: told as a program that could not be started
        break;
      }
      if (!WIFSTOPPED(status))
        break;
      StopWithChild(terminal, pid);
    }
  }
  close(report[0]);
  running_.group = 0;
  RemoveSignalCleanup(cleanup);
  GiveTerminalTo(terminal, running_.playerGroup);
  if (pid < 0 || n > 0)
    return -1;
  if (WIFEXITED(status))
    return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

}  // namespace ql

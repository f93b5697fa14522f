#include "host/child_launcher.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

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

// The child's side of the fork: every signal back to its default action and none blocked (an
// ignored signal, as the player ignores SIGPIPE and SIGXFSZ, would survive the exec), then the
// program. Why it could not start goes back through the pipe.
[[noreturn]] void StartChild(const std::vector<std::string>& candidates, char* const* argv,
                             int report) {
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
    execve(candidate.c_str(), argv, environ);
    if (errno != ENOENT && errno != ENOTDIR)
      error = errno;
  }
  [[maybe_unused]] const ssize_t n = write(report, &error, sizeof error);
  _exit(127);
}

}  // namespace

int ChildLauncher::Run(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  const std::vector<std::string> candidates = Candidates(program);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0)
    return -1;
  const IgnoredWhileWaiting ignored;
  const pid_t pid = fork();
  if (pid == 0)
    StartChild(candidates, argv.data(), report[1]);
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    return -1;
  }
  // The pipe closes without a word when the exec succeeded.
  int error = 0;
  ssize_t n;
  while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      return -1;
  }
  if (n > 0)
    return -1;
  if (WIFEXITED(status))
    return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

}  // namespace ql

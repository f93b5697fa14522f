#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

namespace ql::testing_support {

// Runs body in a child process and gives its exit code (or 128 + the signal that ended it).
// The child never returns into the test framework.
inline int RunInChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 99;
    try {
      code = body();
    } catch (...) {
      code = 98;
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// In a child: a private mount namespace with a small tmpfs on dir, so the mount is gone with
// the child. False where mounting is not allowed (no privilege, a sandbox).
inline bool MountPrivateTmpfs(const std::string& dir, const std::string& options) {
  if (::unshare(CLONE_NEWNS) != 0)
    return false;
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return false;
  return ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

inline bool RemountReadOnly(const std::string& dir) {
  return ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// In a child: files may grow to at most bytes; a write past that fails with EFBIG instead of
// killing the process.
inline void LimitFileSize(rlim_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

inline bool RunningAsRoot() {
  return ::geteuid() == 0;
}

// In a child: goes on as the unprivileged user and group "nobody" (65534), for what root
// would be allowed anyway. False when that is refused.
inline bool BecomeNobody() {
  return ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

}  // namespace ql::testing_support

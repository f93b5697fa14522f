#include "terminal/signal_free_thread.hpp"

#include <signal.h>

#include <cstddef>
#include <vector>

namespace ql {
namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kSignalStackSize = 64 * 1024;

// Puts the calling thread's signal mask back when it goes out of scope.
class MaskKept {
 public:
  MaskKept() { pthread_sigmask(SIG_SETMASK, nullptr, &saved_); }
  ~MaskKept() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  MaskKept(const MaskKept&) = delete;
  MaskKept& operator=(const MaskKept&) = delete;

 private:
  sigset_t saved_{};
};

}  // namespace

std::thread StartSignalFreeThread(std::function<void()> body) {
  // A new thread starts with its creator's mask: blocked here, blocked there from its first
  // instruction on, with no moment in which a signal could land on it.
  const MaskKept kept;
  sigset_t blocked;
  sigfillset(&blocked);
  for (int sig : kCrashSignals)
    sigdelset(&blocked, sig);
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
  return std::thread([body = std::move(body)] {
    std::vector<char> stack(kSignalStackSize);
    stack_t own{};
    own.ss_sp = stack.data();
    own.ss_size = stack.size();
    sigaltstack(&own, nullptr);
    body();
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
  });
}

}  // namespace ql

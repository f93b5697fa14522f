#include "terminal/signal_free_thread.hpp"

#include <gtest/gtest.h>
#include <signal.h>

namespace ql {
namespace {

// Signals from outside reach only the main thread; crashes in the thread are still handled,
// on a stack of its own.
TEST(SignalFreeThread, BlocksTheSignalsFromOutsideAndKeepsCrashesOnItsOwnStack) {
  sigset_t before;
  pthread_sigmask(SIG_SETMASK, nullptr, &before);
  sigset_t inThread;
  sigemptyset(&inThread);
  stack_t stack{};
  StartSignalFreeThread([&] {
    pthread_sigmask(SIG_SETMASK, nullptr, &inThread);
    sigaltstack(nullptr, &stack);
  }).join();
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGTSTP, SIGCONT, SIGWINCH, SIGPIPE})
    EXPECT_EQ(sigismember(&inThread, sig), 1) << sig;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    EXPECT_EQ(sigismember(&inThread, sig), 0) << sig;
  EXPECT_EQ(stack.ss_flags & SS_DISABLE, 0);
  EXPECT_GE(stack.ss_size, static_cast<std::size_t>(MINSIGSTKSZ));
  sigset_t after;
  pthread_sigmask(SIG_SETMASK, nullptr, &after);
  for (int sig = 1; sig < NSIG; ++sig)
    EXPECT_EQ(sigismember(&after, sig), sigismember(&before, sig)) << sig;
}

}  // namespace
}  // namespace ql

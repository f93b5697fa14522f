// Children on the host: their signals start clean, the break key is theirs, failures are -1.
#include "host/child_launcher.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_directory.hpp"

namespace ql {
namespace {

using testing_support::TempDirectory;

std::string ReadAll(const char* path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int RunShell(const std::string& line) {
  ChildLauncher launcher;
  return launcher.Run("/bin/sh", {"-c", line});
}

TEST(ChildLauncher, ExitStatusComesBack) {
  EXPECT_EQ(RunShell("exit 0"), 0);
  EXPECT_EQ(RunShell("exit 7"), 7);
}

TEST(ChildLauncher, MissingProgramGivesMinusOne) {
  ChildLauncher launcher;
  EXPECT_EQ(launcher.Run("/no/such/interpreter", {"/c", "x"}), -1);
  EXPECT_EQ(launcher.Run("no-such-program-on-path-xyz", {}), -1);
}

TEST(ChildLauncher, ChildKilledBySignalReturns) {
  EXPECT_EQ(RunShell("kill -KILL $$"), 128 + SIGKILL);
}

TEST(ChildLauncher, VariablesSetOverTheEnvironmentOnly) {
  TempDirectory dir;
  ChildLauncher plain;
  ASSERT_EQ(plain.Run("/bin/sh", {"-c", "env > plain.txt"}), 0);
  // Set twice, the last value holds; one the player has is replaced in its place.
  ChildLauncher launcher;
  launcher.SetVariable("QL_TEST_SET", "no");
  launcher.SetVariable("QL_TEST_SET", "yes");
  launcher.SetVariable("HOME", "/nowhere");
  ASSERT_EQ(launcher.Run("/bin/sh", {"-c", "env > set.txt"}), 0);
  // The shell may add or rearrange a few of its own (PWD, SHLVL, _): compare the sets of lines.
  const auto lines = [](const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (!line.starts_with("_=") && !line.starts_with("SHLVL=") && !line.starts_with("PWD="))
        all.push_back(line);
    return all;
  };
  std::vector<std::string> want = lines(ReadAll("plain.txt"));
  ASSERT_FALSE(want.empty());
  std::erase_if(want, [](const std::string& line) {
    return line.starts_with("HOME=") || line.starts_with("QL_TEST_SET=");
  });
  want.push_back("HOME=/nowhere");
  want.push_back("QL_TEST_SET=yes");
  std::sort(want.begin(), want.end());
  std::vector<std::string> got = lines(ReadAll("set.txt"));
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
}

TEST(ChildLauncher, ChildStartsWithDefaultSignalsAndEmptyMask) {
  TempDirectory dir;
  // What the player does to its own signals must not reach the child.
  struct sigaction ignore {
  }, oldPipe{}, oldUser{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &oldPipe);
  sigaction(SIGUSR2, &ignore, &oldUser);
  sigset_t block, oldMask;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR1);
  sigprocmask(SIG_BLOCK, &block, &oldMask);
  EXPECT_EQ(RunShell("exec grep -E '^Sig(Ign|Blk)' /proc/self/status > sig.txt"), 0);
  sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  sigaction(SIGPIPE, &oldPipe, nullptr);
  sigaction(SIGUSR2, &oldUser, nullptr);
  EXPECT_EQ(ReadAll("sig.txt"), "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
}

TEST(ChildLauncher, BreakAndQuitReachTheChildOnly) {
  // The player's own handling of these signals comes back after the child.
  static volatile sig_atomic_t seen = 0;
  struct sigaction mine {
  }, oldInt{}, oldQuit{};
  mine.sa_handler = [](int) { seen = 1; };
  sigemptyset(&mine.sa_mask);
  sigaction(SIGINT, &mine, &oldInt);
  sigaction(SIGQUIT, &mine, &oldQuit);
  EXPECT_EQ(RunShell("kill -INT $PPID; kill -QUIT $PPID; exit 3"), 3);
  EXPECT_EQ(seen, 0);
  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, mine.sa_handler);
  raise(SIGINT);
  EXPECT_EQ(seen, 1);
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
}

}  // namespace
}  // namespace ql

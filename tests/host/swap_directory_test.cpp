// The player's own directory for its swap files: private, its own whatever others plant in the
// shared temporary directory, gone with the player, and reclaimed from one that was killed.
#include "host/swap_directory.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/program_launcher.hpp"
#include "core/run_context.hpp"
#include "host/expanded_memory.hpp"
#include "host/image_swapper.hpp"
#include "host/store_arena.hpp"
#include "support/headless_rig.hpp"
#include "support/recording_launcher.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_directory.hpp"

namespace ql {
namespace {

namespace fs = std::filesystem;
using testing::RecordingLauncher;
using testing::ScopedEnv;
using testing_support::TempDirectory;

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void Touch(const fs::path& path) {
  std::ofstream(path).put('x');
}

TEST(SwapDirectory, EachPlayerHasAPrivateOneThatGoesWithIt) {
  TempDirectory tmp;
  std::string first;
  {
    SwapDirectory one(tmp.path().string());
    SwapDirectory two(tmp.path().string());
    first = one.Path();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(one.Path(), first);  // made once
    EXPECT_NE(two.Path(), first);
    EXPECT_EQ(fs::path(first).parent_path(), tmp.path());
    EXPECT_TRUE(fs::path(first).filename().string().starts_with("qlplay-"));
    struct stat info {};
    ASSERT_EQ(::lstat(first.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    Touch(fs::path(first) / "~zqtemp.004");  // a swap file left in it
  }
  EXPECT_TRUE(fs::is_empty(tmp.path()));
}

TEST(SwapDirectory, NothingIsMadeUntilItIsAskedFor) {
  TempDirectory tmp;
  { SwapDirectory unused(tmp.path().string()); }
  EXPECT_TRUE(fs::is_empty(tmp.path()));
  SwapDirectory nowhere((tmp.path() / "missing").string());
  EXPECT_EQ(nowhere.Path(), "");
}

TEST(SwapDirectory, WhatAKilledPlayerLeftIsReclaimedAndNothingElse) {
  TempDirectory tmp;
  const fs::path parent = tmp.path();
  // A player killed outright while its program ran: its directory and swap file stay.
  const pid_t pid = ::fork();
  if (pid == 0) {
    SwapDirectory mine(parent.string());
    Touch(fs::path(mine.Path()) / "~zqtemp.001");
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(Entries(parent).size(), 1u);
  const std::string killed = Entries(parent)[0];
  // What is not a left-over of a player of ours stays: a living player's directory, one with
  // other files in it (its swap files go), a link, a file, other names.
  SwapDirectory living(parent.string());
  const std::string alive = fs::path(living.Path()).filename().string();
  Touch(fs::path(living.Path()) / "~zqtemp.001");
  fs::create_directory(parent / "qlplay-notes1");
  Touch(parent / "qlplay-notes1" / "notes.txt");
  Touch(parent / "qlplay-notes1" / "~zqtemp.002");
  fs::create_directory(parent / "elsewhere");
  Touch(parent / "elsewhere" / "~zqtemp.001");
  fs::create_directory_symlink(parent / "elsewhere", parent / "qlplay-link01");
  Touch(parent / "qlplay-file01");
  ASSERT_EQ(::mkfifo((parent / "qlplay-fifo01").c_str(), 0600), 0);  // never waited on
  fs::create_directory(parent / "other");

  SwapDirectory next(parent.string());
  const std::string made = fs::path(next.Path()).filename().string();
  std::vector<std::string> expected = {
      alive,           made,           "elsewhere", "other", "qlplay-fifo01", "qlplay-file01",
      "qlplay-link01", "qlplay-notes1"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(parent), expected) << "the killed player's " << killed;
  EXPECT_EQ(Entries(parent / alive), std::vector<std::string>{"~zqtemp.001"});
  EXPECT_EQ(Entries(parent / "qlplay-notes1"), std::vector<std::string>{"notes.txt"});
  EXPECT_EQ(Entries(parent / "elsewhere"), std::vector<std::string>{"~zqtemp.001"});
}

// Another user (or twelve players) taking all nine names in the shared temporary directory
// used to make every swapped run run nothing.
TEST(SwapDirectory, NamesTakenInTheSharedTemporaryDirectoryStopNoSwappedRun) {
  TempDirectory tmp;
  const ScopedEnv tmpdir("TMPDIR", tmp.path().string());
  for (char digit = '1'; digit <= '9'; ++digit)
    Touch(tmp.path() / (std::string("~zqtemp.00") + digit));
  std::vector<std::string> swapFiles;
  {
    testing::HeadlessRig rig;
    RunContext ctx(rig.tk);
    StoreArena arena(1 << 20);
    ExpandedMemory ems(0);
    RecordingLauncher launcher;
    ImageSwapper executor(arena, ems, launcher);
    [[maybe_unused]] void* stores = arena.allocate(4096, 16);  // something to swap
    ctx.launcher = &launcher;
    ctx.executor = &executor;
    launcher.child = [&](const RecordingLauncher::Start&) {
      for (const auto& entry : fs::recursive_directory_iterator(tmp.path()))
        if (entry.path().parent_path() != tmp.path())
          swapFiles.push_back(entry.path().filename().string());
      return 0;
    };
    RunProgramSwapped(ctx, "true");
    EXPECT_EQ(launcher.starts.size(), 1u);
  }
  EXPECT_EQ(swapFiles, std::vector<std::string>{"~zqtemp.001"});  // in the player's own
  EXPECT_EQ(Entries(tmp.path()).size(), 9u);                      // and gone with it
}

}  // namespace
}  // namespace ql

// The swapping executor on the real file system and the expanded memory of our own: pages and
// pieces, the free-space rule, one reservation at a time, nothing left behind, the stores'
// bytes the same after a swap and their memory given back while the child runs.
#include "host/image_swapper.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/child_launcher.hpp"
#include "support/recording_launcher.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_directory.hpp"

namespace ql {
namespace {

namespace fs = std::filesystem;
using testing::RecordingLauncher;
using testing::ScopedEnv;
using testing_support::TempDirectory;

constexpr std::size_t kMiB = 1024 * 1024;

// Fills `bytes` of the arena with a pattern that differs from page to page.
std::byte* FillArena(StoreArena& arena, std::size_t bytes) {
  // Each byte depends only on its index, so PatternIntact can check the block without a second
  // copy. The term i * 7 alone repeats every 256 bytes and would make all 4096-byte pages alike; i
  // / 4093 shifts it. Byte 0 is 0, while byte 4096 is (28672 + 1) & 0xFF = 1, so two swapped
  // neighbouring pages show up.
  auto* block = static_cast<std::byte*>(arena.allocate(bytes, 16));
  for (std::size_t i = 0; i < bytes; ++i)
    block[i] = static_cast<std::byte>((i * 7 + i / 4093) & 0xFF);
  return block;
}

// Repeats the formula of FillArena, so the two must be changed together. It reads the block
// directly, so the arena has to be mapped when it is called.
bool PatternIntact(const std::byte* block, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) {
    if (block[i] != static_cast<std::byte>((i * 7 + i / 4093) & 0xFF))
      return false;
  }
  return true;
}

// The executor works on the arena, expanded memory and launcher beside it, so they are declared
// before it: members are built in this order and destroyed in reverse. The directory comes first
// and so outlives whatever the executor still has in it.
struct ExecutorRig {
  // With `used` at 0 the arena stays empty and `block` null. With `emsKb` at 0 there is no
  // expanded memory, which sends the reservation to the file. `used` has to fit in `capacity`.
  explicit ExecutorRig(std::size_t used, std::size_t emsKb = 0, std::size_t capacity = 4 * kMiB)
      : arena(capacity), ems(emsKb), executor(arena, ems, launcher) {
    if (used > 0)
      block = FillArena(arena, used);
  }
  // Only a name: the file does not exist until SwapPrepare makes it.
  std::string SwapFile() const { return (dir.path() / "~zqtemp.001").string(); }

  TempDirectory dir;
  StoreArena arena;
  ExpandedMemory ems;
  RecordingLauncher launcher;
  ImageSwapper executor;
  std::byte* block = nullptr;
};

TEST(ImageSwapper, ExpandedMemoryPagesOf16K) {
  // The page count is rounded up: 16384 bytes fill one page exactly, and one byte more takes a
  // second page. The rig's 1024 KB hold 64 pages, so no case runs short.
  const std::pair<std::size_t, std::size_t> cases[] = {{1, 1}, {16384, 1}, {16385, 2}, {65536, 4}};
  for (const auto& [bytes, pages] : cases) {
    ExecutorRig rig(bytes, 1024);
    ASSERT_TRUE(rig.executor.SwapPrepare(rig.SwapFile())) << bytes;
    EXPECT_TRUE(rig.executor.EmsReserved());
    EXPECT_EQ(rig.executor.ReservedPages(), pages) << bytes;
    EXPECT_FALSE(fs::exists(rig.SwapFile()));  // expanded memory first: no file
  }
}

TEST(ImageSwapper, FileWrittenIn32KPieces) {
  // Whole pieces come first and the rest last: 40000 = 32768 + 7232 and 65537 = 2 * 32768 + 1. An
  // exact 32768 must not be followed by an empty piece.
  const std::pair<std::size_t, std::vector<std::size_t>> cases[] = {
      {40000, {32768, 7232}}, {32768, {32768}}, {1, {1}}, {65537, {32768, 32768, 1}}};
  for (const auto& [bytes, pieces] : cases) {
    ExecutorRig rig(bytes);
    ASSERT_TRUE(rig.executor.SwapPrepare(rig.SwapFile()));
    EXPECT_TRUE(rig.executor.FileReserved());
    // The hook runs at the moment the child would, so it sees the file as a child sees it: already
    // written in full, with no byte more than the stores use.
    rig.launcher.child = [&](const RecordingLauncher::Start&) {
      EXPECT_EQ(fs::file_size(rig.SwapFile()), bytes);
      return 0;
    };
    EXPECT_EQ(rig.executor.SwapRun("/bin/sh", {"-c", "true"}), 0);
    EXPECT_EQ(rig.executor.LastPieces(), pieces) << bytes;
  }
}

TEST(ImageSwapper, TooFewPagesFallsBackToTheFile) {
  // The stores are never split between the two places: 40000 / 16384 rounds up to 3 pages, so with
  // only 2 the whole of them goes to the file.
  ExecutorRig rig(40000, 32);  // two pages of expanded memory; the stores need three
  ASSERT_TRUE(rig.executor.SwapPrepare(rig.SwapFile()));
  EXPECT_FALSE(rig.executor.EmsReserved());
  EXPECT_TRUE(rig.executor.FileReserved());
}

TEST(ImageSwapper, FreeSpaceMustBeStrictlyLarger) {
  // The query reports 39999, 40000 and 40001 free bytes for 40000 bytes of stores; only the last
  // is enough.
  for (const std::int64_t extra : {-1, 0, 1}) {
    ExecutorRig rig(40000);
    std::string asked;
    rig.executor.SetFreeSpaceQuery([&](const std::string& directory) {
      asked = directory;
      return std::int64_t{40000} + extra;
    });
    EXPECT_EQ(rig.executor.SwapPrepare(rig.SwapFile()), extra > 0) << extra;
    // A refusal must not leave an empty file behind either.
    EXPECT_EQ(fs::exists(rig.SwapFile()), extra > 0);
    // The query is given the directory that holds the swap file, not the path of the file itself.
    EXPECT_EQ(asked, rig.dir.path().string());
  }
}

TEST(ImageSwapper, NothingToSaveOrNoNameOrAnUnknownDriveGivesFalse) {
  // An arena with no bytes in use is refused even though the name is good.
  ExecutorRig empty(0);
  EXPECT_FALSE(empty.executor.SwapPrepare(empty.SwapFile()));
  ExecutorRig rig(100);
  EXPECT_FALSE(rig.executor.SwapPrepare(""));
  // A negative answer means that the free space could not be found out, and it is refused like too
  // little space.
  rig.executor.SetFreeSpaceQuery([](const std::string&) { return std::int64_t{-1}; });
  EXPECT_FALSE(rig.executor.SwapPrepare(rig.SwapFile()));
  // Without a reservation SwapRun gives 1 and must not reach the launcher, which the empty list of
  // starts confirms.
  EXPECT_EQ(rig.executor.SwapRun("/bin/sh", {"-c", "true"}), 1);  // nothing reserved
  EXPECT_TRUE(rig.launcher.starts.empty());
}

TEST(ImageSwapper, ExistingFileOrLinkIsNeverTaken) {
  ExecutorRig rig(100);
  // The temporary stream is closed at the end of this statement, so the text is on disk before
  // SwapPrepare looks.
  std::ofstream(rig.SwapFile()) << "someone's data";
  EXPECT_FALSE(rig.executor.SwapPrepare(rig.SwapFile()));
  fs::remove(rig.SwapFile());
  // The link points at a name that does not exist. Creating a file through it would make "target",
  // so the last check shows that the link was not followed.
  fs::create_symlink(rig.dir.path() / "target", rig.SwapFile());
  EXPECT_FALSE(rig.executor.SwapPrepare(rig.SwapFile()));
  EXPECT_FALSE(fs::exists(rig.dir.path() / "target"));
}

TEST(ImageSwapper, SecondPrepareWithoutReleaseGivesFalse) {
  // 0 KB puts the reservation in the file and 1024 KB in expanded memory; the rule of one
  // reservation at a time holds for both.
  for (const std::size_t emsKb : {0, 1024}) {
    ExecutorRig rig(100, emsKb);
    EXPECT_TRUE(rig.executor.SwapPrepare(rig.SwapFile()));
    const std::string other = (rig.dir.path() / "~zqtemp.002").string();
    EXPECT_FALSE(rig.executor.SwapPrepare(other));
    EXPECT_FALSE(fs::exists(other));
    rig.executor.SwapRelease();
    // The same name works again only because the release removed the first file: a file that
    // exists is refused.
    EXPECT_TRUE(rig.executor.SwapPrepare(rig.SwapFile()));
  }
}

TEST(ImageSwapper, FileIsOwnerOnlyAndGoneAfterRelease) {
  ExecutorRig rig(100);
  ASSERT_TRUE(rig.executor.SwapPrepare(rig.SwapFile()));
  // The mask drops the set-id and sticky bits, so that just the nine permission bits are compared
  // with 0600.
  EXPECT_EQ(fs::status(rig.SwapFile()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  rig.executor.SwapRelease();
  EXPECT_FALSE(fs::exists(rig.SwapFile()));
  EXPECT_FALSE(rig.executor.FileReserved());
  rig.executor.SwapRelease();  // harmless twice
}

TEST(ImageSwapper, NoFileRemainsAfterARunTimeErrorWhileReserved) {
  TempDirectory dir;
  const std::string path = (dir.path() / "~zqtemp.001").string();
  // The executor lives inside the try block, so unwinding destroys it before the handler runs, and
  // its destructor has to remove the file. The directory and the path stand outside to be looked
  // at afterwards.
  try {
    StoreArena arena(kMiB);
    ExpandedMemory ems(0);
    RecordingLauncher launcher;
    ImageSwapper executor(arena, ems, launcher);
    FillArena(arena, 5000);
    ASSERT_TRUE(executor.SwapPrepare(path));
    ASSERT_TRUE(fs::exists(path));
    throw std::runtime_error("a run-time error");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(dir.EntryCount(), 0u);
}

TEST(ImageSwapper, StoresComeBackByteForByteFromEitherPlace) {
  for (const std::size_t emsKb : {0, 4096}) {
    // The size is a multiple of neither the page nor the piece, so the last one is partly filled
    // in both places. It takes 193 pages (192 for the 3 MiB and one for the 12345 bytes), and 4096
    // KB offer 256.
    ExecutorRig rig(3 * kMiB + 12345, emsKb);
    ASSERT_TRUE(rig.executor.SwapPrepare(rig.SwapFile()));
    EXPECT_EQ(rig.executor.EmsReserved(), emsKb > 0);
    // Pointers into the stores, such as `rig.block`, stay valid over a swap only if the arena
    // returns to this very address.
    std::byte* const base = rig.arena.base();
    rig.launcher.child = [&](const RecordingLauncher::Start& start) {
      EXPECT_FALSE(rig.arena.Mapped());
      EXPECT_EQ(start.arguments, (std::vector<std::string>{"-c", "true"}));
      return 0;
    };
    EXPECT_EQ(rig.executor.SwapRun("/bin/sh", {"-c", "true"}), 0);
    EXPECT_EQ(rig.launcher.starts.size(), 1u);
    EXPECT_TRUE(rig.arena.Mapped());
    EXPECT_EQ(rig.arena.base(), base);
    EXPECT_TRUE(PatternIntact(rig.block, 3 * kMiB + 12345)) << emsKb;
    rig.executor.SwapRelease();
  }
}

TEST(ImageSwapper, StoresComeBackWhenStartingTheChildThrows) {
  ExecutorRig rig(50000);
  ASSERT_TRUE(rig.executor.SwapPrepare(rig.SwapFile()));
  // The exception has to reach the caller of SwapRun, but not before the stores are mapped and
  // filled again.
  rig.launcher.child = [](const RecordingLauncher::Start&) -> int { throw std::bad_alloc(); };
  EXPECT_THROW(rig.executor.SwapRun("/bin/sh", {"-c", "true"}), std::bad_alloc);
  EXPECT_TRUE(rig.arena.Mapped());
  EXPECT_TRUE(PatternIntact(rig.block, 50000));
}

TEST(ImageSwapper, InterpreterThatCannotStartReportsAndKeepsTheStores) {
  ExecutorRig rig(50000);
  ChildLauncher real;
  // A second executor on the rig's stores, this time with the real launcher. The rig's own
  // executor holds no reservation here, so the two do not compete for the file.
  ImageSwapper executor(rig.arena, rig.ems, real);
  ASSERT_TRUE(executor.SwapPrepare(rig.SwapFile()));
  // A program that cannot be started gives 2, apart from the 1 for a missing reservation.
  EXPECT_EQ(executor.SwapRun("/no/such/command.com", {"/c", "x"}), 2);
  EXPECT_TRUE(PatternIntact(rig.block, 50000));
}

// Takes the number from a line such as "VmRSS:    1234 kB": the prefix is 6 characters long, and
// stoll skips the blanks and stops at the unit. Text without the line gives -1, which the caller's
// checks for more than 0 catch.
std::int64_t ResidentKb(const std::string& status) {
  std::istringstream in(status);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0)
      return std::stoll(line.substr(6));
  }
  return -1;
}

// Reads to the end of the stream instead of asking for the size first, because files under /proc
// report a size of 0.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ImageSwapper, StoresMemoryIsGivenBackWhileTheChildRuns) {
  constexpr std::size_t kStores = 64 * kMiB;
  // Filling the arena touches each of its 64 MiB, so they are resident before the swap and can be
  // seen to go.
  ExecutorRig rig(kStores, 0, kStores + kMiB);
  ChildLauncher real;
  ImageSwapper executor(rig.arena, rig.ems, real);
  ASSERT_TRUE(executor.SwapPrepare(rig.SwapFile()));
  const std::int64_t before = ResidentKb(ReadAll("/proc/self/status"));
  const fs::path during = rig.dir.path() / "during.txt";
  // The child reads the player's size from the system, as another program would see it.
  EXPECT_EQ(
      executor.SwapRun("/bin/sh", {"-c", "cat /proc/$PPID/status > '" + during.string() + "'"}), 0);
  const std::int64_t whileChildRan = ResidentKb(ReadAll(during));
  ASSERT_GT(before, 0);
  ASSERT_GT(whileChildRan, 0);
  // At least 48 of the 64 MiB must be gone; the other 16 leave room for memory the process takes
  // up in the meantime.
  EXPECT_LT(whileChildRan, before - 48 * 1024) << "before " << before << " kB";
  EXPECT_TRUE(PatternIntact(rig.block, kStores));
}

using ImageSwapperDeathTest = ::testing::Test;

TEST(ImageSwapperDeathTest, ChildThatCutsOrRemovesTheSwapFileEndsWith254) {
  // The file is emptied, removed, or replaced by another one of the same name. The shell gets "sh"
  // as $0 and the swap file as $1.
  for (const char* damage : {": > \"$1\"", "rm \"$1\"", "rm \"$1\"; echo x > \"$1\""}) {
    ExecutorRig rig(40000);
    ChildLauncher real;
    // The block runs in a process of its own. Status 9 means that the preparation failed and 0
    // that SwapRun returned, so neither can pass for the expected 254.
    EXPECT_EXIT(
        {
          ImageSwapper executor(rig.arena, rig.ems, real);
          if (!executor.SwapPrepare(rig.SwapFile()))
            _exit(9);
          executor.SwapRun("/bin/sh", {"-c", damage, "sh", rig.SwapFile()});
          _exit(0);
        },
        ::testing::ExitedWithCode(254), "swap file was damaged")
        << damage;
    EXPECT_FALSE(fs::exists(rig.SwapFile())) << damage;
  }
}

TEST(ImageSwapperDeathTest, StoresThatCannotBeMappedAgainEndWith255) {
  ExecutorRig rig(40000);
  EXPECT_EXIT(
      {
        // Something else took the stores' address while the child ran.
        rig.launcher.child = [&](const RecordingLauncher::Start&) {
          // The stores are unmapped at this point, so MAP_FIXED puts a foreign page at their base.
          // One page is enough to keep the arena from getting its old range back.
          if (mmap(rig.arena.base(), 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
                   0) == MAP_FAILED)
            _exit(9);
          return 0;
        };
        if (!rig.executor.SwapPrepare(rig.SwapFile()))
          _exit(9);
        rig.executor.SwapRun("/bin/sh", {"-c", "true"});
        _exit(0);
      },
      ::testing::ExitedWithCode(255), "could not be mapped again");
  EXPECT_FALSE(fs::exists(rig.SwapFile()));
}

TEST(ImageSwapperDeathTest, ExpandedMemoryPageThatCannotBeMappedBackEndsWith253) {
  ExecutorRig rig(40000, 1024);
  EXPECT_EXIT(
      {
        // The pages vanished while the child ran (the first handle the pool gives is 0).
        rig.launcher.child = [&](const RecordingLauncher::Start&) {
          // Giving the handle back takes the saved pages away from under the executor, so mapping
          // them after the child must fail.
          rig.ems.Release(0);
          return 0;
        };
        if (!rig.executor.SwapPrepare(rig.SwapFile()) || !rig.executor.EmsReserved())
          _exit(9);
        rig.executor.SwapRun("/bin/sh", {"-c", "true"});
        _exit(0);
      },
      ::testing::ExitedWithCode(253), "could not be read back");
}

TEST(ExpandedMemory, SizeFromTheEnvironment) {
  // The whole text has to be a plain number: "12k" is not read as 12, and a sign or a leading
  // blank gives 0 as well.
  const std::pair<const char*, std::size_t> cases[] = {{"4096", 4096}, {"0", 0},  {"", 0},
                                                       {"12k", 0},     {"-5", 0}, {" 64", 0}};
  for (const auto& [text, kb] : cases) {
    const ScopedEnv env("QLPLAY_EMS_KB", text);
    EXPECT_EQ(ExpandedMemory::ConfiguredKilobytes(), kb) << text;
  }
  const ScopedEnv unset("QLPLAY_EMS_KB", std::nullopt);
  EXPECT_EQ(ExpandedMemory::ConfiguredKilobytes(), 0u);
  EXPECT_FALSE(ExpandedMemory(0).Present());
  EXPECT_FALSE(ExpandedMemory(15).Present());  // less than one page
}

TEST(ExpandedMemory, PagesAreSeenThroughTheFrame) {
  ExpandedMemory ems(64);  // four pages
  ASSERT_TRUE(ems.Present());
  ASSERT_NE(ems.PageFrame(), nullptr);
  // Requests for more than the pool holds and for no pages at all are both refused, and neither
  // uses up a page.
  EXPECT_FALSE(ems.Allocate(5));
  EXPECT_FALSE(ems.Allocate(0));
  const auto a = ems.Allocate(3);
  ASSERT_TRUE(a);
  EXPECT_EQ(ems.FreePages(), 1u);
  EXPECT_FALSE(ems.Allocate(2));
  for (std::size_t page = 0; page < 3; ++page) {
    // Each page passes through physical page 0 in turn and gets its own letter: 'A', 'B', 'C'.
    // Mapping the next page over it must not lose what was written.
    ASSERT_TRUE(ems.Map(*a, page, 0));
    std::memset(ems.PageFrame(), static_cast<int>('A' + page), ExpandedMemory::kPageSize);
  }
  EXPECT_FALSE(ems.Map(*a, 3, 0));  // a page the handle does not have
  EXPECT_FALSE(ems.Map(*a, 0, 4));  // no fifth physical page
  ASSERT_TRUE(ems.Map(*a, 2, 1));
  ASSERT_TRUE(ems.Map(*a, 0, 3));
  // Physical page 1 now shows page 2 of the handle ('C') and physical page 3 shows its page 0
  // ('A').
  EXPECT_EQ(ems.PageFrame()[ExpandedMemory::kPageSize], 'C');
  EXPECT_EQ(ems.PageFrame()[3 * ExpandedMemory::kPageSize + 99], 'A');
  // The saved state is which page shows where, not the contents: page 1 replaces 'C' by 'B' in the
  // frame, and restoring brings 'C' back.
  ems.SaveMap();
  ASSERT_TRUE(ems.Map(*a, 1, 1));
  EXPECT_EQ(ems.PageFrame()[ExpandedMemory::kPageSize], 'B');
  ems.RestoreMap();
  EXPECT_EQ(ems.PageFrame()[ExpandedMemory::kPageSize], 'C');
  ems.Release(*a);
  EXPECT_EQ(ems.FreePages(), 4u);
  EXPECT_EQ(ems.PagesOf(*a), 0u);
  EXPECT_FALSE(ems.Map(*a, 0, 0));
  // Taking the whole pool makes sure that the three pages filled above are handed out again.
  const auto b = ems.Allocate(4);
  ASSERT_TRUE(b);
  ASSERT_TRUE(ems.Map(*b, 0, 0));
  EXPECT_EQ(ems.PageFrame()[0], 0);  // released pages come back empty
}

TEST(StoreArena, HandsOutFromTheBottomAndEmptiesWhenAllIsFreed) {
  StoreArena arena(64 * 1024);
  EXPECT_EQ(arena.Used(), 0u);
  void* a = arena.allocate(100, 8);
  void* b = arena.allocate(1000, 64);
  EXPECT_EQ(a, arena.base());
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 64, 0u);
  // The second block needs an address divisible by 64, so it starts at 128 instead of 100, and the
  // padding counts as used.
  EXPECT_EQ(arena.Used(), 128u + 1000u);
  EXPECT_THROW(static_cast<void>(arena.allocate(arena.capacity(), 8)), std::bad_alloc);
  arena.deallocate(b, 1000, 64);
  // Freeing the upper block takes the mark back to where it began, 128; the 28 bytes of padding go
  // only when the first block is freed too. The failed request before it left no trace.
  EXPECT_EQ(arena.Used(), 128u);
  arena.deallocate(a, 100, 8);
  EXPECT_EQ(arena.Used(), 0u);
  EXPECT_TRUE(arena.Unmap());
  EXPECT_FALSE(arena.Mapped());
  EXPECT_TRUE(arena.Remap());
  // After unmapping and mapping again, the empty arena starts from the same base.
  EXPECT_EQ(arena.allocate(10, 1), arena.base());
}

}  // namespace
}  // namespace ql

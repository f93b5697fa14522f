/*
 * Checks exclusive creation, locked appending and the removal of empty files on a real file
 * system. A test makes a ScratchDir first and then uses relative names, which resolve inside that
 * directory. Expected failures are compared as the number that CodeOf takes from the call. Work
 * that needs a private mount or a file size limit runs in a child process, which answers through
 * its exit status, so the test process keeps its own mounts and limits.
 */
#include "platform/locked_append.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "errors/run_time_error.hpp"
#include "support/error_code.hpp"
#include "support/isolated_file_system.hpp"
#include "support/scratch_dir.hpp"

namespace ql {
namespace {

using testing_support::CodeOf;
using testing_support::ReadFile;
using testing_support::RunInChild;
using testing_support::ScratchDir;
using testing_support::WriteFile;

TEST(CreateExclusive, OnlyTheFirstClaimSucceeds) {
  ScratchDir dir("claim");
  EXPECT_TRUE(CreateExclusive("WILLIA00.QLD"));
  EXPECT_FALSE(CreateExclusive("WILLIA00.QLD"));
  EXPECT_EQ(std::filesystem::file_size("WILLIA00.QLD"), 0u);
  // A missing parent directory is an error with code 2; the plain false answer is for a name that
  // is already taken.
  EXPECT_EQ(CodeOf([] { CreateExclusive("missing/X.QLD"); }), 2);
}

TEST(AppendLocked, CreatesThenAppends) {
  ScratchDir dir("append");
  AppendLocked("CLASS.QLD", "one\r\n");
  AppendLocked("CLASS.QLD", "two\r\n");
  EXPECT_EQ(ReadFile("CLASS.QLD"), "one\r\ntwo\r\n");
}

TEST(RemoveIfEmpty, KeepsAFileWithRecords) {
  ScratchDir dir("remove");
  WriteFile("A.QLD", "");
  WriteFile("B.QLD", "record\r\n");
  RemoveIfEmpty("A.QLD");
  RemoveIfEmpty("B.QLD");
  EXPECT_FALSE(std::filesystem::exists("A.QLD"));
  EXPECT_TRUE(std::filesystem::exists("B.QLD"));
}

TEST(AppendLocked, ConcurrentRecordsNeverInterleave) {
  ScratchDir dir("concurrent");
  constexpr int kWriters = 30;
  // Large records, so a write split by the kernel would show.
  std::vector<std::string> records;
  // Thirty writers share 26 letters, so records 0 and 26 are both filled with 'A'. The number at
  // the end keeps them distinct.
  for (int i = 0; i < kWriters; ++i)
    records.push_back(std::string(200000, static_cast<char>('A' + i % 26)) + std::to_string(i) +
                      "\r\n");
  // The latch holds the threads until the last one has arrived, so that the appends overlap
  // instead of running one after another as the threads start.
  std::latch start(kWriters);
  std::vector<std::thread> writers;
  for (int i = 0; i < kWriters; ++i)
    writers.emplace_back([&, i] {
      start.arrive_and_wait();
      AppendLocked("CLASS.QLD", records[static_cast<std::size_t>(i)]);
    });
  for (std::thread& t : writers)
    t.join();

  const std::string file = ReadFile("CLASS.QLD");
  std::set<std::string> seen;
  std::size_t at = 0;
  // The records hold no CR LF except at their end, so cutting there gives whole records back.
  // Record 0 takes 200000 + 1 + 2 bytes; if it comes first, the next one starts at 200003.
  while (at < file.size()) {
    const std::size_t end = file.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    const std::string record = file.substr(at, end + 2 - at);
    EXPECT_NE(std::find(records.begin(), records.end(), record), records.end())
        << "a torn record at byte " << at;
    seen.insert(record);
    at = end + 2;
  }
  // The set drops repeats, so a lost record leaves fewer than thirty entries even if another was
  // written twice.
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kWriters));
}

// A full disk: a small tmpfs in a private mount namespace where that is allowed, else a limit
// on the file size, which fails the write in the same way.
TEST(AppendLocked, FullDiskFailsWithDiskWriteErrorAndKeepsEarlierRecords) {
  ScratchDir dir("full");
  const std::string earlier = "earlier record\r\n";
  const std::string big(256 * 1024, 'x');
  const int status = RunInChild([&] {
    std::filesystem::create_directory("disk");
    if (!testing_support::MountPrivateTmpfs((dir.path() / "disk").string(), "size=64k")) {
      WriteFile("disk/CLASS.QLD", "");
      // 32 KiB lets the 16 bytes of the earlier record through and stops the 256 KiB one.
      testing_support::LimitFileSize(32 * 1024);
    }
    AppendLocked("disk/CLASS.QLD", earlier);
    // Both limits leave room for a first part of the big record, so the comparison below also
    // catches a failed append that leaves a fragment behind.
    const int code = CodeOf([&] { AppendLocked("disk/CLASS.QLD", big); });
    if (code != 101)
      return 1;
    if (ReadFile("disk/CLASS.QLD") != earlier)
      return 2;
    return 0;
  });
  EXPECT_EQ(status, 0) << "1: wrong error code, 2: earlier records changed";
}

TEST(AppendLocked, ReadOnlyDirectoryRefusesANewFile) {
  ScratchDir dir("readonly");
  std::filesystem::create_directory("ro");
  if (!testing_support::RunningAsRoot()) {
    WriteFile("ro/OLD.QLD", "kept\r\n");
    std::filesystem::permissions(
        "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(CodeOf([] { AppendLocked("ro/CLASS.QLD", "new\r\n"); }), 5);
    EXPECT_EQ(ReadFile("ro/OLD.QLD"), "kept\r\n");
    std::filesystem::permissions("ro", std::filesystem::perms::owner_all);
    return;
  }
  // Root writes into any directory; a read-only file system stops it.
  const int status = RunInChild([&] {
    const std::string ro = (dir.path() / "ro").string();
    if (!testing_support::MountPrivateTmpfs(ro, "size=64k"))
      return 77;
    WriteFile("ro/OLD.QLD", "kept\r\n");
    if (!testing_support::RemountReadOnly(ro))
      return 77;
    if (CodeOf([] { AppendLocked("ro/CLASS.QLD", "new\r\n"); }) != 150)
      return 1;
    // Appending to a file that already exists must fail in the same way as making a new one.
    if (CodeOf([] { AppendLocked("ro/OLD.QLD", "new\r\n"); }) != 150)
      return 2;
    return ReadFile("ro/OLD.QLD") == "kept\r\n" ? 0 : 3;
  });
  if (status == 77)
    GTEST_SKIP() << "running as root without the right to mount a read-only file system";
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace ql

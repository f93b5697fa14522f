/*
 * Checks the packing of calendar moments into DOS date and time words, and the mapping of host
 * directory entries to DOS attributes, sizes and stamps. The directory tests create real files by
 * relative name, relying on TempDirectory to make its directory current, and look the entries up
 * by name because the host's listing order is not fixed. Expected local times are computed with
 * the host's own zone, so the results do not depend on where the tests run.
 */
#include "platform/directory_reader.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/dos_time.hpp"
#include "support/temp_directory.hpp"

namespace ql {
namespace {

using testing_support::TempDirectory;
namespace fs = std::filesystem;

std::map<std::string, HostDirEntry> ReadAll(const std::string& directory) {
  std::map<std::string, HostDirEntry> found;
  EXPECT_TRUE(
      ReadHostDirectory(directory, [&](const HostDirEntry& entry) { found[entry.name] = entry; }));
  return found;
}

TEST(DosStamp, PacksACalendarMoment) {
  const DosStamp stamp = DosStampOf(2024, 3, 1, 9, 30, 7);
  // Date: (2024 - 1980) * 512 + 3 * 32 + 1 = 0x5861. Time: 9 * 2048 + 30 * 32 + 7 div 2 = 0x4BC3.
  // Seconds are stored halved, so 7 is kept as 3.
  EXPECT_EQ(stamp, (DosStamp{0x5861, 0x4BC3}));
  EXPECT_EQ(stamp.Packed(), 0x58614BC3u);
}

TEST(DosStamp, UnpacksTheFieldsItPacked) {
  // 2107 is 1980 + 127, the last year seven bits hold, and 58 is even, so halving loses nothing.
  const DosStamp stamp = DosStamp::Unpacked(DosStampOf(2107, 12, 31, 23, 59, 58).Packed());
  EXPECT_EQ(stamp, DosStampOf(2107, 12, 31, 23, 59, 58));
  EXPECT_EQ((std::array{stamp.Year(), stamp.Month(), stamp.Day(), stamp.Hour(), stamp.Minute(),
                        stamp.Second()}),
            (std::array{2107, 12, 31, 23, 59, 58}));
  // Fields no calendar has come back as stored.
  const DosStamp odd{0x01FF, 0xFFFF};
  // 0x01FF holds year 0, month 15 and day 31; the time bits, all set, give 31, 63 and 31 * 2 = 62.
  EXPECT_EQ(
      (std::array{odd.Year(), odd.Month(), odd.Day(), odd.Hour(), odd.Minute(), odd.Second()}),
      (std::array{1980, 15, 31, 31, 63, 62}));
}

// Moments outside the years 1980 to 2107 are clamped to the first or last stamp instead of
// wrapping.
TEST(DosStamp, EpochSecondsAreUtcWithinTheStampsYears) {
  EXPECT_EQ(DosStampFromEpoch(1709285400), DosStampOf(2024, 3, 1, 9, 30, 0));
  EXPECT_EQ(DosStampFromEpoch(0), DosStampOf(1980, 1, 1, 0, 0, 0));
  EXPECT_EQ(DosStampFromEpoch(-5), DosStampOf(1980, 1, 1, 0, 0, 0));
  EXPECT_EQ(DosStampFromEpoch(4354819200), DosStampOf(2107, 12, 31, 23, 59, 58));  // 2108
}

TEST(DosStamp, LocalTimeIsTheCalendarOfTheZone) {
  const std::time_t moment = 1709285400;
  std::tm local{};
  ASSERT_NE(::localtime_r(&moment, &local), nullptr);
  EXPECT_EQ(DosStampFromLocalTime(moment),
            DosStampOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                       local.tm_min, local.tm_sec));
}

TEST(ReadHostDirectory, EntriesMapToDosAttributes) {
  TempDirectory dir;
  fs::create_directory("SUB");
  fs::create_directory(".cache");
  std::ofstream("PLAIN.QLT") << "12345";
  std::ofstream(".hidden") << "x";
  std::ofstream("LOCKED.TXT") << "ab";
  // Taking away the write permission is what should produce the read-only attribute.
  fs::permissions("LOCKED.TXT", fs::perms::owner_read);
  fs::create_symlink("nowhere", "DANGLING");
  fs::create_symlink("SUB", "LINKDIR");
  const std::time_t when = 1709285400;
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  // Set after the file is written and closed, since a later write would replace the modification
  // time.
  ASSERT_EQ(::utimensat(AT_FDCWD, "PLAIN.QLT", times, 0), 0);

  const auto found = ReadAll(dir.path().string() + "/");
  // Both names must be present before at() is used, which throws for a missing key.
  ASSERT_TRUE(found.count(".") && found.count(".."));
  // The leading dot that hides .cache and .hidden must not hide the parent entry.
  EXPECT_EQ(found.at("..").attributes, attr::kDirectory);  // not hidden
  EXPECT_EQ(found.at("SUB").attributes, attr::kDirectory);
  EXPECT_EQ(found.at("SUB").size, 0);
  EXPECT_EQ(found.at(".cache").attributes, attr::kDirectory | attr::kHidden);
  EXPECT_EQ(found.at("PLAIN.QLT").attributes, attr::kArchive);
  EXPECT_EQ(found.at("PLAIN.QLT").size, 5);
  EXPECT_EQ(found.at("PLAIN.QLT").time, DosStampFromLocalTime(when).Packed());
  EXPECT_EQ(found.at(".hidden").attributes, attr::kArchive | attr::kHidden);
  if (::geteuid() != 0) {  // root may write anything
    EXPECT_EQ(found.at("LOCKED.TXT").attributes, attr::kArchive | attr::kReadOnly);
  }
  EXPECT_EQ(found.at("LINKDIR").attributes, attr::kDirectory);  // a link is what it points to
  ASSERT_TRUE(found.count("DANGLING"));                         // listed as itself
  EXPECT_EQ(found.at("DANGLING").attributes & attr::kDirectory, 0);
}

TEST(ReadHostDirectory, AMissingDirectoryIsRefused) {
  TempDirectory dir;
  EXPECT_FALSE(ReadHostDirectory(dir.path().string() + "/none/", [](const HostDirEntry&) {}));
}

TEST(CurrentDirectory, EndsInASlashAndIsNothingOnceRemoved) {
  TempDirectory dir;
  fs::create_directory("gone");
  EXPECT_EQ(CurrentDirectory(), dir.path().string() + "/");
  fs::current_path("gone");
  // POSIX allows removing the directory a process is in; the process then has no current path to
  // report.
  fs::remove(dir.path() / "gone");
  EXPECT_EQ(CurrentDirectory(), std::nullopt);
}

}  // namespace
}  // namespace ql

#include "platform/files.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "errors/run_time_error.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_dir.hpp"

namespace ql {
namespace {

namespace fs = std::filesystem;

// Each test in a fresh directory that is the current directory while it runs.
class FilesTest : public ::testing::Test {
 protected:
  static int Entries() {
    return static_cast<int>(std::distance(fs::directory_iterator("."), fs::directory_iterator()));
  }
  testing_support::ScratchDir dir_{"files"};
};

TEST(RunTimeCodeFromErrno, MapsHostErrorsToDosCodes) {
  struct Case {
    int error;
    bool writing;
    int code;
  };
  const Case cases[] = {
      {ENOENT, false, 2}, {ENOTDIR, false, 3}, {EMFILE, false, 4},   {ENFILE, true, 4},
      {EACCES, true, 5},  {EPERM, false, 5},   {EISDIR, true, 5},    {EBADF, false, 6},
      {ENOMEM, true, 8},  {ENOSPC, true, 101}, {EROFS, true, 150},   {EIO, false, 161},
      {EIO, true, 160},   {EFBIG, true, 101},  {EFAULT, false, 100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunTimeCodeFromErrno(c.error, c.writing), c.code) << c.error << " " << c.writing;
  }
}

TEST_F(FilesTest, DosNamesMapToTheCurrentDirectoryAndMatchByCase) {
  fs::create_directory("Tests");
  std::ofstream("Tests/Math.qlt") << "x";
  EXPECT_EQ(HostPath("C:\\TESTS\\MATH.QLT"), "Tests/Math.qlt");
  EXPECT_EQ(HostPath("c:grade.txt"), "grade.txt");
  EXPECT_EQ(HostPath("tests/new.TXT"), "Tests/new.TXT");  // a new file keeps its case
  EXPECT_TRUE(FileExists("TESTS"));
  EXPECT_TRUE(FileExists("tests\\math.QLT"));
  EXPECT_FALSE(FileExists("TESTS\\OTHER.QLT"));
  EXPECT_FALSE(FileExists(""));
}

// A name the player holds is code page 437 and reaches the file system as the locale's bytes;
// a name that already is host bytes keeps them. Only A to Z match by case.
TEST_F(FilesTest, NamesBecomeTheHostsBytesOnceAndMatchByCase) {
  const testing::ScopedEnv locale("LC_ALL", "C.UTF-8");
  fs::create_directory("Cours");
  std::ofstream("Cours/Caf\xC3\xA9.qlt") << "x";
  EXPECT_EQ(HostPath("C:\\COURS\\CAF\x82.QLT"), "Cours/Caf\xC3\xA9.qlt");
  EXPECT_EQ(HostPath(HostName{"cours/caf\xC3\xA9.QLT"}), "Cours/Caf\xC3\xA9.qlt");
  EXPECT_EQ(HostPath("cours/CAF\x90.QLT"), "Cours/CAF\xC3\x89.QLT");  // E acute is no E
  EXPECT_TRUE(FileExists(HostName{"COURS\\caf\xC3\xA9.qlt"}));
  EXPECT_FALSE(FileExists(HostName{"COURS\\caf\x82.qlt"}));  // code page 437 is not a host name
  EXPECT_EQ(HostPathIn("Cours", "CAF\x82.QLT"), "Cours/Caf\xC3\xA9.qlt");
  EXPECT_EQ(HostPathIn("", "COURS"), "Cours");
  ReplaceFile("cours\\z\x89.txt", "1");
  EXPECT_EQ(testing_support::ReadFile("Cours/z\xC3\xAB.txt"), "1");
}

TEST_F(FilesTest, AHostFileIsReplacedAtExactlyItsPath) {
  std::ofstream("GRADE.TXT") << "old";
  ReplaceHostFile("grade.txt", "new");
  ReplaceHostFile("C:\\x.txt", "drive");
  EXPECT_EQ(testing_support::ReadFile("GRADE.TXT"), "old");
  EXPECT_EQ(testing_support::ReadFile("grade.txt"), "new");
  EXPECT_EQ(testing_support::ReadFile("C:\\x.txt"), "drive");
  EXPECT_EQ(Entries(), 3);
}

TEST_F(FilesTest, ReplaceFileWritesExactlyTheBytesAndLeavesNoTemporaryFile) {
  ReplaceFile("GRADE.TXT", "7\r\n");
  EXPECT_EQ(testing_support::ReadFile("GRADE.TXT"), "7\r\n");
  ReplaceFile("grade.txt", "10\r\n");  // the same file, by case
  EXPECT_EQ(testing_support::ReadFile("GRADE.TXT"), "10\r\n");
  EXPECT_FALSE(fs::exists("grade.txt"));
  EXPECT_EQ(Entries(), 1);
}

TEST_F(FilesTest, AFailedReplaceThrowsTheDosCodeAndLeavesNothingBehind) {
  fs::create_directory("GRADE.TXT");
  try {
    ReplaceFile("GRADE.TXT", "1\r\n");
    FAIL() << "no error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.Code(), 5);
  }
  EXPECT_TRUE(fs::is_directory("GRADE.TXT"));
  EXPECT_EQ(Entries(), 1);
  try {
    ReplaceFile("NOWHERE\\GRADE.TXT", "1\r\n");
    FAIL() << "no error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.Code(), 2);
  }
}

}  // namespace
}  // namespace ql

#include "platform/file_system.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "errors/run_time_error.hpp"
#include "support/error_code.hpp"
#include "support/isolated_file_system.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_dir.hpp"

namespace ql {
namespace {

namespace fs = std::filesystem;
using testing_support::WriteFile;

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
  EXPECT_EQ(testing_support::CodeOf([] { ReplaceFile("GRADE.TXT", "1\r\n"); }), 5);
  EXPECT_TRUE(fs::is_directory("GRADE.TXT"));
  EXPECT_EQ(Entries(), 1);
  EXPECT_EQ(testing_support::CodeOf([] { ReplaceFile("NOWHERE\\GRADE.TXT", "1\r\n"); }), 2);
}

// A link of the user's own (or root's) is followed to the end of its chain, and the file there
// is replaced; relative links count from their own directory.
TEST_F(FilesTest, TrustedLinksAreFollowedToTheFileTheyName) {
  fs::create_directories("a/b");
  WriteFile("a/b/GRADE.TXT", "old");
  fs::create_symlink("b/GRADE.TXT", "a/hop");
  fs::create_symlink("a/hop", "GRADE.TXT");
  EXPECT_EQ(ResolveTrustedLinks("GRADE.TXT"), "a/b/GRADE.TXT");
  EXPECT_EQ(ResolveTrustedLinks("a/b/GRADE.TXT"), "a/b/GRADE.TXT");
  EXPECT_EQ(ResolveTrustedLinks("NEW.TXT"), "NEW.TXT");
  ReplaceHostFile("GRADE.TXT", "7\r\n");
  EXPECT_TRUE(fs::is_symlink("GRADE.TXT"));
  EXPECT_EQ(testing_support::ReadFile("a/b/GRADE.TXT"), "7\r\n");
  fs::create_symlink("LOOP", "LOOP");
  EXPECT_EQ(testing_support::CodeOf([] { ReplaceHostFile("LOOP", "1"); }), 101);
}

TEST_F(FilesTest, AnotherUsersLinkIsNeverFollowed) {
  if (!testing_support::RunningAsRoot())
    GTEST_SKIP() << "only root can plant another owner's link";
  // The player runs as nobody; the link is a third user's, reached through one of the player's.
  WriteFile("NOTES.TXT", "notes");
  fs::create_symlink("NOTES.TXT", "planted");
  fs::create_symlink("planted", "GRADE.TXT");
  ASSERT_EQ(::lchown("planted", 1000, 1000), 0);
  ASSERT_EQ(::chown(".", 65534, 65534), 0);
  ASSERT_EQ(::lchown("GRADE.TXT", 65534, 65534), 0);
  const int status = testing_support::RunInChild([] {
    if (!testing_support::BecomeNobody())
      return 97;
    int codes[3] = {};
    for (int i = 0; i < 3; ++i) {
      try {
        if (i == 0)
          ReplaceHostFile("GRADE.TXT", "1");
        if (i == 1)
          (void)ResolveTrustedLinks("planted");
        if (i == 2)
          (void)OpenFollowingTrustedLinks("planted", O_WRONLY | O_APPEND, 0);
      } catch (const RefusedLink& e) {
        codes[i] = e.Code();
      }
    }
    return codes[0] == 5 && codes[1] == 5 && codes[2] == 5 ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(testing_support::ReadFile("NOTES.TXT"), "notes");
  EXPECT_EQ(Entries(), 3);
}

// A terminating signal while the new file is written: the old file or the new one stays, and
// never a temporary file beside it.
TEST_F(FilesTest, ATerminatingSignalLeavesNoTemporaryFile) {
  const std::string big(4 << 20, 'x');
  for (int round = 0; round < 20; ++round) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      for (;;)
        ReplaceHostFile("GRADE.TXT", big);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2 + round % 7));
    ::kill(pid, round % 2 == 0 ? SIGTERM : SIGINT);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    for (const auto& entry : fs::directory_iterator("."))
      ASSERT_EQ(entry.path().filename(), "GRADE.TXT") << "round " << round;
  }
}

}  // namespace
}  // namespace ql

#include "platform/input_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_directory.hpp"

namespace ql {
namespace {

namespace fs = std::filesystem;

class InputFileTest : public ::testing::Test {
 protected:
  testing_support::TempDirectory dir_{"ql_input_file"};  // the current directory of each test
};

TEST_F(InputFileTest, AFileIsReadWholeUpToTheCap) {
  std::ofstream("T.QLT", std::ios::binary) << "QLT\x01\x02";
  int error = 0;
  std::optional<InputFile> file = InputFile::Open("T.QLT", error);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->FileKind(), InputFile::Kind::kRegular);
  EXPECT_EQ(file->Size(), 5u);
  EXPECT_EQ(file->ReadAll(5, error), "QLT\x01\x02");

  // Larger than the cap: refused before a byte is read, whatever the file holds.
  fs::resize_file("T.QLT", std::uintmax_t{1} << 40);
  std::optional<InputFile> huge = InputFile::Open("T.QLT", error);
  ASSERT_TRUE(huge);
  EXPECT_FALSE(huge->ReadAll(1 << 20, error));
  EXPECT_EQ(error, EFBIG);

  EXPECT_FALSE(InputFile::Open("MISSING.QLT", error));
  EXPECT_EQ(error, ENOENT);
  const std::optional<InputFile> directory = InputFile::Open(".", error);
  ASSERT_TRUE(directory);
  EXPECT_EQ(directory->FileKind(), InputFile::Kind::kDirectory);
}

// A device and a pipe are read as streams: an endless one ends at the cap, a FIFO no program
// writes to is opened without waiting for a writer and reads as empty.
TEST_F(InputFileTest, StreamsEndAtOnce) {
  int error = 0;
  std::optional<InputFile> zero = InputFile::Open("/dev/zero", error);
  ASSERT_TRUE(zero);
  EXPECT_EQ(zero->FileKind(), InputFile::Kind::kOther);
  EXPECT_FALSE(zero->ReadAll(1 << 20, error));
  EXPECT_EQ(error, EFBIG);

  ASSERT_EQ(::mkfifo("PIPE", 0600), 0);
  std::optional<InputFile> pipe = InputFile::Open("PIPE", error);
  ASSERT_TRUE(pipe);
  EXPECT_EQ(pipe->FileKind(), InputFile::Kind::kOther);
  EXPECT_EQ(pipe->ReadAll(1 << 20, error), "");
}

}  // namespace
}  // namespace ql

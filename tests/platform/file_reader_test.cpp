/*
 * Opens one small file through FileReader by DOS-style names, reads and seeks in it, and compares
 * the DOS codes of the errors it throws. The fixture writes the same six bytes below the current
 * directory before each test, and the sizes and offsets the tests expect follow from them. CodeOf
 * turns the error a call throws into its number.
 */
#include "platform/file_reader.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "errors/run_time_error.hpp"
#include "support/error_code.hpp"
#include "support/isolated_file_system.hpp"
#include "support/temp_directory.hpp"

namespace ql {
namespace {

namespace fs = std::filesystem;
using testing_support::CodeOf;

class FileReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories("Tests");
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before a test opens it.
    std::ofstream("Tests/Math.qlt", std::ios::binary) << "QLT\x01\x02\x03";
  }
  testing_support::TempDirectory dir_{"ql_reader"};  // the current directory of each test
};

TEST_F(FileReaderTest, ReadsUnderADosNameAndSeeks) {
  FileReader reader("C:\\TESTS\\MATH.QLT");
  EXPECT_EQ(reader.Size(), 6u);
  std::array<std::uint8_t, 3> bytes{};
  reader.ReadExact(bytes);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "QLT");
  EXPECT_EQ(reader.Position(), 3u);
  reader.Seek(5);
  std::array<std::uint8_t, 1> last{};
  reader.ReadExact(last);
  EXPECT_EQ(last[0], 3);
}

TEST_F(FileReaderTest, ShortReadsAreCountedOrRefused) {
  FileReader reader("tests/math.qlt");
  std::array<std::uint8_t, 10> bytes{};
  EXPECT_EQ(reader.ReadSome(bytes), 6u);
  EXPECT_EQ(reader.ReadSome(bytes), 0u);
  reader.Seek(4);
  // Two bytes are left after offset 4, so a demand for exactly ten fails, where ReadSome would
  // hand over the two.
  EXPECT_EQ(CodeOf([&] { reader.ReadExact(bytes); }), 100);
  reader.Seek(~0ULL);  // far beyond the end: nothing there, no crash
  EXPECT_EQ(reader.ReadSome(bytes), 0u);
}

TEST_F(FileReaderTest, OpenFailuresCarryTheirDosCodes) {
  EXPECT_EQ(CodeOf([] { FileReader reader("NOSUCH.QLT"); }), 2);
  EXPECT_EQ(CodeOf([] { FileReader reader(""); }), 2);
  EXPECT_EQ(CodeOf([] { FileReader reader("TESTS"); }), 5);
  // A missing directory gives 2 like a missing file; 3 is for a file used as a directory.
  EXPECT_EQ(CodeOf([] { FileReader reader("NOSUCH\\MATH.QLT"); }), 2);
  EXPECT_EQ(CodeOf([] { FileReader reader("Tests/Math.qlt/x"); }), 3);
  const std::string longName(5000, 'n');
  EXPECT_NE(CodeOf([&] { FileReader reader(longName); }), 0);
  if (!testing_support::RunningAsRoot()) {  // root reads anything
    fs::permissions("Tests/Math.qlt", fs::perms::none);
    EXPECT_EQ(CodeOf([] { FileReader reader("TESTS/MATH.QLT"); }), 5);
  }
}

TEST_F(FileReaderTest, MovedReaderOwnsTheFile) {
  FileReader first("TESTS/MATH.QLT");
  FileReader second(std::move(first));
  std::array<std::uint8_t, 1> byte{};
  second.ReadExact(byte);
  EXPECT_EQ(byte[0], 'Q');
  EXPECT_EQ(CodeOf([&] { first.ReadExact(byte); }), 6);  // NOLINT(bugprone-use-after-move)
}

}  // namespace
}  // namespace ql

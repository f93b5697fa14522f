// The companions' text files: DOS text in and out, UTF-8 taken where a whole file is, the
// player's case rule for names, whole replacement, and a limit on what is read.
#include "companions/companion_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/run_time_error.hpp"
#include "support/scratch_dir.hpp"
#include "support/temp_directory.hpp"

namespace ql {
namespace {

using testing_support::TempDirectory;
namespace fs = std::filesystem;
using testing_support::ReadFile;

int CodeOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const RunTimeError& error) {
    return error.Code();
  }
  return 0;
}

using Lines = std::vector<std::string>;

TEST(CompanionFiles, LinesOfDosAndUnixText) {
  const struct {
    std::string_view text;
    TextBytes bytes;
    Lines lines;
  } cases[] = {
      {"one\r\ntwo\r\n", TextBytes::kCp437, {"one", "two"}},
      {"one\ntwo", TextBytes::kCp437, {"one", "two"}},
      {"one\n\n\nfour\n", TextBytes::kCp437, {"one", "", "", "four"}},
      {"", TextBytes::kCp437, {}},
      {"end\r\n\x1A", TextBytes::kCp437, {"end"}},
      {"end\x1A\x1A", TextBytes::kCp437, {"end"}},
      {"a\x1A"
       "b\r\n",
       TextBytes::kCp437,
       {"a\x1A"
        "b"}},  // inside the text, a character
      {"a\tb\t\tc", TextBytes::kCp437, {"a       b               c"}},
      {"lone\rcr", TextBytes::kCp437, {"lone\rcr"}},
      {"page\fnext", TextBytes::kCp437, {"page\fnext"}},
      // Code page 437 stays as it is; a file wholly UTF-8 comes in as code page 437.
      {"caf\x82", TextBytes::kCp437, {"caf\x82"}},
      {"caf\xC3\xA9 \xE2\x82\xAC", TextBytes::kUtf8OrCp437, {"caf\x82 ?"}},
      {"caf\x82", TextBytes::kUtf8OrCp437, {"caf\x82"}},
      {"caf\xC3\xA9", TextBytes::kCp437, {"caf\xC3\xA9"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitTextLines(c.text, c.bytes), c.lines) << c.text;
}

TEST(CompanionFiles, FoundWhateverTheCaseAndWrittenAsDosText) {
  TempDirectory dir;
  std::ofstream("notes.txt") << "first\nsecond\n";
  EXPECT_EQ(ReadTextLines("NOTES.TXT", TextBytes::kCp437), (Lines{"first", "second"}));
  WriteTextLines("NOTES.TXT", {"first", "caf\x82", ""});
  EXPECT_EQ(ReadFile("notes.txt"), "first\r\ncaf\x82\r\n\r\n");
  EXPECT_FALSE(fs::exists("NOTES.TXT"));
  // A new file takes the case it is given, and nothing is left beside it.
  WriteTextLines("New.TXT", {});
  EXPECT_EQ(ReadFile("New.TXT"), "");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
}

TEST(CompanionFiles, FailuresCarryTheirDosCodes) {
  TempDirectory dir;
  EXPECT_EQ(CodeOf([] { ReadTextLines("MISSING.TXT", TextBytes::kCp437); }), 2);
  fs::create_directory("sub");
  EXPECT_EQ(CodeOf([] { ReadTextLines("sub", TextBytes::kCp437); }), 5);
  EXPECT_EQ(CodeOf([] { WriteTextLines("nodir/x.txt", {"a"}); }), 2);
  std::ofstream("big.txt") << std::string(kMaxTextFileBytes + 1, 'x');
  EXPECT_EQ(CodeOf([] { ReadTextLines("big.txt", TextBytes::kCp437); }), kFileTooLargeCode);
}

TEST(CompanionFiles, ProblemsInOneLine) {
  EXPECT_EQ(FileProblemText("NOTES.TXT", 2, false), "The file NOTES.TXT was not found.");
  EXPECT_EQ(FileProblemText("N.TXT", 5, true), "The file N.TXT cannot be written: access denied.");
  EXPECT_EQ(FileProblemText("N.TXT", 160, true), "The file N.TXT cannot be written (error 160).");
  EXPECT_EQ(FileProblemText("N.TXT", kFileTooLargeCode, false),
            "The file N.TXT is too large to open.");
}

}  // namespace
}  // namespace ql

/*
 * Checks what an author is told about the files a test writes while it is played. Each row's keys
 * are built into a source with one question, which goes through CheckTestSource; WrittenFileNotes
 * then takes the image and map that come back. The warnings of the first and the notes of the
 * second are joined and compared whole with the row's text.
 */
#include "authoring/written_files.hpp"

#include <gtest/gtest.h>

#include <string>

#include "authoring/test_compiler.hpp"

namespace ql {
namespace {

// A test writing its grade or results file as a source gives it, and what check says of it:
// the warnings, then the notes that name the files.
struct WrittenCase {
  const char* name;
  const char* keys;  // on line 2 and after, before [options]
  // Becomes options.save_results, which decides whether results_file matters; the grade file is
  // reported with it off.
  bool saveResults;
  const char* said;
};

class WrittenFiles : public ::testing::TestWithParam<WrittenCase> {};

TEST_P(WrittenFiles, CheckNamesTheFilesAndWarnsOfNamesBeyondTheTestsOwn) {
  const std::string source =
      std::string("title = \"T\"\n") + GetParam().keys +
      "[options]\nsave_results = " + (GetParam().saveResults ? "true" : "false") +
      "\n[[questions]]\ntext = \"Q\"\nchoices = 1\nanswer = 1\n";
  Diagnostics findings;
  const std::optional<TestSource> test = CheckTestSource(source, "t.toml", {}, findings);
  // Stops the test here, since the next statement reads through the optional; warnings don't leave
  // it empty.
  ASSERT_TRUE(test.has_value()) << findings.Format("t.toml");
  // Equality also catches a warning or note that a row does not expect, and fixes the order: all
  // warnings, then the notes.
  EXPECT_EQ(findings.Format("t.toml") + WrittenFileNotes(test->image, test->map).Format("t.toml"),
            GetParam().said);
}

// A grade file is replaced at each run and keeps its name as given, so directories, dot files and
// names ending like a test or results file bring warnings, in either letter case. A results file
// is appended to, and its name is reduced first: "A:CLASS.DAT" loses "A:" and ".DAT" and becomes
// "CLASS.QLD", while ".X" is all extension and leaves just ".QLD". The single quotes around
// ..\GRADE.TXT make a TOML literal string, in which the backslash stands for itself.
// ResultsNotSaved names a directory yet expects silence, because nothing is written.
INSTANTIATE_TEST_SUITE_P(
    Table, WrittenFiles,
    ::testing::Values(
        WrittenCase{"NoFiles", "", false, ""},
        WrittenCase{"PlainGradeFile", "grade_file = \"GRADE.TXT\"\n", false,
                    "t.toml:2:14: note: grade_file: each run replaces the file \"GRADE.TXT\" "
                    "with the grade band\n"},
        WrittenCase{"GradeFileWithADirectory", "grade_file = '..\\GRADE.TXT'\n", false,
                    "t.toml:2:14: warning: grade_file \"..\\GRADE.TXT\" holds a directory: each "
                    "run writes the grade band outside the directory the test is played from\n"
                    "t.toml:2:14: note: grade_file: each run replaces the file \"..\\GRADE.TXT\" "
                    "with the grade band\n"},
        WrittenCase{"GradeFileAbsolute", "grade_file = \"/etc/passwd\"\n", false,
                    "t.toml:2:14: warning: grade_file \"/etc/passwd\" holds a directory: each run "
                    "writes the grade band outside the directory the test is played from\n"
                    "t.toml:2:14: note: grade_file: each run replaces the file \"/etc/passwd\" "
                    "with the grade band\n"},
        WrittenCase{"GradeDotFile", "grade_file = \".bashrc\"\n", false,
                    "t.toml:2:14: warning: grade_file \".bashrc\" is a dot file: each run replaces "
                    "a hidden file, such as a program's settings, with the grade band\n"
                    "t.toml:2:14: note: grade_file: each run replaces the file \".bashrc\" with "
                    "the grade band\n"},
        WrittenCase{"GradeFileNamedAsResults", "grade_file = \"class.qld\"\n", false,
                    "t.toml:2:14: warning: grade_file \"class.qld\" is named as a results file: "
                    "each run replaces that file, a class's results, with the grade band\n"
                    "t.toml:2:14: note: grade_file: each run replaces the file \"class.qld\" with "
                    "the grade band\n"},
        WrittenCase{"GradeFileNamedAsATest", "grade_file = \"MATH.QLT\"\n", false,
                    "t.toml:2:14: warning: grade_file \"MATH.QLT\" is named as a test file: each "
                    "run replaces that test with the grade band\n"
                    "t.toml:2:14: note: grade_file: each run replaces the file \"MATH.QLT\" with "
                    "the grade band\n"},
        WrittenCase{"FixedResultsFile", "results_file = \"CLASS\"\n", true,
                    "t.toml:2:16: note: results_file: each run appends its results to "
                    "\"CLASS.QLD\"\n"},
        WrittenCase{"ResultsFileWithDirectoryAndExtension", "results_file = \"A:CLASS.DAT\"\n",
                    true,
                    "t.toml:2:16: warning: results_file \"A:CLASS.DAT\": the player drops its "
                    "directory and extension, so the results go to \"CLASS.QLD\" in the "
                    "directory the test is played from\n"
                    "t.toml:2:16: note: results_file: each run appends its results to "
                    "\"CLASS.QLD\"\n"},
        WrittenCase{"ResultsDotFile", "results_file = \".X\"\n", true,
                    "t.toml:2:16: warning: results_file \".X\": the player drops its extension, "
                    "so the results go to \".QLD\" in the directory the test is played from\n"
                    "t.toml:2:16: warning: results_file \".X\" makes the results file \".QLD\", "
                    "a dot file, which a directory listing hides\n"
                    "t.toml:2:16: note: results_file: each run appends its results to \".QLD\"\n"},
        WrittenCase{"ResultsByTakersName", "", true,
                    "t.toml:3:1: note: save_results: each run appends its results to a file "
                    "named after the taker's last name (WILLIA00.QLD, WILLIA01.QLD, ...), or to "
                    "testdat.qld\n"},
        WrittenCase{"ResultsNotSaved", "results_file = \"../CLASS.QLD\"\n", false, ""}),
    [](const ::testing::TestParamInfo<WrittenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ql

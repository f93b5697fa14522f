/*
 * Runs the command functions in-process on files in a scratch directory and checks the exit
 * status, the exact messages and the files left behind. Every command writes to a pair of string
 * streams held by the fixture, so page or source text and diagnostics can be told apart. Sources
 * are built into test files, dumped back and built again, and both kinds are checked, damaged or
 * imported from question banks. The failing cases also look at the directory, because a refused
 * command must neither leave a new file nor touch an earlier one.
 */
#include "quorlin/quorlin_commands.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "authoring/source_reader.hpp"
#include "authoring/source_writer.hpp"
#include "authoring/test_compiler.hpp"
#include "support/scratch_dir.hpp"

namespace ql {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing_support::ReadFile;

// A fresh directory per test, removed afterwards.
class QuorlinCommands : public ::testing::Test {
 protected:
  // Writes the bytes unchanged. The temporary stream closes within the statement, so the file is
  // complete when the path is returned.
  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // A directory is listed in no fixed order, so the names are sorted to make them comparable with
  // a literal list.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Empties both streams first, so a test may compare err_ with one exact message after each Run.
  // Commands that take more arguments are called directly and do not get this: their output adds
  // up until the test clears it.
  int Run(int (*command)(const fs::path&, const CommandStreams&), const fs::path& file) {
    out_.str(""), err_.str("");
    return command(file, {out_, err_});
  }

  // Declared before dir_, which is initialised from it; members are built in order of declaration.
  testing_support::TempDirectory temp_{"quorlin_test"};
  const fs::path dir_ = temp_.path();
  std::ostringstream out_;
  std::ostringstream err_;
};

// Everything a source can say, so that the round trip covers every field.
const std::string kFullSource = R"(title = "Every feature"
created = 2024-03-01T09:30:02
grade_file = "GRADE.TXT"
results_file = "RESULTS.QLD"
follow_up_program = "AFTER.EXE"
end_command = "#D1"
thresholds = [40, 60, 80]
detail_labels = ["Name", "Class"]
start_commands = ["#D1", "not a command"]
info_text = """
Welcome, "taker".
Back\\slash and ☺ and é.
"""
results_trailer = "Bye."

[options]
all_questions = true
sequential_order = true
retake_allowed = true
sound_effects = true
print_results = true

[colours]
text = { foreground = "yellow", background = "blue" }
help = { foreground = 0, background = 7 }
note = { foreground = "light red", background = "black" }

[unused_header]
bytes = [1, 2, 3, 4, 5]

[band_commands]
0 = "#D2"
10 = "#D3"

[custom_texts]
txtQuit = "Exit"
46 = "Right on"

[[utilities]]
title = "Pause"
command = "#D2"

[[help_topics]]
title = "Keys"
text = """
Arrows and Enter.
"""

[[questions]]
text = """
Two plus two?
A. 3
B. 4
"""
choices = 2
answer = "B"
more = "Count on your fingers."
explanation = ""

[[questions]]
text = "Only one choice"
choices = 1
answer = 1
)";

TEST_F(QuorlinCommands, BuildDumpBuildGivesTheSameBytes) {
  const fs::path source = Write("FULL.toml", kFullSource);
  // Without an output path the test file goes beside the source under the same name with the
  // extension QLT.
  ASSERT_EQ(BuildCommand(source, std::nullopt, {out_, err_}), 0) << err_.str();
  const std::string first = ReadFile(dir_ / "FULL.QLT");
  // Guards the final comparison: two empty results would also be equal.
  ASSERT_FALSE(first.empty());

  // Run clears the stream, so out_ then holds the dumped source and nothing from the build. That
  // text is built again under another name and must give the first file byte for byte.
  ASSERT_EQ(Run(DumpCommand, dir_ / "FULL.QLT"), 0) << err_.str();
  const fs::path dumped = Write("DUMP.toml", out_.str());
  ASSERT_EQ(BuildCommand(dumped, dir_ / "AGAIN.QLT", {out_, err_}), 0) << err_.str() << "\n"
                                                                       << ReadFile(dumped);
  EXPECT_EQ(ReadFile(dir_ / "AGAIN.QLT"), first);
}

TEST_F(QuorlinCommands, TheSameSourceAndDateGiveTheSameBytes) {
  Diagnostics findings;
  std::string source = kFullSource;
  // Cuts the whole "created" line with its newline, so the stamp passed to the compiler is the one
  // that ends up in the file.
  source.erase(source.find("created ="),
               source.find('\n', source.find("created =")) - source.find("created =") + 1);
  // The same source, name and stamp are compiled twice; a clock reading or an uninitialised byte
  // in the output could make the two differ.
  const auto a = CompileTestSource(source, "a.toml", DosStampFromEpoch(1700000000), findings);
  const auto b = CompileTestSource(source, "a.toml", DosStampFromEpoch(1700000000), findings);
  ASSERT_TRUE(a && b) << findings.Format("a.toml");
  EXPECT_EQ(*a, *b);
  // 2023-11-14 22:13:20 UTC, DOS packed at 0x1A (time) and 0x1C (date).
  EXPECT_EQ(static_cast<unsigned char>((*a)[0x1A]) | static_cast<unsigned char>((*a)[0x1B]) << 8,
            (22 << 11) | (13 << 5) | 10);
  // The low byte comes first, and the casts keep bytes from 0x80 up from turning negative before
  // they are joined. The year counts from 1980, so 2023 is stored as 43. The time word above holds
  // seconds in units of two, so 20 becomes 10.
  EXPECT_EQ(static_cast<unsigned char>((*a)[0x1C]) | static_cast<unsigned char>((*a)[0x1D]) << 8,
            ((2023 - 1980) << 9) | (11 << 5) | 14);
}

TEST_F(QuorlinCommands, ASourceDateEpochThatIsNoNumberIsReported) {
  const fs::path source =
      Write("T.toml", "title = \"T\"\n[[questions]]\ntext = \"Q\"\nchoices = 1\nanswer = 1\n");
  ::setenv("SOURCE_DATE_EPOCH", "yesterday", 1);
  // The status is kept in a variable so that the environment is put back before anything is
  // checked; later tests in the process must not see the value.
  const int status = BuildCommand(source, std::nullopt, {out_, err_});
  ::unsetenv("SOURCE_DATE_EPOCH");
  // A bad value is only a warning, and the build goes on with the current time.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(err_.str(),
            "quorlin: warning: SOURCE_DATE_EPOCH=yesterday is not a number of seconds; the time "
            "now is used\n");
}

TEST_F(QuorlinCommands, ABuildWithErrorsWritesNothing) {
  const fs::path source = Write("BAD.toml", "title = \"" + std::string(41, 'T') + "\"\n");
  EXPECT_EQ(BuildCommand(source, std::nullopt, {out_, err_}), 1);
  EXPECT_THAT(
      err_.str(),
      HasSubstr("BAD.toml:1:9: error: the title is 41 characters long; it holds at most 40"));
  EXPECT_THAT(err_.str(), HasSubstr("not built; nothing written"));
  // The source is the one file left: no test file and no partly written one.
  EXPECT_EQ(Files(), std::vector<std::string>{"BAD.toml"});
}

TEST_F(QuorlinCommands, ABuildWithErrorsLeavesAnEarlierTestFileAsItWas) {
  const fs::path target = Write("OLD.QLT", "the earlier test");
  const fs::path source =
      Write("NEW.toml", "title = \"T\"\n[[questions]]\ntext = \"Q\"\nchoices = 7\nanswer = 1\n");
  // Seven choices are one too many. The error must be found before the target is opened for
  // writing, or the earlier content would be lost.
  EXPECT_EQ(BuildCommand(source, target, {out_, err_}), 1);
  EXPECT_EQ(ReadFile(target), "the earlier test");
  EXPECT_EQ(Files(), (std::vector<std::string>{"NEW.toml", "OLD.QLT"}));
}

TEST_F(QuorlinCommands, ABuildIntoAMissingDirectoryFailsCleanly) {
  const fs::path source =
      Write("T.toml", "title = \"T\"\n[[questions]]\ntext = \"Q\"\nchoices = 1\nanswer = 1\n");
  // The missing parent is reported by name and is not created.
  const fs::path missing = dir_ / "no" / "such";
  EXPECT_EQ(BuildCommand(source, missing / "T.QLT", {out_, err_}), 1);
  EXPECT_EQ(err_.str(), "quorlin: cannot write " + (missing / "T.QLT").string() +
                            ": there is no directory " + missing.string() + "\n");
  EXPECT_EQ(Files(), std::vector<std::string>{"T.toml"});
}

// The tool's paths are the host's: no drive, separator or case mapping as the player does.
TEST_F(QuorlinCommands, ABuildWritesExactlyThePathItIsGiven) {
  const fs::path source =
      Write("T.toml", "title = \"T\"\n[[questions]]\ntext = \"Q\"\nchoices = 1\nanswer = 1\n");
  Write("CAPITALS.qlt", "an earlier test");
  // Four names a DOS-like mapping would change: one differing from an existing file in case only,
  // one with a drive letter, one with a backslash, one with a letter outside ASCII. The paths are
  // relative yet read back under dir_, so the scratch directory has to be the current one.
  for (const char* output : {"capitals.QLT", "C:x.QLT", "sub\\x.QLT", "caf\xC3\xA9.QLT"}) {
    ASSERT_EQ(BuildCommand(source, fs::path(output), {out_, err_}), 0) << output << err_.str();
    // The four signature bytes show that a real test file was written under the name.
    EXPECT_EQ(ReadFile(dir_ / output).substr(0, 4), "\x03Q\x02L") << output;
  }
  EXPECT_EQ(ReadFile(dir_ / "CAPITALS.qlt"), "an earlier test");
  // Sorted by bytes: the colon comes before letters, so "C:x.QLT" leads, and capitals come before
  // small letters. Both spellings of "capitals" must exist side by side.
  EXPECT_EQ(Files(), (std::vector<std::string>{"C:x.QLT", "CAPITALS.qlt", "T.toml",
                                               "caf\xC3\xA9.QLT", "capitals.QLT", "sub\\x.QLT"}));
}

TEST_F(QuorlinCommands, AnInputThatCannotBeReadSaysWhy) {
  EXPECT_EQ(Run(CheckCommand, dir_ / "NONE.toml"), 1);
  EXPECT_EQ(err_.str(), "quorlin: cannot read " + (dir_ / "NONE.toml").string() +
                            ": No such file or directory\n");
  // A directory can be opened on some systems and then fails to read, so it has a message of its
  // own.
  EXPECT_EQ(Run(DumpCommand, dir_), 1);
  EXPECT_EQ(err_.str(), "quorlin: cannot read " + dir_.string() + ": it is a directory\n");
  // A name is shown, never obeyed by the terminal.
  EXPECT_EQ(Run(CheckCommand, dir_ / "NO\x1b[2J\xe9.toml"), 1);
  // The escape character and the byte 0xE9 appear as backslash, x and two hex digits, so the name
  // cannot clear the screen or send broken UTF-8.
  EXPECT_EQ(err_.str(), "quorlin: cannot read " + dir_.string() +
                            "/NO\\x1b[2J\\xe9.toml: No such file or directory\n");
}

// A source or test file larger than any test is refused at once, a device or pipe that goes
// on for ever once it has given that much; a FIFO no program writes to reads as empty.
TEST_F(QuorlinCommands, AnInputLargerThanAnyTestIsRefusedAtOnce) {
  const fs::path huge = dir_ / "HUGE.toml";
  std::ofstream(huge) << "title = \"T\"\n";
  // One TiB by size with almost nothing on disk. Reading it all would exhaust memory or time, so
  // the size has to be judged first.
  fs::resize_file(huge, std::uintmax_t{1} << 40);  // sparse: nothing but its size to read
  const auto refusal = [](const fs::path& path) {
    return "quorlin: cannot read " + path.string() +
           ": it is larger than 16 MiB, which no test is\n";
  };
  EXPECT_EQ(Run(CheckCommand, huge), 1);
  EXPECT_EQ(err_.str(), refusal(huge));
  EXPECT_EQ(Run(DumpCommand, huge), 1);
  EXPECT_EQ(err_.str(), refusal(huge));
  // BuildCommand is called directly, so the two refusals before it must not remain in the stream.
  err_.str("");
  EXPECT_EQ(BuildCommand(huge, dir_ / "HUGE.QLT", {out_, err_}), 1);
  EXPECT_EQ(err_.str(), refusal(huge));
  EXPECT_FALSE(fs::exists(dir_ / "HUGE.QLT"));

  // A device reports no useful size, so here the limit has to stop the reading itself.
  EXPECT_EQ(Run(CheckCommand, "/dev/zero"), 1);
  EXPECT_EQ(err_.str(), refusal("/dev/zero"));

  const fs::path fifo = dir_ / "PIPE.QLT";
  // Nothing ever opens the other end. A plain blocking open would hang the test, so the command
  // has to read the pipe without waiting for a writer.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(Run(CheckCommand, fifo), 1);
  // The extension QLT makes this a test file, hence the complaint about the header length rather
  // than about source text.
  EXPECT_EQ(err_.str(),
            fifo.string() + ": error: header: the file holds 0 bytes, a test file at least 248\n");
  // A bank too is not waited for.
  err_.str("");
  // The import reads through the same kind of pipe and gets an empty bank, which is an error and
  // not an empty source.
  EXPECT_EQ(ImportAikenCommand(fifo, std::nullopt, false, {out_, err_}), 1);
  EXPECT_NE(err_.str().find("the bank holds no questions"), std::string::npos) << err_.str();
}

TEST_F(QuorlinCommands, CheckTellsSourcesFromTestFiles) {
  const fs::path source =
      Write("T.toml", "title = \"T\"\n[[questions]]\ntext = \"Q\"\nchoices = 1\nanswer = 1\n");
  // Success is silent: status 0 and no words, for a source and for a test file alike.
  EXPECT_EQ(Run(CheckCommand, source), 0);
  EXPECT_THAT(err_.str(), IsEmpty());
  ASSERT_EQ(BuildCommand(source, dir_ / "T.QLT", {out_, err_}), 0);
  EXPECT_EQ(Run(CheckCommand, dir_ / "T.QLT"), 0);
  EXPECT_THAT(err_.str(), IsEmpty());
}

// A file named as a test is checked as one, whatever its bytes, never as a source.
TEST_F(QuorlinCommands, CheckTakesAFileNamedAsATestForOne) {
  Diagnostics findings;
  std::string bytes = *CompileTestSource(
      "title = \"T\"\n[[questions]]\ntext = \"Q\"\nchoices = 2\nanswer = 1\n", "t", {}, findings);
  // Changes the second signature byte; the rest stays a valid test, so the signature alone
  // decides.
  bytes[1] = '\xE9';  // a signature of another program
  EXPECT_EQ(Run(CheckCommand, Write("OTHER.QLT", bytes)), 1);
  EXPECT_EQ(err_.str(),
            (dir_ / "OTHER.QLT").string() + ": error: header: not a test file (wrong signature)\n");
  // The small-letter extension counts too. Two bytes are fewer than the 248 of a header, so the
  // length is reported before the signature.
  EXPECT_EQ(Run(CheckCommand, Write("short.qlt", "\x03Q")), 1);
  EXPECT_EQ(err_.str(), (dir_ / "short.qlt").string() +
                            ": error: header: the file holds 2 bytes, a test file at least 248\n");
}

// A test file laid out by hand past what quorlin writes: 7 choices, a block past the end.
TEST_F(QuorlinCommands, CheckAndDumpOfADamagedTestFile) {
  // The damage adds up on one byte string: each later file keeps the changes made before it, and
  // each check looks for the message of its own change.
  Diagnostics findings;
  auto bytes = *CompileTestSource(
      "title = \"T\"\n[[questions]]\ntext = \"Q\"\nchoices = 2\nanswer = 1\n", "t", {}, findings);
  // The first question's record follows the header directly; its text length is at offsets 4 and 5
  // and its number of choices at offset 6.
  bytes[kHeaderSize + 6] = 7;  // choices of question 1
  const fs::path seven = Write("SEVEN.QLT", bytes);
  EXPECT_EQ(Run(CheckCommand, seven), 1);
  EXPECT_THAT(err_.str(),
              HasSubstr("SEVEN.QLT: error: question 1 has 7 choices; a question has 1 to 6"));

  // Sets the low byte of the length to 255, more than remains in so small a file.
  bytes[kHeaderSize + 4] = static_cast<char>(0xFF);  // text length: far past the end
  const fs::path past = Write("PAST.QLT", bytes);
  EXPECT_EQ(Run(CheckCommand, past), 1);
  EXPECT_THAT(err_.str(), HasSubstr("PAST.QLT: error: question 1 text: past the end of the file"));
  EXPECT_EQ(Run(DumpCommand, past), 1);
  // A dump that fails prints no part of a source, so redirected output never holds half a test.
  EXPECT_THAT(out_.str(), IsEmpty());

  bytes[kHeaderSize + 4] = 0x50;  // 20560 bytes: over the player's buffer, but inside the file
  bytes[kHeaderSize + 5] = 0x50;
  // Adding 0x5050 zero bytes brings the end of the block inside the file. The past-the-end check
  // then passes, and the limit of 5000 bytes is the rule that refuses it.
  const fs::path big = Write("BIG.QLT", bytes + std::string(0x5050, '\0'));
  EXPECT_EQ(Run(CheckCommand, big), 1);
  EXPECT_THAT(err_.str(),
              HasSubstr("BIG.QLT: error: question 1 text: block of 20560 bytes, at most 5000"));

  // A hundred bytes keep the signature but not the full header, so the length is what fails.
  const fs::path shortFile = Write("SHORT.QLT", bytes.substr(0, 100));
  EXPECT_EQ(Run(DumpCommand, shortFile), 1);
  EXPECT_THAT(err_.str(), HasSubstr("SHORT.QLT: error: header: the file holds 100 bytes"));
}

TEST_F(QuorlinCommands, ImportAikenWritesASourceThatBuilds) {
  // The bank mixes both ways of marking choices, "A." and "A)", and has different numbers of
  // choices.
  const fs::path bank = Write(
      "BANK.txt", "Q one?\nA. yes\nB. no\nANSWER: A\n\nQ two?\nA) x\nB) y\nC) z\nANSWER: C\n");
  ASSERT_EQ(ImportAikenCommand(bank, dir_ / "BANK.toml", false, {out_, err_}), 0) << err_.str();
  // The imported source must pass the compiler unedited; the missing output path puts BANK.QLT
  // beside it.
  EXPECT_EQ(BuildCommand(dir_ / "BANK.toml", std::nullopt, {out_, err_}), 0) << err_.str();
  EXPECT_TRUE(fs::exists(dir_ / "BANK.QLT"));

  // The answer names a choice that the question does not have.
  const fs::path bad = Write("BAD.txt", "Q?\nA. x\nANSWER: B\n");
  EXPECT_EQ(ImportAikenCommand(bad, dir_ / "BAD.toml", false, {out_, err_}), 1);
  EXPECT_FALSE(fs::exists(dir_ / "BAD.toml"));
}

TEST_F(QuorlinCommands, ImportAikenTakesTheFormatsDocumentedExampleAndSavesItsResults) {
  const fs::path bank = fs::path(QL_AUTHORING_DATA_DIR) / "moodle_docs_aiken.txt";
  // Without an output path the source goes to out_, from which it is checked below.
  ASSERT_EQ(ImportAikenCommand(bank, std::nullopt, false, {out_, err_}), 0) << err_.str();
  EXPECT_EQ(err_.str(), "");
  Diagnostics findings;
  const std::optional<TestSource> source =
      CheckTestSource(out_.str(), "moodle_docs_aiken.toml", {}, findings);
  ASSERT_TRUE(source) << findings.Format("moodle_docs_aiken.toml");
  // Points into the optional, so source has to outlive it.
  const TestImage* test = &source->image;
  ASSERT_EQ(test->questions.size(), 2u);
  EXPECT_EQ(test->questions[0].correctAnswer, 4);
  EXPECT_EQ(test->questions[1].choiceCount, 6);
  EXPECT_EQ(test->questions[1].correctAnswer, 1);
  // The bank has no such setting; the import turns the option on itself.
  EXPECT_TRUE(test->HasOption(TestOption::SaveResults));
}

TEST_F(QuorlinCommands, ImportAikenReportsALatin1BankAndMakesTypographyPlain) {
  // In Latin-1 the fourth character is the single byte 0xE9, which is not valid UTF-8 before a
  // question mark.
  const fs::path bank = Write("LATIN1.txt", "Caf\xE9?\nA. oui\nB. non\nANSWER: A\n");
  // Asking for plain characters does not help: a byte that cannot be decoded has no known
  // character to replace.
  EXPECT_EQ(ImportAikenCommand(bank, dir_ / "LATIN1.toml", true, {out_, err_}), 1);
  EXPECT_THAT(err_.str(), HasSubstr("LATIN1.txt:1:4: error: byte 0xE9 is not UTF-8"));
  EXPECT_FALSE(fs::exists(dir_ / "LATIN1.toml"));

  const fs::path word = Write("WORD.txt", "It\u2019s\u2026?\nA. yes \u2013 no\nANSWER: A\n");
  err_.str("");
  ASSERT_EQ(ImportAikenCommand(word, dir_ / "WORD.toml", true, {out_, err_}), 0) << err_.str();
  EXPECT_THAT(err_.str(), HasSubstr("WORD.txt:1:3: warning: replaced '\u2019' (U+2019) with '''"));
  // A replacement may be longer than the original: the ellipsis becomes three full stops, the dash
  // one hyphen.
  EXPECT_THAT(ReadFile(dir_ / "WORD.toml"), HasSubstr("It's...?\nA. yes - no\n"));
  EXPECT_EQ(BuildCommand(dir_ / "WORD.toml", std::nullopt, {out_, err_}), 0) << err_.str();
}

TEST_F(QuorlinCommands, ImportGiftWritesASourceThatBuilds) {
  const fs::path bank = fs::path(QL_AUTHORING_DATA_DIR) / "moodle_docs.gift";
  ASSERT_EQ(ImportGiftCommand(bank, dir_ / "DOCS.toml", false, {out_, err_}), 0) << err_.str();
  // A question kind the player lacks is skipped with a warning naming its line, and the rest is
  // still imported with status 0.
  EXPECT_THAT(err_.str(), HasSubstr("moodle_docs.gift:5: warning: true/false question skipped\n"));
  EXPECT_EQ(BuildCommand(dir_ / "DOCS.toml", std::nullopt, {out_, err_}), 0) << err_.str();
  EXPECT_TRUE(fs::exists(dir_ / "DOCS.QLT"));
}

TEST_F(QuorlinCommands, ImportGiftRefusesWhatThePlayerCannotShowUnlessMadePlain) {
  const fs::path bank =
      Write("WORD.gift", "Who wrote \u201cHamlet\u201d? {=Shakespeare ~Marlowe}\n");
  // The curly quote is valid UTF-8 but has no place in code page 437. Column 11 counts the ten
  // characters of "Who wrote " before it.
  EXPECT_EQ(ImportGiftCommand(bank, dir_ / "WORD.toml", false, {out_, err_}), 1);
  EXPECT_THAT(err_.str(), HasSubstr("WORD.gift:1:11: error: '\u201c' (U+201C) is not in code page "
                                    "437, so the player cannot show it; --ascii replaces it"));
  EXPECT_THAT(err_.str(), HasSubstr("WORD.gift not imported; nothing written"));
  EXPECT_FALSE(fs::exists(dir_ / "WORD.toml"));

  err_.str("");
  // The same bank with replacement on: the error becomes a warning at the same place, and the
  // source is printed.
  ASSERT_EQ(ImportGiftCommand(bank, std::nullopt, true, {out_, err_}), 0) << err_.str();
  EXPECT_THAT(err_.str(),
              HasSubstr("WORD.gift:1:11: warning: replaced '\u201c' (U+201C) with '\"'"));
  EXPECT_THAT(out_.str(), HasSubstr("Who wrote \"Hamlet\"?\n"));
}

TEST(SourceWriter, ATestWithoutSourceTurnsIntoOne) {
  // Stamps that are no calendar moment, and answers past the letters, still round-trip.
  TestImage image;
  // Date 0 has month 0 and day 0, and time 0xFFFF unpacks to 31:63:62, so neither can be written
  // as a calendar date.
  image.title = "Odd";
  image.createdDate = 0;
  image.createdTime = 0xFFFF;
  image.questions.push_back({{"Q"}, 9, 9, std::nullopt, std::nullopt});
  Diagnostics findings;
  // Reading alone accepts nine choices and answer 9, though a build refuses seven. A dump of an
  // odd file can therefore still be read back.
  const TestSource source = ReadTestSource(WriteTestSource(image), "odd.toml", {}, findings);
  EXPECT_FALSE(findings.HasErrors()) << findings.Format("odd.toml") << WriteTestSource(image);
  EXPECT_EQ(source.image.createdDate, 0);
  EXPECT_EQ(source.image.createdTime, 0xFFFF);
  EXPECT_EQ(source.image.questions[0].correctAnswer, 9);
}

}  // namespace
}  // namespace ql

namespace ql {
namespace {

// The report command writes the page whole, or prints it; a test not beside its results file
// is named once, and the page still comes.
TEST_F(QuorlinCommands, ReportWritesOnePageAndNamesAMissingTestOnce) {
  const std::string record = ReadFile(fs::path(QL_TEST_DATA_DIR) / "two_wrong.qld");
  // The same record twice makes two runs of one test, so the missing test could be named twice but
  // must be named once.
  const fs::path results = Write("CLASS.QLD", record + record);
  const fs::path page = dir_ / "report.html";
  EXPECT_EQ(ReportCommand({results}, page, {out_, err_}), 0) << err_.str();
  EXPECT_THAT(out_.str(), IsEmpty());
  EXPECT_EQ(err_.str(), results.string() +
                            ":1: warning: MATH.QLT is not beside the results file, so the report "
                            "shows its questions by number\n");
  const std::string html = ReadFile(page);
  EXPECT_TRUE(html.starts_with("<!DOCTYPE html>"));
  EXPECT_THAT(html, HasSubstr("<dt>Runs</dt><dd>2</dd>"));
  // The closing tag shows that the page was written to its end.
  EXPECT_TRUE(html.ends_with("</html>\n"));

  out_.str(""), err_.str("");
  EXPECT_EQ(ReportCommand({results}, std::nullopt, {out_, err_}), 0);
  // The printed page equals the written one byte for byte, so the page must not contain anything
  // that changes between calls, such as the time.
  EXPECT_EQ(out_.str(), html);

  err_.str("");
  // The parent directory does not exist, so the command fails with status 1 and a message.
  EXPECT_EQ(ReportCommand({results}, dir_ / "no" / "report.html", {out_, err_}), 1);
  EXPECT_THAT(err_.str(), HasSubstr("cannot write"));
}

}  // namespace
}  // namespace ql

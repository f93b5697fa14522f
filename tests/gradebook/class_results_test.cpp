// A class's results as a term leaves them: many results files, copies among them, lines no
// record holds; read as one gradebook, summed, and made into a page.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "authoring/test_writer.hpp"
#include "core/results_record.hpp"
#include "gradebook/html_report.hpp"
#include "gradebook/results_export.hpp"
#include "gradebook/results_stats.hpp"
#include "platform/cp437.hpp"
#include "support/results_fixtures.hpp"
#include "support/scratch_dir.hpp"

namespace ql {
namespace {

using testing_support::WriteFile;

// A run of "Fractions" (MATH.QLT) by the taker, with the questions' results in order: 'R' right,
// a letter A-F the wrong answer chosen, 'X' not reached.
std::string RunOf(const std::string& taker, const std::string& answers,
                  const std::string& title = "Fractions", const std::string& test = "math") {
  RunRecord r = MathRecord(static_cast<int>(answers.size()));
  r.title = title;
  r.testName = test;
  r.details = {taker};
  for (std::size_t q = 0; q < answers.size(); ++q) {
    const auto number = static_cast<std::uint16_t>(q + 1);
    if (answers[q] == 'R')
      r.right.push_back(number);
    else
      r.wrong.push_back({number, static_cast<std::uint8_t>(
                                     answers[q] == 'X' ? NotAnswered : answers[q] - 'A' + 1)});
  }
  return FormatResultsRecord(r, DefaultTexts());
}

int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// ---- lines longer than any record holds -------------------------------------------------

TEST(ResultsLines, ALineOverTheCapIsDamageAtItsLineAndSkipped) {
  const std::string first = RunOf("Al", "RRB");
  std::string torn = RunOf("Bea", "RBR");
  // Bea's name line, far longer than a record line.
  torn.replace(torn.find("Bea"), 3, std::string(kMaxResultsLineBytes + 1, 'x'));
  const std::string file = first + torn + RunOf("Cy", "RRR");
  const ResultsFileContents contents = ReadResultsRecords(file);
  ASSERT_EQ(contents.rows.size(), 2u);
  EXPECT_EQ(contents.rows[0].details[0], "Al");
  EXPECT_EQ(contents.rows[1].details[0], "Cy");
  ASSERT_EQ(contents.damaged.size(), 2u);
  const int nameLine = Lines(first) + 9;
  EXPECT_EQ(contents.damaged[0].line, nameLine);
  EXPECT_EQ(contents.damaged[0].reason, "a line longer than 4096 bytes, skipped");
  EXPECT_EQ(contents.damaged[1].line, Lines(first) + 1);
  EXPECT_EQ(contents.damaged[1].reason,
            "damaged record: its line " + std::to_string(nameLine) + " is too long to read");
}

TEST(ResultsLines, ALineAtTheCapIsStillRead) {
  std::string record = RunOf("Al", "RRB");
  // CR LF: the cap counts the carriage return with the line.
  record.replace(record.find("Al"), 2, std::string(kMaxResultsLineBytes - 1, 'y'));
  const ResultsFileContents contents = ReadResultsRecords(record);
  EXPECT_TRUE(contents.damaged.empty());
  ASSERT_EQ(contents.rows.size(), 1u);
  EXPECT_EQ(contents.rows[0].details[0].size(), kMaxResultsLineBytes - 1);
}

// A stream of `before`, then `length` bytes of `fill` without a line end, then `after`; it
// counts the bytes it hands out.
class EndlessLine : public std::streambuf {
 public:
  EndlessLine(std::size_t length, std::string after, char fill = 'x', std::string before = {})
      : before_(std::move(before)), left_(length), after_(std::move(after)) {
    block_.assign(64 * 1024, fill);
  }
  std::size_t Given() const { return given_; }

 protected:
  int_type underflow() override {
    std::string& next = !before_.empty() && !beforeDone_ ? before_ : left_ > 0 ? block_ : after_;
    if (&next == &after_ && afterDone_)
      return traits_type::eof();
    std::size_t n = next.size();
    if (&next == &before_) {
      beforeDone_ = true;
    } else if (&next == &block_) {
      n = std::min(left_, block_.size());
      left_ -= n;
    } else {
      afterDone_ = true;
    }
    if (n == 0)
      return traits_type::eof();
    given_ += n;
    setg(next.data(), next.data(), next.data() + n);
    return traits_type::to_int_type(next.front());
  }

 private:
  std::string before_;
  bool beforeDone_ = false;
  std::size_t left_;
  std::string after_;
  bool afterDone_ = false;
  std::string block_;
  std::size_t given_ = 0;
};

// What reading a stream of records gave: whether it was read to its end, the rows and the
// damaged records.
struct StreamRead {
  bool read = false;
  int rows = 0;
  std::vector<DamagedRecord> damaged;
};

StreamRead ReadStream(std::streambuf& source) {
  std::istream in(&source);
  StreamRead result;
  result.read = ReadResultsRecords(
      in, {},
      [&](const ResultsRow&) {
        ++result.rows;
        return true;
      },
      [&](const DamagedRecord& d) { result.damaged.push_back(d); });
  return result;
}

long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:"))
      return std::stol(line.substr(6));
  return 0;
}

TEST(ResultsLines, AnEndlessLineIsReadInFlatMemory) {
  constexpr std::size_t kLength = 512u << 20;  // 512 MiB in one line
  EndlessLine source(kLength, "\n" + RunOf("Al", "RR"));
  const long before = PeakResidentKb();
  const StreamRead got = ReadStream(source);
  EXPECT_TRUE(got.read);
  EXPECT_EQ(got.rows, 1);
  ASSERT_EQ(got.damaged.size(), 1u);
  EXPECT_EQ(got.damaged[0].line, 1);
  // Holding the line would have taken 512 MiB at least.
  EXPECT_LT(PeakResidentKb() - before, 32 * 1024);
}

// A results file is text: a few NUL bytes (where a power cut left them) are left out of their
// line, and the records after them read.
TEST(ResultsLines, NulBytesAreLeftOutAndTheRecordsAfterThemRead) {
  const std::string first = RunOf("Al", "RR");
  const std::string file =
      first + std::string(4096, '\0') + RunOf("Bea", "RB") + std::string("x\0y\0\r\n", 6);
  const ResultsFileContents contents = ReadResultsRecords(file);
  ASSERT_EQ(contents.rows.size(), 2u);
  EXPECT_EQ(contents.rows[1].details[0], "Bea");
  ASSERT_EQ(contents.damaged.size(), 2u);
  EXPECT_EQ(contents.damaged[0].line, Lines(first) + 1);
  EXPECT_EQ(contents.damaged[0].reason, "NUL bytes, which are no text, left out");
  EXPECT_EQ(contents.damaged[1].line, Lines(file));
  EXPECT_EQ(contents.damaged[1].reason, "NUL bytes, which are no text, left out");
}

// /dev/zero, or a binary file named by mistake: done with at once, the records before it kept.
TEST(ResultsLines, EndlessNulBytesEndTheReadingAtOnce) {
  EndlessLine source(std::size_t{1} << 30, "", '\0', RunOf("Al", "RR"));
  const StreamRead got = ReadStream(source);
  EXPECT_TRUE(got.read);
  EXPECT_EQ(got.rows, 1);
  ASSERT_EQ(got.damaged.size(), 1u);
  EXPECT_EQ(got.damaged[0].line, Lines(RunOf("Al", "RR")) + 1);
  EXPECT_EQ(got.damaged[0].reason,
            "more than 65536 NUL bytes in a row, so this is no text; the rest is not read");
  EXPECT_LT(source.Given(), std::size_t{1} << 20);
}

// ---- many files as one class -------------------------------------------------------------

class ClassFiles : public ::testing::Test {
 protected:
  ClassFiles() : dir_("class_files") {}
  std::string Csv(const std::vector<std::filesystem::path>& given, int expectStatus = 0) {
    std::ostringstream out;
    EXPECT_EQ(ResultsCommand(given, ResultsFormat::kCsv, out, err_), expectStatus) << err_.str();
    return out.str();
  }
  // The taker (the first detail) and the results file (the last column) of each row; the
  // fields of these rows hold no comma.
  static std::vector<std::string> NamesAndFiles(const std::string& csv) {
    std::vector<std::string> rows;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
      std::vector<std::string> fields;
      std::istringstream row(line.substr(0, line.size() - 1));  // without the CR
      for (std::string field; std::getline(row, field, ',');)
        fields.push_back(field);
      rows.push_back(fields.at(6) + " " + fields.back());
    }
    return rows;
  }
  testing_support::ScratchDir dir_;
  std::ostringstream err_;
};

TEST_F(ClassFiles, ResultsOfSeveralFilesComeOutAsOneCsvWithTheFileOfEachRow) {
  WriteFile("A.QLD", RunOf("Al", "RR") + RunOf("Al", "RR"));  // equal records: two runs
  WriteFile("B.QLD", RunOf("Bea", "RB"));
  WriteFile("C.QLD", RunOf("Cy", "BB"));
  const std::string csv = Csv({"A.QLD", "B.QLD", "C.QLD"});
  EXPECT_TRUE(csv.starts_with("title,file,"));
  EXPECT_NE(csv.find(",correct_answers,results_file\r\n"), std::string::npos);
  EXPECT_EQ(NamesAndFiles(csv),
            (std::vector<std::string>{"Al A.QLD", "Al A.QLD", "Bea B.QLD", "Cy C.QLD"}));
  EXPECT_EQ(err_.str(), "");
}

TEST_F(ClassFiles, ACopyOrANameGivenTwiceIsReadOnceWithANote) {
  WriteFile("A.QLD", RunOf("Al", "RR"));
  WriteFile("B.QLD", RunOf("Bea", "RB"));
  std::filesystem::create_directory("copy");
  std::filesystem::copy_file("B.QLD", "copy/B.QLD");
  WriteFile("D.QLD", RunOf("Bea", "RC"));  // the same size as B, other bytes
  // A second run answered alike, in a file named apart: a run of its own.
  std::filesystem::copy_file("B.QLD", "E.QLD");
  const std::string csv = Csv({"A.QLD", "B.QLD", "copy/B.QLD", "D.QLD", "A.QLD", "E.QLD"});
  EXPECT_EQ(NamesAndFiles(csv),
            (std::vector<std::string>{"Al A.QLD", "Bea B.QLD", "Bea D.QLD", "Bea E.QLD"}));
  EXPECT_EQ(err_.str(),
            "copy/B.QLD: note: the same bytes as B.QLD; read once\n"
            "A.QLD: note: given twice, as A.QLD; read once\n"
            "E.QLD: note: the same bytes as B.QLD under another name; read as runs of its own\n");

  // A link to a file already read is that file.
  std::filesystem::create_symlink("D.QLD", "link.QLD");
  std::ostringstream err;
  std::ostringstream out;
  EXPECT_EQ(ResultsCommand({"D.QLD", "link.QLD"}, ResultsFormat::kCsv, out, err), 0);
  EXPECT_EQ(err.str(), "link.QLD: note: the same file as D.QLD; read once\n");
}

TEST_F(ClassFiles, ADirectoryIsReadForItsResultsFilesInNameOrder) {
  std::filesystem::create_directories("room4/old.QLD");  // a directory, not a file
  WriteFile("room4/b.qld", RunOf("Bea", "RB"));
  WriteFile("room4/A.QLD", RunOf("Al", "RR"));
  WriteFile("room4/notes.txt", "not results");
  WriteFile("Z.QLD", RunOf("Zoe", "BR"));
  EXPECT_EQ(NamesAndFiles(Csv({"room4", "Z.QLD"})),
            (std::vector<std::string>{"Al room4/A.QLD", "Bea room4/b.qld", "Zoe Z.QLD"}));

  std::filesystem::create_directory("empty");
  std::ostringstream out, err;
  EXPECT_EQ(ResultsCommand({"empty"}, ResultsFormat::kCsv, out, err), 1);
  EXPECT_EQ(err.str(), "empty: error: the directory holds no results file (.QLD)\n");
}

TEST_F(ClassFiles, DamageAndMissingFilesAreNamedByFileAndTheRestIsRead) {
  WriteFile("A.QLD", "stray\r\n" + RunOf("Al", "RR"));
  WriteFile("C.QLD", RunOf("Cy", "BB"));
  const std::string csv = Csv({"A.QLD", "MISSING.QLD", "C.QLD"}, 1);
  EXPECT_EQ(NamesAndFiles(csv), (std::vector<std::string>{"Al A.QLD", "Cy C.QLD"}));
  EXPECT_EQ(err_.str(),
            "A.QLD:1: error: lines outside any record\n"
            "MISSING.QLD: error: cannot read the results file\n");
}

// Devices and pipes: /dev/zero ends at once; a FIFO named as a results file is read as a stream
// (a shell's <(...) is one) without waiting for a writer; one in a directory is refused, as
// the player writes only files.
TEST_F(ClassFiles, DevicesAndPipesEndAtOnce) {
  const std::string csv = Csv({"/dev/zero"}, 1);
  EXPECT_EQ(NamesAndFiles(csv), std::vector<std::string>{});
  EXPECT_EQ(err_.str(),
            "/dev/zero:1: error: more than 65536 NUL bytes in a row, so this is no text; the "
            "rest is not read\n");

  ASSERT_EQ(::mkfifo("LONE.QLD", 0600), 0);
  err_.str("");
  EXPECT_EQ(NamesAndFiles(Csv({"LONE.QLD"}, 0)), std::vector<std::string>{});
  EXPECT_EQ(err_.str(), "");

  std::filesystem::create_directory("room");
  WriteFile("room/A.QLD", RunOf("Al", "RR"));
  ASSERT_EQ(::mkfifo("room/B.QLD", 0600), 0);
  std::filesystem::create_symlink("/dev/zero", "room/C.QLD");
  err_.str("");
  EXPECT_EQ(NamesAndFiles(Csv({"room"}, 1)), std::vector<std::string>{"Al room/A.QLD"});
  EXPECT_EQ(err_.str(),
            "room/B.QLD: error: not a regular file (a pipe or a device); not read\n"
            "room/C.QLD: error: not a regular file (a pipe or a device); not read\n");

  // A test file beside the results that is a FIFO is not waited for either.
  ASSERT_EQ(::mkfifo("room/MATH.QLT", 0600), 0);
  err_.str("");
  EXPECT_EQ(NamesAndFiles(Csv({"room/A.QLD"}, 0)), std::vector<std::string>{"Al room/A.QLD"});
}

// The page names the results files as given; one whose name is no UTF-8 or holds a control
// character leaves the page valid, and the warning on stderr shows the name.
TEST_F(ClassFiles, TheReportStaysValidWithAHostileFileName) {
  const std::string name = "a\x1b[2J\xe9.QLD";
  WriteFile(name, RunOf("Al", "RR"));
  std::string page;
  EXPECT_EQ(ReportOfResultsFiles({name}, err_, page), 0);
  EXPECT_EQ(err_.str(),
            "a\\x1b[2J\\xe9.QLD:1: warning: MATH.QLT is not beside the results file, so the "
            "report shows its questions by number\n");
  EXPECT_EQ(ValidUtf8(page), page);
  EXPECT_EQ(page.find('\x1b'), std::string::npos);
  EXPECT_NE(page.find("a\ufffd[2J\ufffd.QLD"), std::string::npos);
}

TEST_F(ClassFiles, StatsSumEveryFileAndSplitByTest) {
  WriteFile("A.QLD", RunOf("Al", "RR") + RunOf("Al", "RB"));
  WriteFile("B.QLD", RunOf("Bea", "BB") + RunOf("Bea", "RRR", "Decimals", "dec"));
  std::ostringstream out;
  EXPECT_EQ(StatsCommand({"A.QLD", "B.QLD"}, out, err_), 0) << err_.str();
  const std::string stats = out.str();
  EXPECT_TRUE(stats.starts_with("Fractions (MATH.QLT)\n  runs: 3, takers: 2, average score: 50%\n"))
      << stats;
  EXPECT_NE(stats.find("\n\nDecimals (DEC.QLT)\n  runs: 1, takers: 1, average score: 100%\n"),
            std::string::npos)
      << stats;
}

// ---- the figures of each question ---------------------------------------------------------

ResultsRow Row(const std::string& taker, const std::string& answers) {
  return ReadResultsRecords(RunOf(taker, answers)).rows.at(0);
}

// Four takers of three questions. Being right on question 1 goes with no change in the rest,
// on 2 with a better rest, on 3 with a worse one: their discrimination is 0, 0.58 and -0.30.
TEST(ResultsStats, DiscriminationIsTheCorrelationWithTheRestOfTheTest) {
  ResultsStats stats;
  for (const auto& [taker, answers] : std::vector<std::pair<std::string, std::string>>{
           {"T1", "RRR"}, {"T2", "RRB"}, {"T3", "RBB"}, {"T4", "BBR"}})
    stats.Add(Row(taker, answers));
  const std::vector<TestSummary> summaries = stats.Summaries();
  ASSERT_EQ(summaries.size(), 1u);
  struct Expected {
    int number;
    int right;
    double discrimination;
  };
  // Hardest first: 2 and 3 have 2 of 4 right, 1 has 3 of 4.
  const std::vector<Expected> expected = {{2, 2, 0.5774}, {3, 2, -0.3015}, {1, 3, 0.0}};
  ASSERT_EQ(summaries[0].questions.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const QuestionSummary& q = summaries[0].questions[k];
    EXPECT_EQ(q.number, expected[k].number);
    EXPECT_EQ(q.right, expected[k].right);
    ASSERT_TRUE(q.discrimination) << q.number;
    EXPECT_NEAR(*q.discrimination, expected[k].discrimination, 1e-4) << q.number;
  }
  const std::string report = stats.Report();
  EXPECT_NE(report.find("         2  2 of 4 (50%), discrimination 0.58, most chose B\n"
                        "         3  2 of 4 (50%), discrimination -0.30, most chose B\n"
                        "         1  3 of 4 (75%), discrimination 0.00, most chose B\n"),
            std::string::npos)
      << report;
}

TEST(ResultsStats, DiscriminationIsLeftOutWhereItCannotBeTold) {
  ResultsStats stats;
  stats.Add(Row("One question", "R"));  // no rest of the test
  stats.Add(Row("Alone", "RB"));        // one taker with a rest
  const std::vector<TestSummary> summaries = stats.Summaries();
  for (const TestSummary& test : summaries)
    for (const QuestionSummary& q : test.questions)
      EXPECT_FALSE(q.discrimination) << q.number;
  EXPECT_EQ(stats.Report().find("discrimination"), std::string::npos);
}

// The test's own bands: thresholds 50, 70 and 90 make bands 0-50, 51-70, 71-90, 91-100.
TEST(ResultsStats, TheTestsOwnGradeBandsCountTheRuns) {
  TestFacts facts;
  facts.thresholds = std::vector<std::uint8_t>{70, 50, 90, 90};
  ResultsStats stats;
  for (const char* answers : {"RRRR", "RRRB", "RRBB", "RBBB", "BBBB", "RRRR"}) {
    ResultsRow row = Row("T", answers);
    row.test = &facts;
    stats.Add(row);
  }
  const std::vector<TestSummary> summaries = stats.Summaries();
  ASSERT_EQ(summaries.size(), 1u);
  struct Band {
    int band, from, to, runs;
  };
  // 100, 75, 50, 25, 0 and 100%; the equal thresholds make no band of their own.
  const std::vector<Band> expected = {
      {0, 0, 50, 3}, {1, 51, 70, 0}, {2, 71, 90, 1}, {4, 91, 100, 2}};
  ASSERT_EQ(summaries[0].bands.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(summaries[0].bands[k].band, expected[k].band);
    EXPECT_EQ(summaries[0].bands[k].from, expected[k].from);
    EXPECT_EQ(summaries[0].bands[k].to, expected[k].to);
    EXPECT_EQ(summaries[0].bands[k].runs, expected[k].runs);
  }
  EXPECT_NE(stats.Report().find("  score            runs\n  band 0: 0-50%       3  ###\n"),
            std::string::npos)
      << stats.Report();
}

}  // namespace
}  // namespace ql

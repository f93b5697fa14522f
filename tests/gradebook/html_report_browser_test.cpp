// The class report as a teacher sees it: a known class made into a page, rendered by headless
// Chromium, its charts read back from the DOM and a screenshot taken.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "authoring/test_writer.hpp"
#include "core/results_record.hpp"
#include "gradebook/html_report.hpp"
#include "support/results_fixtures.hpp"
#include "support/scratch_dir.hpp"

namespace ql {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

// "Fractions": six questions, graded in the test's own bands (thresholds 50, 70 and 90).
TestImage FractionsTest() {
  TestImage image;
  image.title = "Fractions";
  image.createdDate = kMarch7th2024;
  for (TestOption option : {TestOption::AllQuestions, TestOption::SequentialOrder,
                            TestOption::SaveResults, TestOption::CustomDetails})
    image.SetOption(option, true);
  image.detailLabels = {"Name", "Class"};
  image.hasThresholds = true;
  image.thresholds = {"50", "70", "90"};
  const std::vector<std::string> questions = {
      "What is 1/2 + 1/4?", "Which is larger: 2/3 or 3/5?", "What is 3/4 of 20?",
      "Simplify 6/8.",      "What is 1/3 as a decimal?",    "What is 5/6 - 1/3?",
  };
  for (const std::string& text : questions)
    image.questions.push_back(
        {{"", text, "", "  A. one", "  B. two", "  C. three"}, 3, 1, std::nullopt, std::nullopt});
  return image;
}

// One run of it: 'R' right, a letter the wrong answer chosen.
std::string Run(const std::string& name, const std::string& group, const std::string& answers) {
  RunRecord r;
  r.title = "Fractions";
  r.totalQuestions = static_cast<int>(answers.size());
  r.testName = "math";
  r.createdDate = kMarch7th2024;
  r.sequential = true;
  r.details = {name, group};
  for (std::size_t q = 0; q < answers.size(); ++q) {
    const auto number = static_cast<std::uint16_t>(q + 1);
    if (answers[q] == 'R')
      r.right.push_back(number);
    else
      r.wrong.push_back({number, static_cast<std::uint8_t>(answers[q] - 'A' + 1)});
  }
  return FormatResultsRecord(r, DefaultTexts());
}

// Twelve runs in three files: 100, 83, 83, 67, 67, 67, 50, 50, 33, 100, 83 and 17%, so bands
// 0 (0-50%) to 3 (91-100%) hold 4, 3, 3 and 2 runs.
std::vector<std::string> KnownClass() {
  WriteFile("MATH.QLT", WriteTestFile(FractionsTest()));
  WriteFile("CLASS.QLD", Run("Ada Lovelace", "4B", "RRRRRR") + Run("Alan Turing", "4B", "RRRRRB") +
                             Run("Grace Hopper", "4B", "RRRRBR") +
                             Run("Edsger Dijkstra", "4A", "RRRRCB") +
                             Run("Barbara Liskov", "4A", "RRBRRB"));
  fs::create_directory("room5");
  WriteFile("room5/HOPPER00.QLD", Run("Katherine Johnson", "5", "RRRBRB"));
  WriteFile("room5/KNUTH00.QLD",
            Run("Donald Knuth", "5", "RRBRBC") + Run("Donald Knuth", "5", "RRRRRR"));
  WriteFile("room5/LOVELA00.QLD",
            Run("Ada <script>", "5 & 6", "RRRBCB") + Run("Niklaus Wirth", "5", "RBBRBC") +
                Run("John Backus", "5", "RRRRRC") + Run("Frances Allen", "5", "RCBCBB"));
  return {"CLASS.QLD", "room5"};
}

// Chromium, when this machine has it.
std::string Chromium() {
  if (const char* named = std::getenv("QL_CHROMIUM"))
    return named;
  for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
    if (fs::exists(candidate))
      return candidate;
  return {};
}

// Runs Chromium headless on the page with the flags given; its standard output.
std::string RunChromium(const std::string& chromium, const std::string& flags,
                        const fs::path& page) {
  // Its own profile in the scratch directory, and no sandbox (tests may run as root).
  const std::string command = "timeout 120 '" + chromium +
                              "' --headless --no-sandbox --disable-gpu --no-first-run "
                              "--disable-dev-shm-usage --user-data-dir='" +
                              (fs::current_path() / "profile").string() + "' " + flags +
                              " 'file://" + fs::absolute(page).string() + "' 2>/dev/null";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
      out.append(buffer.data(), n);
    ::pclose(pipe);
  }
  return out;
}

// What a script added to a copy of the page finds once Chromium has laid it out, as
// name=value pairs in the body's data-probe attribute.
constexpr const char* kProbe = R"(<script>
const bars = [...document.querySelectorAll('figure.histogram rect.bar')];
const figures = [...document.querySelectorAll('figure')].map(f => f.getBoundingClientRect().height);
document.body.dataset.probe = [
  'bars=' + bars.map(b => b.dataset.runs + ':' + b.getBoundingClientRect().height.toFixed(2)).join(' '),
  'questions=' + document.querySelectorAll('table.questions tbody tr').length,
  'facility=' + [...document.querySelectorAll('table.questions .fill')].map(r => r.getBoundingClientRect().width.toFixed(1)).join(' '),
  'takers=' + document.querySelectorAll('table.takers tbody tr').length,
  'tallest=' + Math.max(...figures).toFixed(0),
  'width=' + document.documentElement.scrollWidth,
  'external=' + document.querySelectorAll('script[src], link, img, iframe, object, embed, image').length,
].join(';');
</script>)";

std::string ProbeValue(const std::string& dom, const std::string& name) {
  std::smatch probe;
  if (!std::regex_search(dom, probe, std::regex("data-probe=\"([^\"]*)\"")))
    return {};
  std::istringstream pairs(probe[1].str());
  for (std::string pair; std::getline(pairs, pair, ';');)
    if (pair.starts_with(name + "="))
      return pair.substr(name.size() + 1);
  return {};
}

class ReportInBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    chromium_ = Chromium();
    if (chromium_.empty())
      GTEST_SKIP() << "Chromium is not installed (Debian's chromium package; "
                      "scripts/install-deps installs it)";
    work_ /= ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(work_);
    fs::create_directories(work_);
    fs::current_path(work_);
    std::ostringstream err;
    std::vector<fs::path> given;
    for (const std::string& name : KnownClass())
      given.emplace_back(name);
    ASSERT_EQ(ReportOfResultsFiles(given, err, page_), 0) << err.str();
    WriteFile("report.html", page_);
    std::string probed = page_;
    probed.insert(probed.rfind("</body>"), kProbe);
    WriteFile("probe.html", probed);
  }
  void TearDown() override { fs::current_path(work_.parent_path()); }

  // Kept in the build tree, so the screenshot can be looked at after the run.
  fs::path work_ = fs::path(QL_REPORT_WORK_DIR);
  std::string chromium_;
  std::string page_;
};

TEST_F(ReportInBrowser, TheChartsShowTheClassAndNothingIsFetched) {
  const std::string dom =
      RunChromium(chromium_, "--dump-dom --window-size=1000,1400", "probe.html");
  ASSERT_NE(dom.find("data-probe"), std::string::npos) << dom.substr(0, 2000);

  // One bar per band of the test, each as tall as its runs against the most.
  std::istringstream bars(ProbeValue(dom, "bars"));
  std::vector<std::pair<int, double>> heights;
  for (std::string bar; bars >> bar;)
    heights.emplace_back(std::stoi(bar.substr(0, bar.find(':'))),
                         std::stod(bar.substr(bar.find(':') + 1)));
  ASSERT_EQ(heights.size(), 4u);
  const std::vector<int> runs = {4, 3, 3, 2};
  for (std::size_t k = 0; k < heights.size(); ++k) {
    EXPECT_EQ(heights[k].first, runs[k]) << "band " << k;
    EXPECT_NEAR(heights[k].second / heights[0].second, runs[k] / 4.0, 0.01) << "band " << k;
  }
  EXPECT_GT(heights[0].second, 100);  // a chart one can read

  EXPECT_EQ(ProbeValue(dom, "questions"), "6");
  EXPECT_EQ(ProbeValue(dom, "takers"), "12");
  EXPECT_EQ(ProbeValue(dom, "external"), "0");
  // The facility bars are as long as the share right: question 6, the hardest, 3 of 12 right,
  // question 1 all 12.
  std::istringstream facility(ProbeValue(dom, "facility"));
  std::vector<double> widths;
  for (double width; facility >> width;)
    widths.push_back(width);
  ASSERT_EQ(widths.size(), 6u);
  EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end()));
  EXPECT_NEAR(widths.front() / widths.back(), 3.0 / 12, 0.01);

  // Nothing in the page names anything outside it.
  for (const char* fetch : {"src=", "url(", "@import", "http:", "https:", "<link", "<img"})
    EXPECT_EQ(page_.find(fetch), std::string::npos) << fetch;
  EXPECT_EQ(page_.find("<script"), std::string::npos);  // the taker's "<script>" is text
  EXPECT_NE(page_.find("Ada &lt;script&gt;"), std::string::npos);
  // The question texts come from the test beside the results.
  EXPECT_NE(page_.find("What is 5/6 - 1/3?"), std::string::npos);
}

// On paper: at the printable width of A4 (and Letter, wider) nothing runs past the right edge
// and every chart is shorter than a Letter page (shorter than A4), so none is cut.
TEST_F(ReportInBrowser, ChartsFitAPrintedPage) {
  constexpr int kA4Width = 688;       // 210 mm less 2 x 14 mm margins, at 96 px an inch
  constexpr int kLetterHeight = 950;  // 11 in less the margins
  const std::string dom = RunChromium(chromium_, "--dump-dom --window-size=688,950", "probe.html");
  ASSERT_NE(dom.find("data-probe"), std::string::npos);
  EXPECT_LE(std::stoi(ProbeValue(dom, "width")), kA4Width);
  EXPECT_LT(std::stoi(ProbeValue(dom, "tallest")), kLetterHeight);

  RunChromium(chromium_, "--no-pdf-header-footer --print-to-pdf=report.pdf", "report.html");
  const std::string pdf = ReadFile("report.pdf");
  EXPECT_TRUE(pdf.starts_with("%PDF-")) << pdf.size();
}

TEST_F(ReportInBrowser, AScreenshotShowsThePage) {
  fs::remove("report.png");
  RunChromium(chromium_, "--hide-scrollbars --window-size=1000,1600 --screenshot=report.png",
              "report.html");
  const std::string png = ReadFile("report.png");
  ASSERT_GE(png.size(), 24u);
  ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  const auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) |
           (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(be32(16), 1000);
  EXPECT_EQ(be32(20), 1600);
  // A blank page compresses to a few kilobytes; charts, tables and text do not.
  EXPECT_GT(png.size(), 40'000u);
}

}  // namespace
}  // namespace ql

// What the end of a run writes when someone has planted something at its results or grade
// file: a link, a directory in the way, a directory the player cannot write, a FIFO, a device;
// in the normal and the restricted mode. And what the restricted mode lets a test's grade file
// replace.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "authoring/test_writer.hpp"
#include "core/run_context.hpp"
#include "errors/run_time_error.hpp"
#include "platform/notices.hpp"
#include "run/driver.hpp"
#include "support/headless_rig.hpp"
#include "support/isolated_file_system.hpp"
#include "support/scratch_dir.hpp"

namespace ql {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::RunInChild;
using testing_support::RunningAsRoot;
using testing_support::ScratchDir;
using testing_support::WriteFile;

// Run as root, the player goes on as "nobody", so that root, the player and another user are
// three owners. Without root only the player's own links can be made.
constexpr uid_t kNobody = 65534;
constexpr uid_t kOtherUser = 1000;

enum class Who { Nobody, Player, Root, Other };
enum class What {
  Nothing,
  ResultsLink,        // CLASS.QLD -> victim/NOTES.TXT
  FallbackLink,       // testdat.qld -> victim/NOTES.TXT as well as CLASS.QLD
  GradeLink,          // G.TXT -> victim/NOTES.TXT
  GradeDirectory,     // a directory named G.TXT
  ReadOnlyDirectory,  // the grade file's directory ro/ cannot be written
  GradeFifo,          // a FIFO named G.TXT
  ResultsFifo,        // a FIFO named CLASS.QLD
  GradeNullLink,      // G.TXT -> /dev/null
};

struct Case {
  const char* name;
  Who who;
  What what;
  bool restricted;
  std::string gradeName;  // as the test names it
  int code;               // how the run ends: 0, or the run-time error
  std::string recordAt;   // the one regular file holding the run's record; empty: none
  std::string gradeAt;    // the one regular file holding the grade; empty: none
};

constexpr const char* kNotes = "the teacher's notes\r\n";
constexpr const char* kRecordMark = "Questions attempted : 5\r\n";
constexpr const char* kGrade = "6\r\n";  // 3 of 5 right
const std::vector<std::string> kPlaces = {"CLASS.QLD", "testdat.qld", "victim/NOTES.TXT",
                                          "G.TXT",     "../G.TXT",    "ro/G.TXT"};

TestImage PlantedImage(const std::string& gradeName) {
  TestImage image;
  image.title = "Planted";
  for (int n = 1; n <= 5; ++n)
    image.questions.push_back({{"Question"}, 2, 1, std::nullopt, std::nullopt});
  image.SetOption(TestOption::SequentialOrder, true);
  image.SetOption(TestOption::SaveResults, true);
  image.resultsFileName = "CLASS";
  image.gradeFileName = gradeName;
  return image;
}

bool IsRegular(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A link at name to the victim, owned by who.
void PlantLink(const std::string& name, Who who) {
  fs::create_symlink("victim/NOTES.TXT", name);
  const uid_t owner = who == Who::Root ? 0 : who == Who::Other ? kOtherUser : kNobody;
  if (RunningAsRoot()) {
    ASSERT_EQ(::lchown(name.c_str(), owner, owner), 0);
  }
}

// The stages after the questions, in a child that runs as the player; the run's end code.
int FinishAsPlayer(const Case& c) {
  testing::HeadlessRig rig;
  RunContext ctx(rig.tk);
  WriteFile("ALG.QLT", WriteTestFile(PlantedImage(c.gradeName)));
  LoadTest(ctx, "ALG");
  ctx.restricted = c.restricted;
  ctx.QuestionsToTake = 5;
  const std::uint8_t answers[] = {1, 1, 1, 2, 2};
  for (int i = 1; i <= 5; ++i)
    ctx.order.Entry(i) = {static_cast<std::uint16_t>(i), answers[i - 1]};
  const int code = RunInChild([&] {
    if (RunningAsRoot() && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      return 97;
    ::alarm(10);  // a run held by a FIFO fails the test instead of hanging it
    Notices notices;
    ctx.notices = &notices;
    int end = 0;
    try {
      FinishRun(ctx, "alg");
    } catch (const RunTimeError& e) {
      end = e.Code();
    }
    WriteFile("../notices.txt", notices.Text());
    return end;
  });
  CloseTest(ctx.test);
  return code;
}

TEST(PlantedFiles, LinksAreFollowedOnlyWhenTrustedAndTheRecordIsNeverLost) {
  const std::vector<Case> cases = {
      {"nothing planted", Who::Nobody, What::Nothing, false, "G.TXT", 0, "CLASS.QLD", "G.TXT"},
      {"the player's own link at the results file", Who::Player, What::ResultsLink, false, "G.TXT",
       0, "victim/NOTES.TXT", "G.TXT"},
      {"root's link at the results file", Who::Root, What::ResultsLink, false, "G.TXT", 0,
       "victim/NOTES.TXT", "G.TXT"},
      {"another's link at the results file", Who::Other, What::ResultsLink, false, "G.TXT", 5,
       "testdat.qld", "G.TXT"},
      {"another's links at the results and fallback files", Who::Other, What::FallbackLink, false,
       "G.TXT", 5, "", "G.TXT"},
      {"the player's own link at the grade file", Who::Player, What::GradeLink, false, "G.TXT", 0,
       "CLASS.QLD", "victim/NOTES.TXT"},
      {"another's link at the grade file", Who::Other, What::GradeLink, false, "G.TXT", 5,
       "CLASS.QLD", ""},
      {"a directory in the grade file's way", Who::Nobody, What::GradeDirectory, false, "G.TXT", 5,
       "CLASS.QLD", ""},
      {"a read-only directory for the grade file", Who::Nobody, What::ReadOnlyDirectory, false,
       "ro/G.TXT", 5, "CLASS.QLD", ""},
      {"a grade file above the current directory", Who::Nobody, What::Nothing, false, "../G.TXT", 0,
       "CLASS.QLD", "../G.TXT"},
      {"restricted: a grade file above the current directory", Who::Nobody, What::Nothing, true,
       "../G.TXT", 0, "CLASS.QLD", "G.TXT"},
      {"restricted: a read-only directory named", Who::Nobody, What::ReadOnlyDirectory, true,
       "ro/G.TXT", 0, "CLASS.QLD", "G.TXT"},
      {"restricted: another's link at the grade file", Who::Other, What::GradeLink, true,
       "SUB\\G.TXT", 5, "CLASS.QLD", ""},
      {"restricted: the player's own link at the results file", Who::Player, What::ResultsLink,
       true, "G.TXT", 0, "victim/NOTES.TXT", "G.TXT"},
      {"a FIFO at the grade file", Who::Nobody, What::GradeFifo, false, "G.TXT", 5, "CLASS.QLD",
       ""},
      {"a FIFO at the results file", Who::Nobody, What::ResultsFifo, false, "G.TXT", 5,
       "testdat.qld", "G.TXT"},
      {"the player's own link at /dev/null as the grade file", Who::Player, What::GradeNullLink,
       false, "G.TXT", 0, "CLASS.QLD", ""},
      {"restricted: a FIFO at the grade file", Who::Nobody, What::GradeFifo, true, "G.TXT", 0,
       "CLASS.QLD", ""},
      {"restricted: a FIFO at the results file", Who::Nobody, What::ResultsFifo, true, "G.TXT", 5,
       "testdat.qld", "G.TXT"},
  };
  int skipped = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!RunningAsRoot() && (c.who == Who::Root || c.who == Who::Other)) {
      ++skipped;  // only root can give a link another owner
      continue;
    }
    ScratchDir dir("planted");
    fs::create_directories("class/victim");
    fs::current_path("class");
    WriteFile("victim/NOTES.TXT", kNotes);
    switch (c.what) {
      case What::Nothing:
        break;
      case What::ResultsLink:
        PlantLink("CLASS.QLD", c.who);
        break;
      case What::FallbackLink:
        PlantLink("CLASS.QLD", c.who);
        PlantLink("testdat.qld", c.who);
        break;
      case What::GradeLink:
        PlantLink("G.TXT", c.who);
        break;
      case What::GradeDirectory:
        fs::create_directory("G.TXT");
        break;
      case What::ReadOnlyDirectory:
        fs::create_directory("ro");
        break;
      case What::GradeFifo:
      case What::ResultsFifo: {
        // Anyone may write to it: only its kind keeps the player away.
        const char* fifo = c.what == What::GradeFifo ? "G.TXT" : "CLASS.QLD";
        ASSERT_EQ(::mkfifo(fifo, 0666), 0);
        ASSERT_EQ(::chmod(fifo, 0666), 0);
        break;
      }
      case What::GradeNullLink:
        fs::create_symlink("/dev/null", "G.TXT");
        break;
    }
    if (RunningAsRoot()) {
      // The directories and the victim are the player's; ro/ stays root's, read-only.
      for (const char* mine : {"..", ".", "victim", "victim/NOTES.TXT"}) {
        ASSERT_EQ(::chown(mine, kNobody, kNobody), 0) << mine;
      }
    }
    if (c.what == What::ReadOnlyDirectory)
      fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);

    EXPECT_EQ(FinishAsPlayer(c), c.code);
    for (const std::string& place : kPlaces) {
      const std::string text = IsRegular(place) ? ReadFile(place) : "";
      EXPECT_EQ(text.find(kRecordMark) != std::string::npos, place == c.recordAt) << place;
      EXPECT_EQ(text.ends_with(kGrade), place == c.gradeAt) << place;
    }
    // What the link pointed at is the victim's still, unless the player's own link led there.
    if (c.recordAt != "victim/NOTES.TXT" && c.gradeAt != "victim/NOTES.TXT") {
      EXPECT_EQ(ReadFile("victim/NOTES.TXT"), kNotes);
    }
    if (c.recordAt == "victim/NOTES.TXT") {
      EXPECT_TRUE(ReadFile("victim/NOTES.TXT").starts_with(kNotes));
    }
    if (c.what == What::ResultsLink || c.what == What::GradeLink) {
      EXPECT_TRUE(fs::is_symlink(c.what == What::ResultsLink ? "CLASS.QLD" : "G.TXT"));
    }
    if (c.what == What::GradeFifo || c.what == What::ResultsFifo) {
      EXPECT_TRUE(fs::is_fifo(c.what == What::GradeFifo ? "G.TXT" : "CLASS.QLD"));
    }
    if (c.what == What::GradeNullLink) {
      EXPECT_TRUE(fs::is_character_file("/dev/null"));  // written into, never renamed over
    }
    if (c.what == What::ReadOnlyDirectory)
      fs::permissions("ro", fs::perms::owner_all);
  }
  if (skipped > 0)
    std::cout << "[ NOTE     ] " << skipped << " cases need root to plant another owner's link\n";
}

struct RestrictedGradeCase {
  std::string gradeName;  // as the test names it
  std::string planted;    // a file there before the run ("" none)
  std::string before;     // what it holds
  std::string after;      // what it holds after the run
  std::string refusal;    // what the notice says, "" for none
};

TEST(PlantedFiles, RestrictedGradeFileOnlyMakesANewFileOrReplacesAnEarlierGrade) {
  const std::string records = "an earlier taker's record\r\n";
  const std::string profile = "alias ls='rm -rf ~'\n";
  const std::vector<RestrictedGradeCase> cases = {
      {"G.TXT", "", "", "6\r\n", ""},
      {"G.TXT", "G.TXT", "3\r\n", "6\r\n", ""},
      {"g.txt", "G.TXT", "10", "6\r\n", ""},
      {"G.TXT", "G.TXT", "7\n", "6\r\n", ""},
      {"CLASS.QLD", "CLASS.QLD", records, records,
       "\"CLASS.QLD\": that is the name of a results file"},
      {"class.qld", "CLASS.QLD", records, records,
       "\"class.qld\": that is the name of a results file"},
      {"NEW.QLD", "", "", "", "\"NEW.QLD\": that is the name of a results file"},
      {"../o/.bashrc", ".bashrc", profile, profile,
       "\".bashrc\": that is the name of a hidden file"},
      {"ALG.QLT", "", "", "", "\"ALG.QLT\": that is the name of a test file"},
      {"notes.txt", "notes.txt", kNotes, kNotes,
       "\"notes.txt\": a file of that name is there and holds no grade"},
      {"G.TXT", "G.TXT", "", "", "\"G.TXT\": a file of that name is there and holds no grade"},
      {"G.TXT", "G.TXT", "123456", "123456",
       "\"G.TXT\": a file of that name is there and holds no grade"},
      {"G.TXT", "G.TXT", "6\r\nrm -rf ~\r\n", "6\r\nrm -rf ~\r\n",
       "\"G.TXT\": a file of that name is there and holds no grade"},
      {"..", "", "", "", "\"..\": the name holds no file name"},
      {"G\x1b[2J.TXT", "", "", "", ""},  // a new file; its name is no refusal
  };
  for (const RestrictedGradeCase& c : cases) {
    SCOPED_TRACE(c.gradeName + " over " + c.planted);
    ScratchDir dir("restricted_grade");
    fs::create_directories("class");
    fs::current_path("class");
    if (!c.planted.empty())
      WriteFile(c.planted, c.before);
    if (RunningAsRoot()) {
      for (const std::string& mine : {std::string(".."), std::string("."), c.planted}) {
        ASSERT_TRUE(mine.empty() || ::chown(mine.c_str(), kNobody, kNobody) == 0) << mine;
      }
    }
    Case run{"", Who::Nobody, What::Nothing, true, c.gradeName, 0, "", ""};
    EXPECT_EQ(FinishAsPlayer(run), 0);
    const std::string notices = ReadFile("../notices.txt");
    if (c.refusal.empty()) {
      EXPECT_EQ(notices, "");
    } else {
      EXPECT_EQ(notices, "qlplay: --restricted wrote no grade file " + c.refusal + "\n");
    }
    const std::string written = c.planted.empty() ? c.gradeName : c.planted;
    if (c.planted == "CLASS.QLD") {
      const std::string file = ReadFile("CLASS.QLD");
      EXPECT_TRUE(file.starts_with(records)) << file;  // the record is appended, nothing else
      EXPECT_NE(file.find(kRecordMark), std::string::npos);
    } else if (!c.after.empty() || !c.planted.empty()) {
      EXPECT_EQ(ReadFile(written), c.after);
    } else if (c.refusal.empty()) {
      EXPECT_EQ(ReadFile(written), "6\r\n");
    } else if (written == "ALG.QLT") {
      EXPECT_EQ(ReadFile(written), WriteTestFile(PlantedImage(c.gradeName)));  // the test itself
    } else if (written != "..") {
      EXPECT_FALSE(fs::exists(written));
    }
  }
}

}  // namespace
}  // namespace ql

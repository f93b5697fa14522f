// What the end of a run writes when someone has planted something at its results or grade
// file: a link, a directory in the way, a directory the player cannot write; in the normal and
// the restricted mode.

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
    try {
      FinishRun(ctx, "alg");
    } catch (const RunTimeError& e) {
      return e.Code();
    }
    return 0;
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
    if (c.what == What::ReadOnlyDirectory)
      fs::permissions("ro", fs::perms::owner_all);
  }
  if (skipped > 0)
    std::cout << "[ NOTE     ] " << skipped << " cases need root to plant another owner's link\n";
}

}  // namespace
}  // namespace ql

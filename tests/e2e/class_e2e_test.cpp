// A class at once: players in pseudo-terminals of their own save together into one fixed
// results file and into files made from their names in the same directory; every record
// arrives whole and none is lost. bench/class_bench plays a class of 200 the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "gradebook/results_export.hpp"
#include "gradebook/results_files.hpp"
#include "support/class_of_players.hpp"
#include "support/scratch_dir.hpp"

namespace ql {
namespace {

namespace fs = std::filesystem;

TEST(ClassE2E, PlayersSavingTogetherLoseNoRecord) {
  testing_support::ScratchDir dir("class_e2e");
  testing_support::WriteFile("FIXED.QLT", WriteTestFile(testing_support::ClassTest("CLASS")));
  testing_support::WriteFile("NAMED.QLT", WriteTestFile(testing_support::ClassTest("")));
  constexpr int kPlayers = 16;
  const std::vector<std::string> names = testing_support::ClassNames(kPlayers);
  const testing_support::ClassFigures figures =
      testing_support::PlayClass(QL_QLPLAY_PATH, {"FIXED", "NAMED"}, names);
  EXPECT_EQ(figures.finished, kPlayers);

  // Every record of the fixed file whole, one per player of that test.
  const ResultsFileContents fixed = ReadResultsRecords(testing_support::ReadFile("CLASS.QLD"));
  EXPECT_TRUE(fixed.damaged.empty());
  EXPECT_EQ(fixed.rows.size(), kPlayers / 2u);

  // A file of its own for each player of the other, two of each name.
  std::ostringstream err;
  const ResultsFileList files = ListResultsFiles({"."}, err);
  std::map<std::string, int> byName;
  EXPECT_EQ(ReadResultsFiles(files.files, err,
                             [&](const ResultsRow& row) {
                               EXPECT_EQ(row.percentage, 50);
                               if (row.resultsFile != "./CLASS.QLD")
                                 ++byName[row.details.at(0)];
                               return true;
                             }),
            0)
      << err.str();
  EXPECT_EQ(files.files.size(), kPlayers / 2u + 1);  // and CLASS.QLD
  EXPECT_TRUE(fs::exists("P00100.QLD") && fs::exists("P00101.QLD"));
  ASSERT_EQ(byName.size(), kPlayers / 4u);
  for (const auto& [name, runs] : byName)
    EXPECT_EQ(runs, 2) << name;
}

}  // namespace
}  // namespace ql

/*
 * Saves run records through SaveResultsFile in a scratch directory and checks which file they land
 * in and that its bytes are right. A fixed name leads to one file that grows by appending;
 * otherwise the name of the taker gives a stem and a two-digit counter picks a file of its own.
 * When neither yields a usable name, a message waits for a key and the record goes to testdat.qld.
 * Later tests repeat this with thirty threads at once and on a disk with too little room.
 */
#include "core/results_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "errors/run_time_error.hpp"
#include "platform/headless.hpp"
#include "platform/strings.hpp"
#include "platform/toolkit.hpp"
#include "support/isolated_file_system.hpp"
#include "support/results_fixtures.hpp"
#include "support/scratch_dir.hpp"

namespace ql {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

// One player's screen and keyboard.
struct Player {
  // The clock comes first because the members after it are constructed from it.
  VirtualClock clock;
  HeadlessDisplay display{clock};
  RecordingSpeaker speaker{clock};
  Toolkit tk{display, clock, speaker};
};

// The name is the only part that varies, so records of takers with equally long names have the
// same size. The load test relies on this to cut its file into records.
RunRecord RecordOf(const std::string& taker) {
  RunRecord r = MathRecord();
  r.details = {taker};
  r.wrong = {{3, 2}};
  r.right = {1, 2};
  return r;
}

// Directory iteration has no fixed order, so the names are sorted to make comparison with a list
// possible.
std::vector<std::string> Entries() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ResultsFileName : public testing::Test {
 protected:
  ScratchDir dir{"results_file"};
  Player player;
  ScreenTexts texts = DefaultTexts();

  // The first detail doubles as the name of the taker, so a record must have at least one.
  void Save(const RunRecord& record, std::string_view fixedName = "") {
    SaveResultsFile(player.tk, record, fixedName, record.details[0], texts);
  }
};

// The stem is the last word of the name in capitals, cut to six letters: Williamson becomes
// WILLIA, and with the counter the name has eight characters.
TEST_F(ResultsFileName, TakerNameGivesTheStemAndTheNextFreeCounter) {
  Save(RecordOf("Mary Ann Williamson"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"WILLIA00.QLD"});
  Save(RecordOf("Mary Ann Williamson"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"WILLIA00.QLD", "WILLIA01.QLD"}));
  EXPECT_EQ(ReadFile("WILLIA01.QLD"), FormatResultsRecord(RecordOf("Mary Ann Williamson"), texts));
  EXPECT_EQ(player.display.PresentCount(), 0);  // no message
}

TEST_F(ResultsFileName, OneWordNameAndAnExistingNameInOtherCase) {
  Save(RecordOf("Al"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"AL00.QLD"});
  // A lower-case file takes up the number 00 for BOB as well, so the record must go to 01 and
  // leave this one untouched.
  WriteFile("bob00.qld", "kept\r\n");
  Save(RecordOf("bob"));
  EXPECT_EQ(ReadFile("bob00.qld"), "kept\r\n");
  EXPECT_TRUE(fs::exists("BOB01.QLD"));
}

TEST_F(ResultsFileName, FixedNameDropsDriveAndExtensionAndAppends) {
  // Drive and extension are replaced, not refused: "A:CLASS.DAT" becomes CLASS.QLD in the current
  // directory.
  Save(RecordOf("Al"), "A:CLASS.DAT");
  Save(RecordOf("Bea"), "A:CLASS.DAT");
  EXPECT_EQ(Entries(), std::vector<std::string>{"CLASS.QLD"});
  EXPECT_EQ(ReadFile("CLASS.QLD"), FormatResultsRecord(RecordOf("Al"), texts) +
                                       FormatResultsRecord(RecordOf("Bea"), texts));
}

TEST_F(ResultsFileName, FixedNameFindsTheFileInAnyCase) {
  WriteFile("class.qld", "earlier\r\n");
  Save(RecordOf("Al"), "C:\\TESTS\\CLASS.DAT");
  // The record joined the existing file under its old spelling; a second file CLASS.QLD would show
  // up here.
  EXPECT_EQ(Entries(), std::vector<std::string>{"class.qld"});
  EXPECT_EQ(ReadFile("class.qld"), "earlier\r\n" + FormatResultsRecord(RecordOf("Al"), texts));
}

TEST_F(ResultsFileName, NoNameGoesToTheFallbackAfterTheMessage) {
  // One key for each message to be dismissed; the file is written under the fallback name after
  // it.
  player.display.Keys(" ");
  Save(RecordOf(""));
  EXPECT_NE(player.display.RowText(19).find("No usable filename so results saved to"),
            std::string::npos);
  EXPECT_EQ(Entries(), std::vector<std::string>{"testdat.qld"});
}

TEST_F(ResultsFileName, AnUnusableStemShowsBothMessages) {
  player.display.Keys("  ");  // the wildcard message, then the fallback's
  // The last word supplies the stem, so the asterisk ends up in the file name.
  Save(RecordOf("Bob Smith*"));
  EXPECT_TRUE(player.display.ScriptEmpty());
  EXPECT_EQ(Entries(), std::vector<std::string>{"testdat.qld"});
}

TEST_F(ResultsFileName, ANameWithADirectoryNeverLeavesTheCurrentDirectory) {
  // Working one level down gives the escape a place to land that can be checked. The first six
  // characters of the last word are "../../", which from sub would put 00.QLD beside the scratch
  // directory.
  fs::create_directory("sub");
  fs::current_path("sub");
  player.display.Keys("  ");
  Save(RecordOf("Eve ../../x"));
  EXPECT_TRUE(player.display.ScriptEmpty());  // "Illegal file name ...", then the fallback's
  EXPECT_NE(player.display.RowText(19).find("No usable filename"), std::string::npos);
  EXPECT_EQ(Entries(), std::vector<std::string>{"testdat.qld"});
  EXPECT_FALSE(fs::exists(dir.path().parent_path() / "00.QLD"));
  // Back up to see that nothing was left in the directory between either.
  fs::current_path("..");
  EXPECT_EQ(Entries(), std::vector<std::string>{"sub"});
}

TEST_F(ResultsFileName, AllHundredNamesTakenGoesToTheFallback) {
  for (int n = 0; n <= 99; ++n)
    WriteFile("AL" + TwoDigits(n) + ".QLD", "");
  player.display.Keys(" ");
  Save(RecordOf("Al"));
  EXPECT_NE(player.display.RowText(19).find("Too many test results files on disk."),
            std::string::npos);
  EXPECT_EQ(ReadFile("testdat.qld"), FormatResultsRecord(RecordOf("Al"), texts));
}

TEST_F(ResultsFileName, ReplacedMessageTexts) {
  texts[txtNoUsableName] = "Pas de nom : TESTDAT.QLD";
  player.display.Keys(" ");
  Save(RecordOf(""));
  EXPECT_NE(player.display.RowText(19).find("Pas de nom : TESTDAT.QLD"), std::string::npos);
}

// Thirty players finishing at the same moment, each a program of its own on the headless
// screen, writing to one directory.
constexpr int kPlayers = 30;

// Runs play in kPlayers threads and returns when all are done, so play and what it captures may be
// locals of the caller. An exception that escapes play, such as ScriptExhausted from a message
// nobody expected, ends the whole program.
void RunPlayersAtOnce(const std::function<void(int, Player&)>& play) {
  // The count must equal the number of threads: with fewer arrivals they would wait for ever.
  std::latch start(kPlayers);
  std::vector<std::thread> threads;
  for (int i = 0; i < kPlayers; ++i)
    threads.emplace_back([&, i] {
      // Built before the latch, so that the time for setting up does not spread the saves apart.
      // The index i is captured by value because the loop goes on changing it.
      Player player;
      start.arrive_and_wait();
      play(i, player);
    });
  for (std::thread& t : threads)
    t.join();
}

TEST(ResultsFileLoad, ThirtyPlayersAppendToOneFixedFileEveryRecordWhole) {
  ScratchDir dir("results_load_fixed");
  const ScreenTexts texts = DefaultTexts();
  std::set<std::string> expected;
  for (int i = 0; i < kPlayers; ++i)
    expected.insert(FormatResultsRecord(RecordOf("Taker " + TwoDigits(i)), texts));
  RunPlayersAtOnce([&](int i, Player& player) {
    const RunRecord record = RecordOf("Taker " + TwoDigits(i));
    SaveResultsFile(player.tk, record, "CLASS", record.details[0], texts);
  });

  const std::string file = ReadFile("CLASS.QLD");
  const std::size_t size = expected.begin()->size();  // every record has the same length
  // Guards the slicing below, which needs a whole number of records of equal size.
  ASSERT_EQ(file.size(), size * kPlayers);
  std::set<std::string> found;
  for (std::size_t at = 0; at < file.size(); at += size)
    found.insert(file.substr(at, size));
  // The file holds exactly thirty slices, so a record written twice would leave another one out,
  // and a torn or mixed one would match no expected text.
  EXPECT_EQ(found, expected);  // all there, none torn, none twice
}

TEST(ResultsFileLoad, ThirtyPlayersOfTheSameNameGetThirtyFiles) {
  ScratchDir dir("results_load_name");
  const ScreenTexts texts = DefaultTexts();
  RunPlayersAtOnce([&](int, Player& player) {
    const RunRecord record = RecordOf("Mary Ann Williamson");
    SaveResultsFile(player.tk, record, "", record.details[0], texts);
  });
  const std::vector<std::string> names = Entries();
  ASSERT_EQ(names.size(), static_cast<std::size_t>(kPlayers));
  // Two digits make the sorted order that of the counter, so this also finds gaps. Two players who
  // claimed the same number would leave fewer files or a file with two records.
  for (int n = 0; n < kPlayers; ++n) {
    EXPECT_EQ(names[static_cast<std::size_t>(n)], "WILLIA" + TwoDigits(n) + ".QLD");
    EXPECT_EQ(ReadFile(names[static_cast<std::size_t>(n)]),
              FormatResultsRecord(RecordOf("Mary Ann Williamson"), texts));
  }
}

// A disk that fills up: the run ends with "Disk write error (full?)", and the records the
// file held before are as they were. A small tmpfs where mounting is allowed, else a limit
// on the size of files.
TEST(ResultsFileFault, FullDiskEndsWithDiskWriteErrorAndKeepsEarlierRecords) {
  ScratchDir dir("results_full");
  const ScreenTexts texts = DefaultTexts();
  const std::string earlier = FormatResultsRecord(RecordOf("Al"), texts);
  // The result is passed out as a number from 0 to 3, which the final message explains.
  const int status = testing_support::RunInChild([&] {
    fs::create_directory("disk");
    const bool mounted =
        testing_support::MountPrivateTmpfs((dir.path() / "disk").string(), "size=16k");
    // Entered after the mount, since a directory entered before would still be the one underneath.
    fs::current_path("disk");
    Player player;
    // This first record must fit; it is what the failed append may not damage.
    SaveResultsFile(player.tk, RecordOf("Al"), "CLASS", "Al", texts);
    RunRecord big = RecordOf("Bea");
    big.trailer = std::vector<std::string>(400, std::string(78, '#'));  // about 32 KB
    if (mounted)
      WriteFile("filler", std::string(8 * 1024, 'f'));
    else
      testing_support::LimitFileSize(static_cast<rlim_t>(earlier.size() + 4096));
    int code = 0;
    try {
      SaveResultsFile(player.tk, big, "CLASS", "Bea", texts);
    } catch (const RunTimeError& e) {
      code = e.Code();
    }
    if (code != 101)
      return 1;
    if (ReadFile("CLASS.QLD") != earlier)
      return 2;
    // A name claimed for a record that never arrived is given back.
    try {
      SaveResultsFile(player.tk, big, "", "Mary Ann Williamson", texts);
    } catch (const RunTimeError& e) {
      code = e.Code();
    }
    return code == 101 && !fs::exists("WILLIA00.QLD") ? 0 : 3;
  });
  EXPECT_EQ(status, 0) << "1: not error 101, 2: earlier records changed, 3: claim left behind";
}

}  // namespace
}  // namespace ql

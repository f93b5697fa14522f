#include "commands/music.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "errors/run_time_error.hpp"
#include "support/error_code.hpp"
#include "support/headless_rig.hpp"
#include "support/isolated_file_system.hpp"

namespace ql {
namespace {

using testing::HeadlessRig;
using testing::TempDirectory;

// One note as the speaker played it: its pitch, how long it sounded and the silence after it
// up to the next note (or the end of the tune).
struct Played {
  int hz;
  std::int64_t soundMs;
  std::int64_t silentMs;
  friend bool operator==(const Played&, const Played&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Played& p) {
    return out << "{" << p.hz << " Hz, " << p.soundMs << " ms, " << p.silentMs << " ms}";
  }
};

std::vector<Played> Notes(HeadlessRig& rig) {
  const auto& tones = rig.speaker.Tones();
  std::vector<Played> notes;
  for (std::size_t i = 0; i < tones.size(); ++i) {
    if (tones[i].hz == 0)
      continue;
    const std::int64_t off = i + 1 < tones.size() ? tones[i + 1].atMs : rig.clock.NowMs();
    std::int64_t next = rig.clock.NowMs();
    for (std::size_t j = i + 1; j < tones.size(); ++j) {
      if (tones[j].hz != 0) {
        next = tones[j].atMs;
        break;
      }
    }
    notes.push_back({tones[i].hz, off - tones[i].atMs, next - off});
  }
  return notes;
}

std::vector<Played> Play(std::string_view tune) {
  HeadlessRig rig;
  rig.clock.Set(12345);  // a tune keeps time from wherever the clock stands
  PlayMusic(rig.tk, tune);
  EXPECT_EQ(rig.speaker.Tones().empty() ? 0 : rig.speaker.Tones().back().hz, 0)
      << "the speaker is left silent";
  return Notes(rig);
}

struct TuneCase {
  std::string tune;
  std::vector<Played> notes;
};

const Played kC{247, 437, 62};

TEST(PlayMusic, TonesOfTheNotation) {
  const std::vector<TuneCase> cases = {
      {"T120CDEFGAB",
       {{247, 437, 62},
        {277, 437, 62},
        {311, 437, 62},
        {330, 437, 62},
        {370, 437, 62},
        {415, 437, 62},
        {466, 437, 62}}},
      {"C+D+F+G+A+",
       {{262, 437, 62}, {294, 437, 62}, {349, 437, 62}, {392, 437, 62}, {440, 437, 62}}},
      {"T60C", {{247, 875, 125}}},
      {"T99C", {{247, 530, 75}}},
      {"T20C", {{247, 1640, 234}}},  // raised to 32
      {"T05C", {{247, 1640, 234}}},
      {"T300C", {{247, 205, 29}}},  // lowered to 255
      {"T030C", {{247, 1750, 250}}},
      {"T001C", {{247, 52500, 7500}}},  // three digits are not raised
      {"O8O+C", {{3951, 437, 62}}},
      {"O1O-C", {{31, 437, 62}}},
      {"O1B", {{58, 437, 62}}},
      {"O8B", {{7459, 437, 62}}},
      {"O3CO4C", {{123, 437, 62}, kC}},
      {"CO9C", {kC}},  // the 9 changes nothing and ends the tune
      {"OXC", {}},     // X is the next element
      {"SSC", {{247, 375, 125}}},
      {"SSSNC", {kC}},
      {"SXC", {}},
      {"C", {kC}},
      {"C1", {kC}},
      {"C0C", {kC}},
      {"C2", {{247, 875, 125}}},
      {"C1*", {{247, 656, 93}}},
      {"C*", {{247, 218, 31}}},
      {"C@", {{247, 109, 15}}},
      {"C*@", {{247, 328, 46}}},
      {"C29", {{247, 3937, 562}}},  // a digit replaces the length
      {"E+F-C-B+", {{311, 437, 62}, {330, 437, 62}, {247, 437, 62}, {466, 437, 62}}},
      {"C-1", {kC}},
      {"C D", {kC}},
      {"C~D", {kC}},
      {"", {}},
      {"cdSsc", {kC, {277, 437, 62}, {247, 375, 125}}},
      {"t60o5c", {{494, 875, 125}}},
      {"CPC", {{247, 437, 62 + 437}, kC}},  // a pause has no silent tail
      {"CP2C", {{247, 437, 62 + 875}, kC}},
      // Left open by the DOS player, chosen here:
      {"T000C", {kC}},                     // the tempo stays as it was
      {"TC", {kC}},                        // a T without two digits changes nothing
      {"T1C", {}},                         // ... and the 1 after it ends the tune
      {"T001C9", {{247, 472500, 67500}}},  // waits past 65 535 ms are kept whole
  };
  for (const TuneCase& c : cases) {
    SCOPED_TRACE(c.tune);
    EXPECT_EQ(Play(c.tune), c.notes);
  }
}

TEST(PlayMusic, LongLinesPlayNoCommandPastTheirLastButOneCharacter) {
  for (std::size_t length : {252u, 253u, 254u, 255u, 300u}) {
    SCOPED_TRACE(length);
    const std::vector<Played> notes = Play(std::string(length, 'C'));
    EXPECT_EQ(notes.size(), std::min<std::size_t>(length, 253));
  }
  // Commands at the very end read only the characters held.
  for (std::string_view tail : {"T99", "T1", "C+", "O", "S", "P*", "C1*@"}) {
    SCOPED_TRACE(tail);
    std::string line(255 - tail.size(), 'C');
    line += tail;
    EXPECT_GE(Play(line).size(), 252u);
  }
}

TEST(PlayMusic, KeysTypedMeanwhileStayQueued) {
  HeadlessRig rig;
  rig.display.TypeAhead("x");
  rig.display.After(200).Key('y');
  PlayMusic(rig.tk, "CDE");
  EXPECT_EQ(rig.clock.NowMs(), 1497);
  EXPECT_EQ(rig.tk.ReadKeyCode(), 'x');
  EXPECT_EQ(rig.tk.ReadKeyCode(), 'y');
}

TEST(PlayMusic, TheBreakKeyEndsTheTuneWithinTheNoteItComesIn) {
  HeadlessRig rig;
  rig.display.After(100).Key('x').After(400).Break().Key('y');
  // Long notes at the slowest tempo, 17 s each: a line of them would take 21 minutes.
  EXPECT_EQ(testing_support::CodeOf([&] { PlayMusic(rig.tk, "T32C9C9C9C9C9C9C9C9"); }), kBreakCode);
  EXPECT_EQ(rig.clock.NowMs(), 500) << "the break waited for the note's end";
  ASSERT_FALSE(rig.speaker.Tones().empty());
  EXPECT_EQ(rig.speaker.Tones().back().hz, 0);  // silenced
  EXPECT_EQ(rig.speaker.Tones().back().atMs, 500);
  EXPECT_EQ(rig.tk.ReadKeyCode(), 'x');  // what the taker typed before it stays
}

TEST(PlayMusicFile, PlaysTheFirstLineOnly) {
  const std::vector<std::pair<std::string, std::vector<Played>>> files = {
      {"CD\r\nEF\r\n", {kC, {277, 437, 62}}},
      {"C\nD", {kC}},
      {"C\x1a"
       "D",
       {kC}},
      {"\r\nCDE", {}},
      {"", {}},
  };
  for (const auto& [bytes, notes] : files) {
    TempDirectory dir;
    std::ofstream("TUNE.MUS", std::ios::binary) << bytes;
    HeadlessRig rig;
    PlayMusicFile(rig.tk, "TUNE.MUS");
    EXPECT_EQ(Notes(rig), notes);
    EXPECT_TRUE(rig.display.ScriptEmpty());
  }
}

TEST(PlayMusicFile, LineIsCutAt255Characters) {
  TempDirectory dir;
  std::ofstream("LONG.MUS", std::ios::binary) << std::string(400, 'C') << "\r\n";
  HeadlessRig rig;
  PlayMusicFile(rig.tk, "long.mus");  // found whatever the case, as on DOS
  EXPECT_EQ(Notes(rig).size(), 253u);
}

TEST(PlayMusicFile, MissingFileGetsTheMessageBox) {
  TempDirectory dir;
  HeadlessRig rig;
  rig.display.Key('k');
  PlayMusicFile(rig.tk, "NOPE.MUS");
  EXPECT_NE(rig.display.RowText(19).find("I cannot find the Music File NOPE.MUS"),
            std::string::npos);
  EXPECT_TRUE(rig.speaker.Tones().empty());
  EXPECT_TRUE(rig.display.ScriptEmpty());
  EXPECT_EQ(rig.tk.OpenWindows(), 0);
}

TEST(PlayMusicFile, DirectoryEndsWithItsRunTimeError) {
  TempDirectory dir;
  std::filesystem::create_directory("SONGS");
  HeadlessRig rig;
  EXPECT_EQ(testing_support::CodeOf([&] { PlayMusicFile(rig.tk, "SONGS"); }), 5)
      << "a directory was played";
  EXPECT_TRUE(rig.speaker.Tones().empty());
}

TEST(PlayMusicFile, AFifoOrADeviceEndsWithAccessDeniedAtOnce) {
  TempDirectory dir;
  ASSERT_EQ(::mkfifo("SONG.MUS", 0644), 0);  // nobody will ever write to it
  for (const std::string name : {"SONG.MUS", "/dev/zero"}) {
    SCOPED_TRACE(name);
    const int code = testing_support::RunInChild([&] {
      ::alarm(10);  // a player held by the file fails here instead of hanging the suite
      HeadlessRig rig;
      return testing_support::CodeOf([&] { PlayMusicFile(rig.tk, name); });
    });
    EXPECT_EQ(code, 5) << "128 + 14: held by it";
  }
}

}  // namespace
}  // namespace ql

// The companions that work on a FILE, from their options: the file read and written, and the
// one-line message when there is none to read.
#include "companions/companion_programs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/key_codes.hpp"
#include "support/headless_rig.hpp"
#include "support/scratch_dir.hpp"

namespace ql {
namespace {

using testing::HeadlessRig;
using testing::TempDirectory;
namespace fs = std::filesystem;
using testing_support::ReadFile;

// Each test works in a scratch directory, queues its keys on a headless rig, runs one program with
// options as if the player had started it, and then checks the files on disk or the screen. The
// keys must be queued before the run, and the last of them must end it. A file that can't be used
// leads to a one-line message on row 19 that waits for a key.
CompanionOptions FromPlayer(std::string file) {
  return {.file = std::move(file), .fromPlayer = true};
}

TEST(NotesProgram, AMissingFileIsCreatedWithWhatWasTyped) {
  TempDirectory dir;
  HeadlessRig rig;
  rig.display.Keys("Remember Oslo").Key(key::kEnter).Keys("caf\x82").Key(key::kEsc);
  RunNotesProgram(rig.tk, FromPlayer("NOTES.TXT"));
  // Esc saves: each line ends in CR LF, the last one too, and the code page 437 byte is written
  // unchanged.
  EXPECT_EQ(ReadFile("NOTES.TXT"), "Remember Oslo\r\ncaf\x82\r\n");
}

TEST(NotesProgram, AnExistingFileIsFoundWhateverItsCaseAndReplacedWhole) {
  TempDirectory dir;
  std::ofstream("notes.txt") << "one\ntwo\n";
  HeadlessRig rig;
  // The cursor starts at the first character, so Del turns "one" into "ne" and gives the pad a
  // change to save.
  rig.display.Key(key::kDel).Key(key::kEsc);
  RunNotesProgram(rig.tk, FromPlayer("Notes.Txt"));
  EXPECT_EQ(ReadFile("notes.txt"), "ne\r\ntwo\r\n");
  // The save went to the file under its existing name; no second file in the requested case
  // appeared beside it.
  EXPECT_FALSE(fs::exists("Notes.Txt"));
}

// A FILE that cannot be read is a message and a key; nothing is written over it.
TEST(NotesProgram, AnUnreadableFileIsAMessageAndAKey) {
  TempDirectory dir;
  // A directory of that name exists but can't be read as text, which sets this apart from a
  // missing file, which the pad would create.
  fs::create_directory("NOTES.TXT");
  HeadlessRig rig;
  rig.display.Keys("x");
  RunNotesProgram(rig.tk, FromPlayer("NOTES.TXT"));
  EXPECT_NE(rig.display.RowText(19).find("The file NOTES.TXT cannot be read: access denied."),
            std::string::npos);
  EXPECT_TRUE(fs::is_directory("NOTES.TXT"));
  // An empty script shows that the "x" was taken as the key that dismisses the message.
  EXPECT_TRUE(rig.display.ScriptEmpty());
}

TEST(CompanionPrograms, MissingOrUnnamedFilesAreOneLineAndAKey) {
  TempDirectory dir;
  const struct {
    // Taking the toolkit as a parameter lets each case run on a fresh rig, with its own screen and
    // key script.
    std::function<void(Toolkit&)> run;
    std::string_view message;
  } cases[] = {
      {[](Toolkit& tk) { RunQuotationProgram(tk, FromPlayer("QUOTES.TXT"), 0); },
       "The file QUOTES.TXT was not found."},
      {[](Toolkit& tk) { RunSlideShowProgram(tk, FromPlayer("SLIDES.TXT")); },
       "The file SLIDES.TXT was not found."},
      {[](Toolkit& tk) { RunSlideShowProgram(tk, FromPlayer("")); }, "No file was named."},
      {[](Toolkit& tk) { RunNotesProgram(tk, FromPlayer("")); }, "No file was named."},
  };
  for (const auto& c : cases) {
    HeadlessRig rig;
    rig.display.Key(key::kEnter);
    c.run(rig.tk);
    EXPECT_NE(rig.display.RowText(19).find(c.message), std::string::npos)
        << rig.display.RowText(19);
    EXPECT_TRUE(rig.display.ScriptEmpty());
  }
}

TEST(QuotationProgram, TheNumberGivenPicksTheQuotation) {
  TempDirectory dir;
  std::ofstream("QUOTES.TXT") << "First.\n- A\n\nSecond.\n- B\n";
  // The number wraps round the count of quotations: with two in the file, 2 picks the first again,
  // as 0 does.
  for (const std::uint32_t pick : {0u, 1u, 2u}) {
    HeadlessRig rig;
    rig.display.Key(key::kEnter);
    RunQuotationProgram(rig.tk, FromPlayer("quotes.txt"), pick);
    EXPECT_NE(rig.display.RowText(12).find(pick % 2 == 0 ? "First." : "Second."),
              std::string::npos);
  }
  // Blank lines only separate quotations, so a file of nothing else exists yet holds none, and
  // gets a message of its own.
  std::ofstream("EMPTY.TXT") << "\n\n";
  HeadlessRig rig;
  rig.display.Key(key::kEnter);
  RunQuotationProgram(rig.tk, FromPlayer("EMPTY.TXT"), 0);
  EXPECT_NE(rig.display.RowText(19).find("The file EMPTY.TXT holds no quotation."),
            std::string::npos);
}

TEST(SlideShowProgram, AUtf8FileShowsItsLetters) {
  TempDirectory dir;
  std::ofstream("SLIDES.TXT") << "Caf\xC3\xA9\n---\nTwo\n";
  HeadlessRig rig;
  rig.display.Key(key::kEsc);
  RunSlideShowProgram(rig.tk, FromPlayer("SLIDES.TXT"));
  // The two UTF-8 bytes C3 A9 become the single byte 82 of code page 437, so the word fills four
  // cells.
  EXPECT_EQ(rig.display.RowText(1).substr(0, 4), "Caf\x82");
  // The "---" line splits the file into two screens and is not counted as one.
  EXPECT_EQ(rig.TextAt(1, 25, 7), " 1 / 2 ");
}

}  // namespace
}  // namespace ql

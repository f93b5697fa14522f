// The notes pad: the line editor's keys over many lines, the window, saving on Esc and F2.
#include "companions/notes_pad.hpp"

#include <gtest/gtest.h>

#include "platform/key_codes.hpp"
#include "support/headless_rig.hpp"

namespace ql {
namespace {

using testing::HeadlessRig;
using Lines = std::vector<std::string>;

// The text after keys, a string of characters typed with the named keys among them.
struct Step {
  std::vector<std::uint8_t> keys;
};

Lines After(Lines start, std::initializer_list<std::uint8_t> keys,
            std::pair<std::size_t, std::size_t> at = {0, 0}) {
  NotesText text(std::move(start));
  text.MoveTo(at.first, at.second);
  for (const std::uint8_t k : keys)
    text.Key(k, 3);
  return text.Lines();
}

TEST(NotesText, LineEditorKeysOverManyLines) {
  using namespace key;
  EXPECT_EQ(After({}, {'h', 'i'}), (Lines{"hi"}));
  EXPECT_EQ(After({"ab"}, {kRight, kEnter}), (Lines{"a", "b"}));      // Enter breaks the line
  EXPECT_EQ(After({"a", "b"}, {kBackspace}, {1, 0}), (Lines{"ab"}));  // and Backspace joins
  EXPECT_EQ(After({"a", "b"}, {kEnd, kDel}), (Lines{"ab"}));          // so does Del at the end
  EXPECT_EQ(After({"abc"}, {kEnd, kBackspace, kHome, kDel}), (Lines{"b"}));
  EXPECT_EQ(After({"abc"}, {kIns, 'X', 'Y', 'Z', 'W'}), (Lines{"XYZW"}));  // overwrite, then on
  EXPECT_EQ(After({"abc"}, {kRight, 'X'}), (Lines{"aXbc"}));               // insert at first
  EXPECT_EQ(After({"one", "two", "three"}, {kDown, kDown, kEnd, '!'}),
            (Lines{"one", "two", "three!"}));
  EXPECT_EQ(After({"long line", "x"}, {kEnd, kDown, 'y'}), (Lines{"long line", "xy"}));
  EXPECT_EQ(After({"a", "b", "c", "d", "e"}, {kPgDn, 'P', kPgUp, 'Q'}),
            (Lines{"aQ", "b", "c", "Pd", "e"}));  // the column kept
  EXPECT_EQ(After({"a", "b"}, {kCtrlEnd, 'z', kCtrlHome, 'y'}), (Lines{"ya", "bz"}));
  EXPECT_EQ(After({"ab", "c"}, {kEnd, kRight, kLeft, kLeft, '-'}), (Lines{"a-b", "c"}));
  EXPECT_EQ(After({"x"}, {kTab, 'y'}), (Lines{"        yx"}));
  // Code page 437 letters are typed as any other character.
  EXPECT_EQ(After({}, {'c', 'a', 'f', 130}), (Lines{"caf\x82"}));
}

TEST(NotesText, ALineHoldsAtMostWhatTheLineEditorsFieldHolds) {
  const std::string full(NotesText::kMaxLineLength, 'a');
  EXPECT_EQ(After({full}, {key::kEnd, 'b'}), (Lines{full}));
  // Joining keeps to the limit; what does not fit stays on the line below.
  EXPECT_EQ(After({full.substr(3), "bcdef"}, {key::kEnd, key::kDel}),
            (Lines{full.substr(3) + "bcd", "ef"}));
  // A longer line of a file is kept whole, so a save loses nothing of it.
  const std::string longer(300, 'z');
  EXPECT_EQ(After({longer}, {key::kEnd, 'b', key::kHome, 'c'}), (Lines{longer}));
  EXPECT_EQ(After({longer, "next"}, {key::kEnd, key::kDel}), (Lines{longer, "next"}));
}

struct SavedNotes {
  SaveNotes Saver(bool succeed = true) {
    return [this, succeed](const Lines& lines) {
      saves.push_back(lines);
      return succeed;
    };
  }
  std::vector<Lines> saves;
};

TEST(NotesScreen, TheFilesLinesInTheWindowAndEscSavesWhatWasTyped) {
  HeadlessRig rig;
  SavedNotes saved;
  rig.display.Key(key::kCtrlEnd).Key(key::kEnter).Keys("Buy milk").Key(key::kEsc);
  RunNotesPad(rig.tk, "NOTES.TXT", {"Monday", "Tuesday"}, false, saved.Saver());
  ASSERT_EQ(saved.saves.size(), 1u);
  EXPECT_EQ(saved.saves[0], (Lines{"Monday", "Tuesday", "Buy milk"}));
  EXPECT_NE(rig.display.RowText(4).find(" NOTES.TXT "), std::string::npos);
  EXPECT_EQ(rig.TextAt(4, 5, 6), "Monday");
  EXPECT_EQ(rig.TextAt(4, 7, 8), "Buy milk");
  EXPECT_NE(rig.display.RowText(23).find("Line 3 of 3  Column 9"), std::string::npos);
  EXPECT_EQ(rig.display.LastCursor().col, 12);
  EXPECT_EQ(rig.display.LastCursor().row, 7);
  EXPECT_EQ(rig.tk.OpenWindows(), 0);
}

TEST(NotesScreen, F2SavesAndStays) {
  HeadlessRig rig;
  SavedNotes saved;
  rig.display.Keys("a").Key(key::kF2).Keys("b").Key(key::kEsc);
  RunNotesPad(rig.tk, "N.TXT", {}, false, saved.Saver());
  ASSERT_EQ(saved.saves.size(), 2u);
  EXPECT_EQ(saved.saves[0], (Lines{"a"}));
  EXPECT_EQ(saved.saves[1], (Lines{"ab"}));
}

TEST(NotesScreen, NothingChangedLeavesWithoutWritingButANewFileIsCreated) {
  SavedNotes unchanged;
  HeadlessRig rig;
  rig.display.Key(key::kDown).Key(key::kEsc);
  RunNotesPad(rig.tk, "N.TXT", {"kept"}, false, unchanged.Saver());
  EXPECT_TRUE(unchanged.saves.empty());
  SavedNotes created;
  HeadlessRig rig2;
  rig2.display.Key(key::kEsc);
  RunNotesPad(rig2.tk, "NEW.TXT", {}, true, created.Saver());
  EXPECT_EQ(created.saves, (std::vector<Lines>{Lines{""}}));
}

// A save that fails has said why and keeps the pad open; Esc again, with nothing typed since,
// leaves.
TEST(NotesScreen, AFailedSaveKeepsThePadUntilEscAgain) {
  HeadlessRig rig;
  SavedNotes saved;
  rig.display.Keys("x").Key(key::kEsc).Key(key::kEsc);
  RunNotesPad(rig.tk, "N.TXT", {}, false, saved.Saver(false));
  EXPECT_EQ(saved.saves.size(), 1u);
}

TEST(NotesScreen, LongTextScrollsToTheCursorAndAClickPlacesIt) {
  Lines lines;
  for (int i = 1; i <= 40; ++i)
    lines.push_back("line " + std::to_string(i));
  HeadlessRig rig;
  SavedNotes saved;
  rig.display.Key(key::kCtrlEnd).Key(key::kEsc);
  RunNotesPad(rig.tk, "N.TXT", lines, false, saved.Saver());
  EXPECT_EQ(rig.TextAt(4, 22, 7), "line 40");
  EXPECT_EQ(rig.TextAt(4, 5, 7), "line 23");

  HeadlessRig clicked;
  clicked.display.Click(6, 6).Keys("#").Key(key::kEsc);
  RunNotesPad(clicked.tk, "N.TXT", {"abcdef", "ghijkl"}, false, saved.Saver());
  EXPECT_EQ(saved.saves.back(), (Lines{"abcdef", "gh#ijkl"}));
}

TEST(NotesScreen, ALineWiderThanTheWindowScrollsAcross) {
  HeadlessRig rig;
  SavedNotes saved;
  rig.display.Key(key::kEnd).Key(key::kEsc);
  RunNotesPad(rig.tk, "N.TXT", {std::string(100, 'a') + "END"}, false, saved.Saver());
  EXPECT_NE(rig.display.RowText(5).find("aEND"), std::string::npos);
  EXPECT_NE(rig.display.RowText(23).find("Column 104"), std::string::npos);
}

}  // namespace
}  // namespace ql

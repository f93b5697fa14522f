/*
 * Runs the file browser on real files in a temporary directory, with a scripted display in place
 * of a terminal. A test sets up Browse, queues keys or clicks, calls the browser and reads
 * characters and attributes from the last frame shown. A script that ends with a choice or a
 * cancel gives a BrowseResult; one that simply runs out stops the browser with ScriptExhausted, so
 * the frame shows its state after the last key. Files are created by relative name, which works
 * because the temporary directory is the current one while a Browse is set up.
 */
#include "input/browser.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/colours.hpp"
#include "platform/host_names.hpp"
#include "platform/key_codes.hpp"
#include "support/headless_rig.hpp"

namespace ql {
namespace {

using testing::HeadlessRig;
using testing::TempDirectory;
namespace fs = std::filesystem;
using namespace key;
using namespace colour;

// The colours expected from the default colour settings. BarRow and Selected find the bar by kBar,
// so they work on a colour rig only; the monochrome test spells out its own attributes.
const std::uint8_t kBar = MakeAttr(kBlack, kCyan);
const std::uint8_t kFile = MakeAttr(kWhite, kBlack);
const std::uint8_t kFrame = MakeAttr(kLightGrey, kBlue);
const std::uint8_t kHighlight = MakeAttr(kYellow, kBlue);

// The leading zero makes name order equal number order, F09 before F10, which holds up to 99
// files.
std::string Numbered(int i) {
  return (i < 10 ? "F0" : "F") + std::to_string(i) + ".QLT";
}

// A directory of test files F01.QLT to Fnn.QLT of i bytes each, browsed as the chooser does
// (sorted by name, no directories) unless a test changes the settings.
struct Browse {
  // The colour flag must reach both the rig and the default settings, or the browser would draw in
  // colours that do not suit its screen. Sizes of 1, 2, 3 ... bytes make the total easy to work
  // out and put size order in step with name order.
  explicit Browse(int files = 0, bool colour = true) : rig(colour) {
    for (int i = 1; i <= files; ++i)
      std::ofstream(Numbered(i)) << std::string(static_cast<std::size_t>(i), 'x');
    settings = DefaultBrowserSettings(colour);
    settings.initialSort = 2;
    settings.allowNavigation = false;
  }
  BrowseResult Run(std::string_view mask = "*.QLT") {
    return BrowseDirectory(rig.tk, settings, mask);
  }
  // The screen once the scripted keys have been handled, while the browser waits for more.
  void ShowAfterScript(std::string_view mask = "*.QLT") {
    // The exception leaves the browser at its wait for the next key, before it could take its box
    // down, so the last frame is the one to inspect.
    EXPECT_THROW(Run(mask), ScriptExhausted);
  }
  // The browser shows paths in code page 437, so the host's directory name is converted before it
  // is compared with the screen or with BrowseResult::path.
  std::string Directory() const { return HostNameToCp437(dir.path().string()) + "/"; }
  // The row of the list that carries the bar, 0 when none does.
  int BarRow(int col = 14) const {
    for (int row = 1; row <= kRows; ++row) {
      // A non-blank character just left of the bar is the box's frame: with the default column 14
      // that is column 13.
      if (rig.AttrAt(col, row) == kBar && rig.CharAt(col - 1, row) != ' ')
        return row;
    }
    return 0;
  }
  // The name shown at a cell of the list, without padding.
  std::string NameAt(int col, int row) const {
    // A list cell starts with a space, so the name begins one column in and has 12 columns, enough
    // for eight letters, a dot and three more. For a blank cell find_last_not_of gives npos, npos
    // + 1 wraps to 0, and the whole text is erased.
    std::string text = rig.TextAt(col + 1, row, 12);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // Looks for the bar's left edge, a kBar cell whose left neighbour is not kBar. Rows 10 to 24
  // take in the zoomed list, and columns 5 to 66 both the long and the short box. The result is
  // empty when there is no bar.
  std::string Selected() const {
    for (int row = 10; row <= 24; ++row) {
      for (int col = 5; col <= 66; ++col) {
        if (rig.AttrAt(col, row) == kBar && rig.AttrAt(col - 1, row) != kBar)
          return NameAt(col, row);
      }
    }
    return {};
  }

  // Declared first so that the directory exists before the rig and is destroyed after it.
  TempDirectory dir;
  HeadlessRig rig;
  BrowserSettings settings;
};

// --- Layout

TEST(BrowserScreen, DefaultLongBox) {
  Browse b(30);
  // Text and a moved cursor make the screen differ from a fresh one, so that the comparison at the
  // end can tell a restored screen from a merely cleared one.
  b.rig.tk.PutText(1, 1, kWhite, kRed, "under the box");
  b.rig.tk.MoveCursor(7, 22);
  const ScreenBuffer before = b.rig.tk.Screen();
  const Cursor cursor = b.rig.tk.GetCursor();
  b.rig.display.Key(kEsc);
  EXPECT_EQ(b.Run().status, kBrowseCancelled);
  // CharAt, AttrAt and TextAt read the last frame shown, which still holds the box after Run has
  // returned. tk.Screen() is the toolkit's current screen, already given back by then.
  const HeadlessRig& rig = b.rig;
  // Box at columns 13 to 67, rows 5 to 18, the separator on row 9.
  EXPECT_EQ(rig.CharAt(13, 5), 218);
  EXPECT_EQ(rig.CharAt(67, 5), 191);
  EXPECT_EQ(rig.CharAt(13, 18), 192);
  EXPECT_EQ(rig.CharAt(67, 18), 217);
  EXPECT_EQ(rig.AttrAt(13, 5), kFrame);
  // 195, 196 and 180 are the left tee, the line and the right tee of code page 437, so the
  // separator joins the single-line frame on both sides.
  EXPECT_EQ(rig.CharAt(13, 9), 195);
  EXPECT_EQ(rig.CharAt(40, 9), 196);
  EXPECT_EQ(rig.CharAt(67, 9), 180);
  EXPECT_EQ(rig.CharAt(12, 5), ' ');  // no shadow with style 1
  // Information area.
  EXPECT_EQ(rig.TextAt(15, 6, 2), "F1");
  EXPECT_EQ(rig.AttrAt(15, 6), kHighlight);
  EXPECT_EQ(rig.TextAt(18, 6, 4), "Help");
  EXPECT_EQ(rig.AttrAt(18, 6), kFrame);
  // Characters 17 and 217 side by side, a left-pointing triangle and a corner, form the bent arrow
  // of the Enter key.
  EXPECT_EQ(rig.CharAt(33, 6), 17);
  EXPECT_EQ(rig.CharAt(34, 6), 217);
  EXPECT_EQ(rig.AttrAt(33, 6), kHighlight);
  EXPECT_EQ(rig.TextAt(36, 6, 6), "Select");
  EXPECT_EQ(rig.TextAt(54, 6, 5), "Space");
  EXPECT_EQ(rig.AttrAt(54, 6), kHighlight);
  EXPECT_EQ(rig.TextAt(60, 6, 6), "Toggle");
  const std::string path = b.Directory() + "*.QLT";
  EXPECT_EQ(rig.TextAt(15, 7, path.size()), path);
  EXPECT_EQ(rig.TextAt(15, 8, 18), "Matching files: 30");
  EXPECT_EQ(rig.TextAt(50, 8, 16), "Total bytes: 465");  // 1 + 2 + ... + 30, ends at column 65
  EXPECT_EQ(rig.CharAt(66, 8), ' ');
  // Entries on rows 10 to 17: a space, the 51-character line, a space.
  EXPECT_EQ(rig.TextAt(14, 10, 14), " F01.QLT      ");
  EXPECT_EQ(rig.TextAt(14, 10, 53).size(), 53u);
  // The bar fills the row from frame to frame, columns 14 to 66, with the padding spaces included.
  EXPECT_EQ(rig.AttrAt(14, 10), kBar);
  EXPECT_EQ(rig.AttrAt(66, 10), kBar);
  EXPECT_EQ(b.NameAt(14, 17), "F08.QLT");
  EXPECT_EQ(rig.AttrAt(14, 17), kFile);
  // Skipping the leading space and the 12 columns of the name leaves the size, right-aligned in 8
  // columns: F01.QLT has 1 byte.
  EXPECT_EQ(rig.TextAt(14, 10, 21).substr(13), "       1");
  // Given back as it was.
  EXPECT_EQ(rig.tk.Screen(), before);
  EXPECT_EQ(rig.tk.GetCursor(), cursor);
  EXPECT_TRUE(rig.display.LastCursor().hidden);  // while browsing
}

// Five cells of 14 columns fill the inside, columns 5 to 74. Entries run across before they run
// down, so row 15, the sixth, starts with number 5 * 5 + 1 = 26.
TEST(BrowserScreen, ShortBoxFiveColumnsOfFourteen) {
  Browse b(30);
  b.settings.longListing = false;
  b.rig.display.Key(kEsc);
  b.Run();
  const HeadlessRig& rig = b.rig;
  EXPECT_EQ(rig.CharAt(4, 5), 218);
  EXPECT_EQ(rig.CharAt(75, 18), 217);
  EXPECT_EQ(b.NameAt(5, 10), "F01.QLT");
  EXPECT_EQ(b.NameAt(19, 10), "F02.QLT");
  EXPECT_EQ(b.NameAt(61, 10), "F05.QLT");
  EXPECT_EQ(b.NameAt(5, 15), "F26.QLT");
  EXPECT_EQ(rig.AttrAt(5, 10), kBar);
  EXPECT_EQ(rig.AttrAt(18, 10), kBar);  // 14 characters
  EXPECT_EQ(rig.AttrAt(19, 10), kFile);
  EXPECT_EQ(rig.TextAt(6, 8, 18), "Matching files: 30");
}

TEST(BrowserScreen, ShortListingOfTwoColumnsShowsFilesOnly) {
  Browse b(3);
  b.settings.longListing = false;
  b.settings.shortColumns = 2;
  b.rig.display.Key(kEsc);
  b.Run();
  // 29 columns wide, centred: 25 to 54.
  EXPECT_EQ(b.rig.CharAt(25, 5), 218);
  EXPECT_EQ(b.rig.CharAt(54, 5), 191);
  // In this narrow box the Enter arrow stands two columns in from the frame, the place F1 has in
  // the long box, and the count is labelled "Files:" instead of "Matching files:".
  EXPECT_EQ(b.rig.CharAt(27, 6), 17);
  EXPECT_EQ(b.rig.TextAt(30, 6, 6), "Select");
  EXPECT_EQ(b.rig.TextAt(27, 8, 8), "Files: 3");
}

// The list starts on row 10 in both sizes. Zoomed, it has 15 rows down to row 24 with the frame on
// 25; otherwise 8 rows down to 17 with the frame on 18.
TEST(BrowserScreen, ZoomShowsFifteenAndBackEight) {
  Browse b(30);
  b.rig.display.Key(kAltZ);
  b.ShowAfterScript();
  EXPECT_EQ(b.rig.CharAt(13, 25), 192);
  EXPECT_EQ(b.NameAt(14, 10), "F01.QLT");
  EXPECT_EQ(b.NameAt(14, 24), "F15.QLT");

  Browse again(30);
  again.rig.display.Key(kAltZ);
  // Eleven steps down put the bar on F12, on row 21 of the zoomed box. The smaller box keeps F01
  // at the top, so the bar has to move up to its last row.
  for (int i = 0; i < 11; ++i)
    again.rig.display.Key(kDown);
  again.rig.display.Key(kAltZ);
  again.ShowAfterScript();
  EXPECT_EQ(again.rig.CharAt(13, 18), 192);
  EXPECT_EQ(again.rig.CharAt(13, 25), ' ');  // the zoomed box is gone
  EXPECT_EQ(again.Selected(), "F08.QLT");    // the bar was on 12, below the eighth row
  EXPECT_EQ(again.BarRow(), 17);
}

TEST(BrowserScreen, ShadowWithStylesFiveToNine) {
  Browse b(3);
  b.settings.boxStyle = 7;  // double line and a shadow
  b.rig.display.Key(kEsc);
  b.Run();
  EXPECT_EQ(b.rig.CharAt(13, 5), 201);
  EXPECT_EQ(b.rig.CharAt(13, 9), 204);
  EXPECT_EQ(b.rig.CharAt(67, 9), 185);
  // The shadow lies one column right of the box and one row below it, and starts one cell late on
  // each side. That is why (68, 5) and (13, 19), checked at the end, stay blank.
  EXPECT_EQ(b.rig.CharAt(68, 6), kShadowChar);
  EXPECT_EQ(b.rig.CharAt(68, 19), kShadowChar);
  EXPECT_EQ(b.rig.CharAt(14, 19), kShadowChar);
  EXPECT_EQ(b.rig.AttrAt(14, 19), kShadowAttr);
  EXPECT_EQ(b.rig.CharAt(13, 19), ' ');
  EXPECT_EQ(b.rig.CharAt(68, 5), ' ');
}

TEST(BrowserScreen, ALongPathShowsItsEnd) {
  Browse b;
  // These two names alone take 53 characters, more than the 51 columns of the path line, so the
  // path is too long wherever the temporary directory is.
  const std::string deep = "a-directory-with-a-long-name/and-another-one-below-it";
  fs::create_directories(deep);
  fs::current_path(deep);
  std::ofstream("X.QLT") << "x";
  b.rig.display.Key(kEsc);
  b.Run();
  const std::string path = b.Directory() + deep + "/*.QLT";
  // Character 17, a left-pointing triangle, marks the cut start in column 15; the last 50
  // characters of the path follow in columns 16 to 65.
  EXPECT_EQ(b.rig.CharAt(15, 7), 17);
  EXPECT_EQ(b.rig.TextAt(16, 7, 50), path.substr(path.size() - 50));
  EXPECT_EQ(b.rig.CharAt(66, 7), ' ');
}

TEST(BrowserScreen, MonochromeColours) {
  Browse b(3, false);
  b.rig.display.Key(kEsc);
  b.Run();
  EXPECT_EQ(b.rig.AttrAt(13, 5), MakeAttr(kWhite, kBlack));
  EXPECT_EQ(b.rig.AttrAt(14, 10), MakeAttr(kBlack, kLightGrey));
  EXPECT_EQ(b.rig.AttrAt(14, 11), MakeAttr(kWhite, kBlack));
}

TEST(BrowserScreen, LongNamesDanglingLinksAndDirectories) {
  Browse b;
  b.settings.allowNavigation = true;
  // 251 letters and the extension make 255 bytes, the longest file name common Linux file systems
  // accept. The list shows its first 12 characters.
  std::ofstream(std::string(251, 'n') + ".QLT") << "x";
  fs::create_symlink("nowhere", "gone.QLT");
  fs::create_directory("SUB");
  b.rig.display.Key(kEsc);
  b.Run();
  EXPECT_EQ(b.NameAt(14, 10), "..");
  EXPECT_EQ(b.rig.TextAt(27, 10, 8), "   <DIR>");
  EXPECT_EQ(b.rig.AttrAt(15, 10), kBar);
  // Directories are sorted in among the files by name: SUB precedes gone.QLT because capital S
  // (83) is lower than small g (103). They do not count as matching files, while the link that
  // leads nowhere does.
  EXPECT_EQ(b.NameAt(14, 11), "SUB");
  EXPECT_EQ(b.rig.AttrAt(15, 11), MakeAttr(kYellow, kBlack));
  EXPECT_EQ(b.NameAt(14, 12), "gone.QLT");
  EXPECT_EQ(b.NameAt(14, 13), std::string(12, 'n'));
  EXPECT_EQ(b.rig.TextAt(15, 8, 17), "Matching files: 2");
}

// --- Keys

struct KeyCase {
  const char* name;
  std::vector<std::uint8_t> keys;
  std::string first;     // the entry shown first
  std::string selected;  // the entry under the bar
};

// Each case starts with a new Browse, so its keys are counted from a bar on F01. The first entry
// shown is read at column 14 in the long listing and at column 5 in the short one.
void CheckKeys(int files, bool longListing, const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Browse b(files);
    b.settings.longListing = longListing;
    for (const std::uint8_t key : c.keys)
      b.rig.display.Key(key);
    b.ShowAfterScript();
    EXPECT_EQ(b.NameAt(longListing ? 14 : 5, 10), c.first);
    EXPECT_EQ(b.Selected(), c.selected);
  }
}

// Eight entries fit on a page, so the last full page starts at 30 - 8 + 1 = 23. Down and three
// PgDn take the bar from 2 to 10, 18 and 26; the top would go from 1 to 9, 17 and 25 but is held
// at 23. A bar that would pass the last entry stops there: from 27, PgDn aims at 35 and lands on
// 30.
TEST(BrowserKeys, LongListingOfThirty) {
  CheckKeys(
      30, true,
      {
          {"Down", {kDown}, "F01.QLT", "F02.QLT"},
          {"MouseDownAsDown", {kMouseDown, kMouseDown}, "F01.QLT", "F03.QLT"},
          {"UpInTheFirstRow", {kUp, kMouseUp}, "F01.QLT", "F01.QLT"},
          {"LeftOnTheFirst", {kLeft}, "F01.QLT", "F01.QLT"},
          {"DownPastThePageScrollsOneRow",
           {kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown},
           "F02.QLT",
           "F09.QLT"},
          {"UpBeforeThePageScrollsBack",
           {kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kUp, kUp, kUp, kUp, kUp, kUp,
            kUp, kUp},
           "F01.QLT",
           "F01.QLT"},
          {"EndShowsTheLastPage", {kEnd}, "F23.QLT", "F30.QLT"},
          {"RightAndDownOnTheLastDoNothing", {kEnd, kRight, kDown}, "F23.QLT", "F30.QLT"},
          {"HomeAfterEnd", {kEnd, kHome}, "F01.QLT", "F01.QLT"},
          {"HomeOnTheFirstPage", {kDown, kDown, kHome}, "F01.QLT", "F01.QLT"},
          {"EndOnTheLastPage", {kEnd, kUp, kEnd}, "F23.QLT", "F30.QLT"},
          {"CtrlEnd", {kCtrlEnd}, "F23.QLT", "F30.QLT"},
          {"CtrlHome", {kCtrlEnd, kCtrlHome}, "F01.QLT", "F01.QLT"},
          {"PgDn", {kPgDn}, "F09.QLT", "F09.QLT"},
          {"PgDnPastTheEndKeepsAFullPage", {kDown, kPgDn, kPgDn, kPgDn}, "F23.QLT", "F26.QLT"},
          {"PgDnPastTheEndPutsTheBarOnThePage",
           {kPgDn, kPgDn, kPgDn, kUp, kUp, kUp, kUp, kPgDn},
           "F23.QLT",
           "F29.QLT"},
          {"PgDnWithTheLastShownGoesOnePageOn", {kEnd, kUp, kUp, kUp, kPgDn}, "F23.QLT", "F30.QLT"},
          {"PgDnOnTheLastRowsMovesToTheLast", {kEnd, kUp, kPgDn}, "F23.QLT", "F30.QLT"},
          {"PgUp", {kPgDn, kDown, kPgUp}, "F01.QLT", "F02.QLT"},
          {"PgUpOnTheFirstPage", {kDown, kDown, kDown, kPgUp}, "F01.QLT", "F01.QLT"},
          {"MouseSidewaysMeansNothingInOneColumn", {kMouseRight, kMouseLeft}, "F01.QLT", "F01.QLT"},
          {"UnknownKeysAreIgnored", {kF2, kTab, 0}, "F01.QLT", "F01.QLT"},
      });
}

TEST(BrowserKeys, ShortListingOfThreeAndThirty) {
  // Down needs an entry five places further on, so with three files it does nothing, whereas PgDn
  // still goes to the last one.
  CheckKeys(3, false,
            {
                {"DownWithNothingBelow", {kDown}, "F01.QLT", "F01.QLT"},
                {"Right", {kRight, kRight}, "F01.QLT", "F03.QLT"},
                {"RightOnTheLast", {kRight, kRight, kRight}, "F01.QLT", "F03.QLT"},
                {"EndStopsAtTheLast", {kEnd}, "F01.QLT", "F03.QLT"},
                {"HomeToTheRowsFirst", {kEnd, kHome}, "F01.QLT", "F01.QLT"},
                {"MouseRightStopsAtTheLast",
                 {kMouseRight, kMouseRight, kMouseRight},
                 "F01.QLT",
                 "F03.QLT"},
                {"MouseLeftStopsAtTheFirstColumn",
                 {kRight, kMouseLeft, kMouseLeft},
                 "F01.QLT",
                 "F01.QLT"},
                {"PgDnOnOnePage", {kPgDn}, "F01.QLT", "F03.QLT"},
            });
  // Thirty entries make six rows of five and fit on one page, so F01 stays at the top. Up and Down
  // move by five, and Home and End work within the row: Down and Right reach F07, from where End
  // goes to F10.
  CheckKeys(30, false,
            {
                {"DownByAColumn", {kDown}, "F01.QLT", "F06.QLT"},
                {"UpInTheFirstRow", {kRight, kUp}, "F01.QLT", "F02.QLT"},
                {"EndOfTheRow", {kDown, kRight, kEnd}, "F01.QLT", "F10.QLT"},
                {"HomeOfTheRow", {kDown, kEnd, kHome}, "F01.QLT", "F06.QLT"},
                {"CtrlEnd", {kCtrlEnd}, "F01.QLT", "F30.QLT"},
                {"PgDnOnOnePageGoesOnToTheLast", {kPgDn}, "F01.QLT", "F30.QLT"},
                {"PgDnInTheLastRowMovesToTheLast",
                 {kEnd, kDown, kDown, kDown, kDown, kDown, kPgDn},
                 "F01.QLT",
                 "F30.QLT"},
                {"MouseRightStopsAtTheRowsEnd",
                 {kMouseRight, kMouseRight, kMouseRight, kMouseRight, kMouseRight, kMouseRight},
                 "F01.QLT",
                 "F05.QLT"},
            });
}

// 44 steps down reach F45. The short listing shows 40 entries, and its last page is kept full, so
// it starts at 60 - 40 + 1 = 21 and not at 41. The bar stays on the same file when the listing
// changes.
TEST(BrowserKeys, SpaceFindsThePageOfTheBar) {
  Browse b(60);
  for (int i = 0; i < 44; ++i)
    b.rig.display.Key(kDown);
  b.rig.display.Key(kSpace);
  b.ShowAfterScript();
  EXPECT_EQ(b.NameAt(5, 10), "F21.QLT");  // 8 rows of 5: entries 21 to 60
  EXPECT_EQ(b.NameAt(61, 17), "F60.QLT");
  EXPECT_EQ(b.Selected(), "F45.QLT");
  EXPECT_EQ(b.rig.CharAt(4, 5), 218);
  EXPECT_EQ(b.rig.CharAt(13, 5), 196);  // the long box is gone

  Browse back(60);
  // Pressing Space twice goes to the short listing and back to the long one.
  back.rig.display.Key(kSpace).Key(kSpace);
  back.ShowAfterScript();
  EXPECT_EQ(back.rig.CharAt(13, 5), 218);
  EXPECT_EQ(back.NameAt(14, 10), "F01.QLT");
}

TEST(BrowserKeys, SortKeysAndTheDirection) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> keys;
    // Empty strings mean that no particular order is expected.
    std::string first, second;
  };
  const Case cases[] = {
      {"ByNameAtTheStart", {}, "A.TXT", "B.QLT"},
      {"BySize", {kAltS}, "C.DOC", "B.QLT"},
      {"BySizeLargestFirst", {kAltS, kAltO}, "A.TXT", "B.QLT"},
      {"ByExtension", {key::kAltE}, "C.DOC", "B.QLT"},
      {"ByTimeOldestFirst", {kAltT}, "A.TXT", "C.DOC"},
      {"ByTimeNewestFirst", {kAltT, kAltO}, "B.QLT", "C.DOC"},
      {"DosOrderAfterName", {key::kAltN, kAltD}, "", ""},
      {"DirectionBackToAscending", {kAltO, kAltO}, "A.TXT", "B.QLT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Browse b;
    // By name the order is A, B, C; by size and by extension it is C, B, A; by time, oldest first,
    // it is A, C, B.
    std::ofstream("A.TXT") << std::string(30, 'a');
    std::ofstream("B.QLT") << std::string(20, 'b');
    std::ofstream("C.DOC") << std::string(10, 'c');
    // The times are set explicitly because files written one right after the other could carry the
    // same time. The numbers are ages in seconds, so A.TXT is the oldest.
    for (const auto& [file, seconds] : {std::pair{"A.TXT", 3000}, {"B.QLT", 1000}, {"C.DOC", 2000}})
      fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
    for (const std::uint8_t key : c.keys)
      b.rig.display.Key(key);
    b.ShowAfterScript("*.*");
    // The order in which a directory is read depends on the file system, so here the test checks
    // no more than the bar's place.
    if (c.first.empty()) {
      EXPECT_EQ(b.Selected(), b.NameAt(14, 10));  // some reading order, bar on the first
      continue;
    }
    EXPECT_EQ(b.NameAt(14, 10), c.first);
    EXPECT_EQ(b.NameAt(14, 11), c.second);
    EXPECT_EQ(b.Selected(), c.first);
  }
}

TEST(BrowserKeys, SortingDisabledKeepsTheOrder) {
  Browse b(3);
  b.settings.allowSorting = false;
  // Reversing the direction would put F03.QLT first if the keys were obeyed. Alt-S alone would
  // prove nothing, because size order and name order agree for these files.
  b.rig.display.Key(kAltO).Key(kAltS);
  b.ShowAfterScript();
  EXPECT_EQ(b.NameAt(14, 10), "F01.QLT");
}

// --- Help panel

TEST(BrowserHelp, KeyLinesWithSortingOnAndOff) {
  for (const bool sorting : {true, false}) {
    SCOPED_TRACE(sorting);
    Browse b(3);
    b.settings.allowSorting = sorting;
    b.settings.allowNavigation = true;
    // The box is zoomed before the help opens. The panel keeps its 14 rows all the same, and its
    // bottom line reports the zoomed state.
    b.rig.display.Key(kAltZ).Key(kF1);
    b.ShowAfterScript();
    const HeadlessRig& rig = b.rig;
    // At the box's corner (13, 5), 55 wide and 14 high: rows 5 to 18.
    EXPECT_EQ(rig.CharAt(13, 5), 218);
    EXPECT_EQ(rig.CharAt(67, 18), 217);
    EXPECT_EQ(rig.TextAt(31, 5, 19), " press any key ... ");        // 13 + (56 - 19) div 2
    EXPECT_EQ(rig.AttrAt(31, 5), MakeAttr(kLightGrey, kBlue + 8));  // blinking
    const std::string current = " Current:  NAME in ASCENDING order (Zoomed) ";
    EXPECT_EQ(rig.TextAt(19, 18, current.size()), current);  // 13 + (56 - 44) div 2
    EXPECT_EQ(rig.AttrAt(19, 18), kHighlight);
    if (sorting) {
      EXPECT_EQ(rig.TextAt(17, 7, 5), "Alt-D");
      EXPECT_EQ(rig.AttrAt(17, 7), kHighlight);
      EXPECT_EQ(rig.TextAt(25, 7, 24), "sort in native DOS order");
      EXPECT_EQ(rig.AttrAt(25, 7), kFrame);
      EXPECT_EQ(rig.TextAt(25, 9, 37), "sort alphabetically by file Extension");
      EXPECT_EQ(rig.TextAt(17, 12, 5), "Alt-O");
      EXPECT_EQ(rig.TextAt(25, 12, 37), "sort in ascending or descending Order");
    } else {
      // With sorting off the notice replaces the sort keys' lines. The lines from row 14 down are
      // the same in both cases.
      EXPECT_EQ(rig.TextAt(33, 8, 16), "SORTING DISABLED");  // 13 + (56 - 16) div 2
      EXPECT_EQ(rig.TextAt(17, 7, 5), "     ");
      EXPECT_EQ(rig.TextAt(17, 12, 5), "     ");
    }
    EXPECT_EQ(rig.TextAt(17, 14, 5), "Alt-Z");
    EXPECT_EQ(rig.TextAt(25, 14, 26), "toggle long/short box size");
    EXPECT_EQ(rig.TextAt(25, 16, 29), "change to new drive/directory");
    EXPECT_EQ(rig.TextAt(25, 17, 26), "backup to parent directory");
  }
}

TEST(BrowserHelp, AnyKeyClosesItAndNavigationOffHidesItsLines) {
  Browse b(3);
  b.rig.display.Key(kF1);
  b.ShowAfterScript();
  EXPECT_EQ(b.rig.TextAt(17, 16, 5), "     ");
  EXPECT_NE(b.rig.display.RowText(18).find(" Current:  NAME in ASCENDING order (not zoomed) "),
            std::string::npos);

  Browse closed(3);
  // In the list a letter would open the name field. Here the panel uses it up, so the header with
  // F1 is back and the bar still stands on the first file.
  closed.rig.display.Key(kF1).Key('q');
  closed.ShowAfterScript();
  EXPECT_EQ(closed.rig.CharAt(13, 5), 218);
  EXPECT_EQ(closed.rig.TextAt(15, 6, 2), "F1");
  EXPECT_EQ(closed.Selected(), "F01.QLT");
}

// --- The change-directory dialog

TEST(BrowserChangeDirectory, ALeadNowhereBeepsAndIsUndone) {
  Browse b(3);
  b.settings.allowNavigation = true;
  b.rig.display.Key(kAltC);
  // The dialog opens with the current directory and pattern filled in. More backspaces than that
  // text needs are sent, because the length of the temporary path varies.
  for (int i = 0; i < 120; ++i)
    b.rig.display.Key(kBackspace);
  b.rig.display.Keys("/nonexistent-directory/*.QLT").Key(kEnter);
  b.ShowAfterScript();
  // One beep is two entries: 800 Hz starts the tone and 0 Hz, 200 ms later, ends it.
  const auto& tones = b.rig.speaker.Tones();
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].hz, 800);
  EXPECT_EQ(tones[1].hz, 0);
  EXPECT_EQ(tones[1].atMs - tones[0].atMs, 200);
  const std::string path = b.Directory() + "*.QLT";
  EXPECT_EQ(b.rig.TextAt(15, 7, path.size()), path);
  EXPECT_EQ(b.NameAt(14, 10), "..");  // navigation on: ".." then the files
  EXPECT_EQ(b.NameAt(14, 11), "F01.QLT");
}

TEST(BrowserChangeDirectory, TheDialogAndANewListing) {
  Browse b;
  b.settings.allowNavigation = true;
  fs::create_directory("OTHER");
  std::ofstream("OTHER/NEW.QLT") << "n";
  std::ofstream("OLD.QLT") << "o";
  b.rig.display.Key(kAltC);
  b.ShowAfterScript();
  // The dialog over the top of the box, titled, holding directory and pattern.
  EXPECT_EQ(b.rig.CharAt(13, 5), 201);
  // The dialog has a double-line frame and is three rows high, rows 5 to 7, with the field on row
  // 6.
  EXPECT_EQ(b.rig.CharAt(67, 7), 188);
  EXPECT_EQ(b.rig.TextAt(30, 5, 22), "  Directory of Files  ");  // 13 + (56 - 22) div 2
  EXPECT_EQ(b.rig.AttrAt(30, 5), kHighlight);
  const std::string text = b.Directory() + "*.QLT";
  // The field shows 53 columns, 14 to 66, so a longer temporary path is compared by its beginning.
  EXPECT_EQ(b.rig.TextAt(14, 6, std::min<std::size_t>(text.size(), 53)),
            text.substr(0, std::min<std::size_t>(text.size(), 53)));

  Browse moved;
  moved.settings.allowNavigation = true;
  // The second Browse has a temporary directory of its own, so the files have to be made again
  // there.
  fs::create_directory("OTHER");
  std::ofstream("OTHER/NEW.QLT") << "n";
  // Esc closes the dialog and leaves the browser running; the second Alt-C opens it afresh.
  moved.rig.display.Key(kAltC).Key(kEsc).Key(kAltC);
  for (int i = 0; i < 120; ++i)
    moved.rig.display.Key(kBackspace);
  moved.rig.display.Keys("OTHER/").Key(kEnter);
  moved.ShowAfterScript();
  EXPECT_TRUE(moved.rig.speaker.Tones().empty());
  EXPECT_EQ(moved.NameAt(14, 11), "NEW.QLT");
  // A directory entered without a pattern lists everything, so the mask becomes *.* and no longer
  // the *.QLT the browser was started with.
  const std::string path = moved.Directory() + "OTHER/*.*";
  EXPECT_EQ(moved.rig.TextAt(15, 7, path.size()), path);
}

// --- Navigation

TEST(BrowserNavigation, EnterAndLeaveDirectories) {
  Browse b;
  b.settings.allowNavigation = true;
  fs::create_directory("SUB");
  std::ofstream("SUB/INNER.QLT") << "i";
  std::ofstream("TOP.QLT") << "t";
  // "..", SUB, TOP.QLT: into SUB, then Alt-B back, then into SUB and pick INNER.QLT.
  b.rig.display.Key(kDown).Key(kEnter).Key(kAltB).Key(kDown).Key(kEnter).Key(kDown).Key(kEnter);
  const BrowseResult result = b.Run();
  EXPECT_EQ(result.status, kBrowseChosen);
  // The path comes back in two forms: path as the program shows it, in code page 437, and hostPath
  // as the operating system needs it to open the file.
  EXPECT_EQ(result.path, b.Directory() + "SUB/INNER.QLT");
  EXPECT_EQ(result.hostPath, b.dir.path().string() + "/SUB/INNER.QLT");
}

TEST(BrowserNavigation, DotDotGoesUpAndDirectoriesCanBeTheResult) {
  Browse b;
  b.settings.allowNavigation = true;
  // With this setting Enter on a directory ends the browser and returns it instead of opening it.
  // The same goes for "..", which gives the parent's path without a slash at the end.
  b.settings.returnDirectories = true;
  fs::create_directory("SUB");
  b.rig.display.Key(kDown).Key(kEnter);
  const BrowseResult sub = b.Run();
  EXPECT_EQ(sub.status, kBrowseChosen);
  EXPECT_EQ(sub.path, b.Directory() + "SUB");

  b.rig.display.Key(kEnter);  // ".."
  EXPECT_EQ(b.Run().path, HostNameToCp437(b.dir.path().parent_path().string()));
}

// --- Statuses and the name field

TEST(BrowserStatus, EachWayOut) {
  {
    Browse b(3);
    // The left button acts like Enter: it picks the entry under the bar, here the second after one
    // step down.
    b.rig.display.Key(kDown).Key(kLeftButton);
    const BrowseResult r = b.Run();
    EXPECT_EQ(r.status, kBrowseChosen);
    EXPECT_EQ(r.path, b.Directory() + "F02.QLT");
  }
  {
    Browse b(3);
    b.rig.display.Click(40, 12, MouseButton::Right);
    const BrowseResult r = b.Run();
    EXPECT_EQ(r.status, kBrowseCancelled);
    EXPECT_EQ(r.path, "");
  }
  {
    Browse b(3);
    b.settings.allowEscape = false;
    // With allowEscape off the Esc is passed over, and the Enter after it still picks a file.
    b.rig.display.Key(kEsc).Key(kEnter);
    EXPECT_EQ(b.Run().status, kBrowseChosen);
  }
  {
    // Esc in the name field of an empty listing reports kBrowseNoFiles, not the kBrowseCancelled a
    // listing with files would give.
    Browse b;
    b.rig.display.Key(kEsc);
    const BrowseResult r = b.Run();
    EXPECT_EQ(r.status, kBrowseNoFiles);
    EXPECT_EQ(r.path, "");
  }
  {
    Browse b;
    // The process enters a directory which is then removed through its full path, so it is left
    // without a valid current directory. The browser must report that and leave the screen as it
    // found it.
    fs::create_directory("gone");
    fs::current_path("gone");
    fs::remove(b.dir.path() / "gone");
    const ScreenBuffer before = b.rig.tk.Screen();
    EXPECT_EQ(b.Run().status, kBrowseNoDirectory);
    EXPECT_EQ(b.rig.tk.Screen(), before);
  }
}

TEST(BrowserStatus, NoFilesShowsTheNameField) {
  Browse b;
  b.ShowAfterScript();
  EXPECT_EQ(b.rig.TextAt(15, 10, 13), "No files ... ");
  EXPECT_EQ(b.rig.TextAt(26, 5, 30), "  No files  - enter filename  ");
  EXPECT_EQ(b.rig.CharAt(13, 5), 201);
  // The name field takes typed text, so the cursor is visible at its first column; while the bar
  // is in use it is hidden.
  EXPECT_FALSE(b.rig.display.LastCursor().hidden);
  EXPECT_EQ(b.rig.display.LastCursor().row, 6);
  EXPECT_EQ(b.rig.display.LastCursor().col, 14);
}

TEST(BrowserStatus, NamesTypedInTheFields) {
  struct Case {
    const char* name;
    int files;
    std::string typed;
    int status;
    std::string path;  // after the directory
  };
  // A typed name is returned as it is, without an extension and without a need for the file to
  // exist: neither TEST nor QUIZ is created. A typed mask lists the directory anew, and a further
  // Enter picks the one match.
  const Case cases[] = {
      {"TypedNameWithoutExtension", 3, "TEST", kBrowseChosen, "TEST"},
      {"NoFilesThenAName", 0, "QUIZ", kBrowseChosen, "QUIZ"},
      {"NoFilesThenAMaskThatFindsOne", 0, "*.TXT\r\r", kBrowseChosen, "NOTE.TXT"},
      {"TypedMaskThenPick", 3, "*.TXT\r\r", kBrowseChosen, "NOTE.TXT"},
      // The first letter typed opens the field as a capital.
      {"TypedNameWithACharacterBeyondAscii", 3, "caf\x82", kBrowseChosen, "Caf\x82"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Browse b(c.files);
    // This file does not match the starting mask *.QLT, so the cases with no files still begin
    // with an empty listing.
    std::ofstream("NOTE.TXT") << "n";
    b.rig.display.Keys(c.typed).Key(kEnter);
    const BrowseResult r = b.Run();
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.path, b.Directory() + c.path);
    // The character 0x82 is one byte in code page 437, so the expected host path goes through the
    // conversion to the host's own encoding.
    EXPECT_EQ(r.hostPath, b.dir.path().string() + "/" + Cp437NameToHost(c.path));
  }
}

TEST(BrowserStatus, ANameWithADirectoryIsTakenAsItIs) {
  Browse b;
  // The name field is already open because there are no files, so the first letter is not made a
  // capital. The current directory is not put in front of a name that has one of its own, and the
  // backslash becomes a slash in hostPath alone.
  b.rig.display.Keys("tests\\MATH").Key(kEnter);
  const BrowseResult r = b.Run();
  EXPECT_EQ(r.status, kBrowseChosen);
  EXPECT_EQ(r.path, "tests\\MATH");
  EXPECT_EQ(r.hostPath, "tests/MATH");
}

TEST(BrowserStatus, TheTypedFieldAndItsEsc) {
  Browse b(3);
  b.rig.display.Key('t');
  b.ShowAfterScript();
  EXPECT_EQ(b.rig.TextAt(27, 5, 27), "  Enter filename (or Esc)  ");
  EXPECT_EQ(b.rig.TextAt(14, 6, 2), "T ");

  Browse esc(3);
  // Esc drops the typed letters and returns to the list with the bar where it was, so the Enter
  // picks the first file.
  esc.rig.display.Keys("ab").Key(kEsc).Key(kEnter);
  EXPECT_EQ(esc.Run().path, esc.Directory() + "F01.QLT");  // nothing changed, then a pick
}

TEST(BrowserStatus, AMaskOfEightyCharactersToNowhere) {
  Browse b;
  // 1 + 73 + 6 characters give a mask of exactly 80. Its directory does not exist, which counts as
  // finding no files and not as kBrowseNoDirectory.
  const std::string mask = "/" + std::string(73, 'd') + "/*.QLT";
  ASSERT_EQ(mask.size(), 80u);
  b.rig.display.Key(kEsc);
  EXPECT_EQ(b.Run(mask).status, kBrowseNoFiles);
  EXPECT_EQ(b.rig.TextAt(15, 10, 13), "No files ... ");  // under the name field
}

TEST(BrowserStatus, AnUnreadableDirectoryIsNotTheEnd) {
  Browse b;
  b.settings.allowNavigation = true;
  fs::create_directory("LOCKED");
  // Without permissions the directory can be chosen in the list but its contents cannot be read.
  fs::permissions("LOCKED", fs::perms::none);
  std::ofstream("HOME.QLT") << "h";
  // "..", HOME.QLT, LOCKED: inside nothing can be listed, so the name field asks; a mask of
  // the first directory lists it again.
  b.rig.display.Key(kDown).Key(kDown).Key(kEnter).Keys(b.dir.path().string() + "/").Key(kEnter);
  b.ShowAfterScript();
  // The permissions are given back so that the temporary directory can be emptied and removed
  // afterwards.
  fs::permissions(b.dir.path() / "LOCKED", fs::perms::owner_all);
  EXPECT_EQ(b.NameAt(14, 10), "..");
  EXPECT_EQ(b.NameAt(14, 11), "HOME.QLT");
  const std::string path = b.Directory() + "*.*";
  EXPECT_EQ(b.rig.TextAt(15, 7, path.size()), path);
}

}  // namespace
}  // namespace ql

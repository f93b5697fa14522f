/*
 * Covers the file chooser's directory listing from the typed mask to the lines on the screen. A
 * mask is split into a directory and a pattern, the directory is read into entries, and these are
 * sorted and then formatted or entered. The reading tests use real temporary directories, while
 * the sorting and formatting tests build their entries by hand so that sizes, times and attributes
 * are known. Entries are fetched by a position that counts from 1 and follows the listing's
 * direction.
 */
#include "input/directory_listing.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/directory_reader.hpp"
#include "platform/dos_time.hpp"
#include "support/temp_directory.hpp"

namespace ql {
namespace {

using testing_support::TempDirectory;
namespace fs = std::filesystem;

// --- Patterns and masks

TEST(MatchesPattern, WildcardsWithoutCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // Case is ignored for plain letters only: É and é do not match, though "caf*" finds "café.QLT"
  // because the accent falls to the star. A ? takes exactly one character. "*.*" also matches a
  // name without a dot, as in DOS.
  const Case cases[] = {
      {"*.QLT", "capitals.qlt", true},
      {"*.QLT", "CAPITALS.QLTX", false},
      {"*.QLT", "my.test.QLT", true},
      {"*.*", "README", true},
      {"*.*", "a.b.c", true},
      {"READ*.*", "README", true},
      {"?.QLT", "A.QLT", true},
      {"?.QLT", "AB.QLT", false},
      {"CAFÉ.QLT", "café.qlt", false},
      {"caf*", "café.QLT", true},
      {"*", "", true},
      {"A*B*C", "AxxBxxC", true},
      {"A*B*C", "AxxBxx", false},
      {"", "x", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(SplitMask, DirectoryAndPattern) {
  struct Case {
    const char* name;
    std::string mask;
    std::string directory;
    std::string pattern;
  };
  // A drive letter is dropped, so "A:*.QLT" means the start directory and "C:\\TESTS\\Q?.QLT" a
  // directory below it, while a mask starting with / leaves the start directory aside. Backslashes
  // become slashes. A mask that ends in either separator names only a directory and gets the
  // pattern "*.*".
  const Case cases[] = {
      {"BarePattern", "*.QLT", "/home/t/", "*.QLT"},
      {"TrailingBackslash", "OLD\\", "/home/t/OLD/", "*.*"},
      {"TrailingSlash", "/srv/tests/", "/srv/tests/", "*.*"},
      {"DriveAndPattern", "A:*.QLT", "/home/t/", "*.QLT"},
      {"DirectoryAndPattern", "/srv/tests/*.QLT", "/srv/tests/", "*.QLT"},
      {"DriveDirectoryAndPattern", "C:\\TESTS\\Q?.QLT", "/home/t/TESTS/", "Q?.QLT"},
      {"RelativeDirectory", "sub/deeper/*.txt", "/home/t/sub/deeper/", "*.txt"},
      {"LongPatternKeptWhole", "/srv/a-long-file-name-*.QLT", "/srv/", "a-long-file-name-*.QLT"},
      {"EightyCharacters", "/" + std::string(69, 'd') + "/*.QLT", "/" + std::string(69, 'd') + "/",
       "*.QLT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DirListing listing;
    // Must be set before the split, which puts it in front of relative masks. Like the resulting
    // directories it ends in a slash.
    listing.startDirectory = "/home/t/";
    listing.mask = c.mask;
    SplitMask(listing);
    EXPECT_EQ(listing.directory, c.directory);
    EXPECT_EQ(listing.pattern, c.pattern);
  }
}

// --- Reading a directory

struct Fixture {
  TempDirectory dir;
  Fixture() {
    // The names are relative, so this relies on the member above having made its directory the
    // current one before the body runs.
    for (const char* sub : {"SUB", "ZDIR", ".git"})
      fs::create_directory(sub);
    for (const char* file : {"b.QLT", "A.QLT", ".secret.QLT", "notes.txt", "README"})
      std::ofstream(file) << file;
    // A link to nothing; it must still be listed.
    fs::create_symlink("nowhere.QLT", "gone.QLT");
  }
  std::string Directory() const { return dir.path().string() + "/"; }
};

std::vector<std::string> Names(const DirListing& listing) {
  std::vector<std::string> names;
  // Goes through EntryAt and not through the entries themselves, so the names come in the order
  // the user sees, including a descending one.
  for (int i = 1; i <= listing.Count(); ++i)
    names.push_back(EntryFileName(EntryAt(listing, i)));
  return names;
}

TEST(ReadListing, PassesByNavigationAndAttributes) {
  using Names_ = std::vector<std::string>;
  struct Case {
    const char* name;
    bool navigation;
    std::uint8_t searchAttributes;
    std::string pattern;
    Names_ expected;  // sorted by name
    // Counts ".." as well, hence 3 with SUB and ZDIR.
    int directories;
  };
  // Directories are listed whatever the pattern is: SUB appears under "*.QLT". Names that start
  // with a dot are hidden, and .secret.QLT comes only when 0x33 adds the bit 0x02 to 0x31. Sorting
  // compares character codes, so ZDIR stands before b.QLT.
  const Case cases[] = {
      {"NavigationOn", true, 0x31, "*.QLT", {"..", "A.QLT", "SUB", "ZDIR", "b.QLT", "gone.QLT"}, 3},
      {"NavigationOff", false, 0x31, "*.QLT", {"A.QLT", "b.QLT", "gone.QLT"}, 0},
      {"HiddenAskedFor", false, 0x33, "*.QLT", {".secret.QLT", "A.QLT", "b.QLT", "gone.QLT"}, 0},
      {"DirectoriesOnly", true, 0x10, "*.QLT", {"..", "SUB", "ZDIR"}, 3},
      {"EverythingVisible",
       true,
       0x31,
       "*.*",
       {"..", "A.QLT", "README", "SUB", "ZDIR", "b.QLT", "gone.QLT", "notes.txt"},
       3},
  };
  Fixture fixture;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BrowserSettings settings;
    settings.allowNavigation = c.navigation;
    settings.searchAttributes = c.searchAttributes;
    DirListing listing;
    listing.directory = fixture.Directory();
    listing.pattern = c.pattern;
    listing.sort = kSortName;
    int passes = 0;
    ReadListing(listing, settings, [&] { ++passes; });
    EXPECT_EQ(Names(listing), c.expected);
    EXPECT_EQ(listing.directoryCount, c.directories);
    // Directories and files are read in separate passes, and the callback runs once for each.
    // Without navigation the pass for directories falls away, and with 0x10 alone the one for
    // files.
    EXPECT_EQ(passes, c.navigation && c.searchAttributes != 0x10 ? 2 : 1);
    std::int64_t bytes = 0;
    for (const DirEntry& entry : listing.entries)
      bytes += entry.size;
    EXPECT_EQ(listing.totalBytes, bytes);
  }
}

TEST(ReadListing, DosOrderListsDirectoriesFirstInReadingOrder) {
  Fixture fixture;
  BrowserSettings settings;
  DirListing listing;
  listing.directory = fixture.Directory();
  listing.pattern = "*.QLT";
  ReadListing(listing, settings);
  // The three directories "..", SUB and ZDIR, then three files; default settings allow navigation
  // and sort in DOS order.
  ASSERT_EQ(listing.Count(), 6);
  for (int i = 1; i <= listing.Count(); ++i) {
    EXPECT_EQ(EntryAt(listing, i).order, i);
    EXPECT_EQ((EntryAt(listing, i).attributes & attr::kDirectory) != 0, i <= 3) << i;
  }
}

// A directory that cannot be read is an empty listing, not an exception.
TEST(ReadListing, AnUnreadableOrVanishedDirectoryGivesNoEntries) {
  TempDirectory dir;
  BrowserSettings settings;
  DirListing listing;
  listing.directory = dir.path().string() + "/missing/";
  listing.pattern = "*.*";
  ReadListing(listing, settings);
  EXPECT_EQ(listing.Count(), 0);
  EXPECT_EQ(listing.totalBytes, 0);
}

// The test files of a directory by name, as the chooser lists them.
DirListing ReadTestFilesByName(const fs::path& directory, std::string pattern) {
  BrowserSettings settings;
  settings.allowNavigation = false;
  DirListing listing;
  listing.directory = directory.string() + "/";
  listing.pattern = std::move(pattern);
  listing.sort = kSortName;
  ReadListing(listing, settings);
  return listing;
}

TEST(ReadListing, ACountBeyondSixteenBitsDoesNotWrap) {
  TempDirectory dir;
  // In sixteen bits this count would wrap to 70000 - 65536 = 4464.
  constexpr int kFiles = 70000;
  for (int i = 0; i < kFiles; ++i)
    std::ofstream("F" + std::to_string(i) + ".QLT");
  const DirListing listing = ReadTestFilesByName(dir.path(), "*.QLT");
  EXPECT_EQ(listing.Count(), kFiles);
  EXPECT_EQ(listing.FileCount(), kFiles);
  // Names sort as text, not as numbers: F9999 comes after F69999, the file made last.
  EXPECT_EQ(EntryFileName(EntryAt(listing, kFiles)), "F9999.QLT");
}

TEST(ReadListing, LongHostNamesStayWhole) {
  TempDirectory dir;
  const std::string name = std::string(251, 'n') + ".QLT";  // 255 bytes
  std::ofstream(name) << "x";
  std::ofstream("caf\xC3\xA9.QLT") << "x";
  const DirListing listing = ReadTestFilesByName(dir.path(), "*.qlt");
  ASSERT_EQ(listing.Count(), 2);
  // The shown name has one byte for each character in the code page, while hostName keeps the two
  // UTF-8 bytes that open the file.
  EXPECT_EQ(EntryAt(listing, 1).name, "caf\x82");  // é in code page 437
  EXPECT_EQ(EntryAt(listing, 1).hostName, "caf\xC3\xA9.QLT");
  EXPECT_EQ(EntryAt(listing, 2).hostName, name);
  EXPECT_EQ(EntryFileName(EntryAt(listing, 2)), name);
}

// --- Sorting

DirEntry Entry(std::string name, std::string extension, std::int64_t size, std::uint32_t time,
               std::uint8_t attributes = attr::kArchive) {
  DirEntry entry;
  entry.name = std::move(name);
  entry.extension = std::move(extension);
  // Needs the name and extension set above, from which it is put together.
  entry.hostName = EntryFileName(entry);
  entry.size = size;
  entry.time = time;
  entry.attributes = attributes;
  return entry;
}

DirListing SortFixture() {
  DirListing listing;
  // Holds ties on purpose: two entries each share the name MATH, the extension QLT, the size 100
  // and the time 10.
  listing.entries = {
      Entry("MATH", "QLT", 300, 30), Entry("..", "", 0, 50, attr::kDirectory),
      Entry("ART", "TXT", 100, 10),  Entry("MATH", "DOC", 200, 20),
      Entry("ZOO", "A", 100, 40),    Entry("2ND", "QLT", 500, 10),
  };
  // Numbers the entries from 1 as reading does; sorting in DOS order goes back to these numbers.
  for (std::size_t i = 0; i < listing.entries.size(); ++i)
    listing.entries[i].order = static_cast<int>(i) + 1;
  return listing;
}

TEST(SortListing, EachOrderAscendingAndDescending) {
  using Names_ = std::vector<std::string>;
  struct Case {
    std::uint8_t sort;
    Names_ ascending;
  };
  // Equal names are ordered by extension, so MATH.DOC comes before MATH.QLT, and equal extensions
  // by name, so 2ND.QLT comes before MATH.QLT. An empty extension sorts first.
  const Case cases[] = {
      {kSortDos, {"MATH.QLT", "..", "ART.TXT", "MATH.DOC", "ZOO.A", "2ND.QLT"}},
      {kSortName, {"..", "2ND.QLT", "ART.TXT", "MATH.DOC", "MATH.QLT", "ZOO.A"}},
      {kSortExt, {"..", "ZOO.A", "MATH.DOC", "2ND.QLT", "MATH.QLT", "ART.TXT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.sort));
    DirListing listing = SortFixture();
    listing.sort = c.sort;
    SortListing(listing);
    EXPECT_EQ(Names(listing), c.ascending);
    listing.ascending = false;  // read from the other end, never sorted again
    EXPECT_EQ(Names(listing), Names_(c.ascending.rbegin(), c.ascending.rend()));
  }
}

TEST(SortListing, SizeAndTimeOrderTheirKeysWithTiesInAnyOrder) {
  for (const std::uint8_t sort : {kSortSize, kSortTime}) {
    DirListing listing = SortFixture();
    listing.sort = sort;
    SortListing(listing);
    // Compares only the sorted key, because entries with equal keys may come in either order. The
    // time is widened to match the type of the size.
    const auto key = [sort](const DirEntry& e) {
      return sort == kSortSize ? e.size : std::int64_t{e.time};
    };
    for (int i = 1; i < listing.Count(); ++i)
      EXPECT_LE(key(EntryAt(listing, i)), key(EntryAt(listing, i + 1)));
    listing.ascending = false;
    EXPECT_EQ(key(EntryAt(listing, 1)), sort == kSortSize ? 500 : 50);  // largest first
  }
}

TEST(SortListing, DosOrderAfterAnotherRestoresTheReadingOrder) {
  DirListing listing = SortFixture();
  const std::vector<std::string> reading = Names(listing);
  // Sorting by size first disturbs the order, so the second sort has something to restore.
  listing.sort = kSortSize;
  SortListing(listing);
  listing.sort = kSortDos;
  SortListing(listing);
  EXPECT_EQ(Names(listing), reading);
}

// --- Lines and paths

TEST(FormatEntry, LongAndShortLines) {
  const std::uint32_t jan5 = DosStampOf(2026, 1, 5, 13, 7, 0).Packed();
  struct Case {
    const char* name;
    DirEntry entry;
    std::string longLine;
    std::string shortLine;
  };
  // The name fills 12 columns and the size 8, and both are cut when longer: 123456789 shows as
  // 12345678. Hours run on a twelve-hour clock where 13:07 is 1:07p and noon stays 12, but five
  // past midnight is 0:05a. Each attribute has its own column, blank when not set.
  const Case cases[] = {
      {"ReadOnlyArchivedFile", Entry("READ", "ME", 1234, jan5, attr::kReadOnly | attr::kArchive),
       "READ.ME         1234    Jan 05,2026     1:07p  R  A", "READ.ME     "},
      {"Directory",
       Entry("OLD", "", 0, DosStampOf(1999, 12, 31, 0, 5, 0).Packed(), attr::kDirectory),
       "OLD            <DIR>    Dec 31,1999     0:05a      ", "OLD         "},
      {"LongHostNameAndSize",
       Entry("a-very-long-name", "QLT", 123456789, DosStampOf(2024, 6, 9, 12, 30, 0).Packed(),
             attr::kHidden | attr::kSystem),
       "a-very-long-12345678    Jun 09,2024    12:30p   HS ", "a-very-long-"},
      {"NoExtensionLateEvening",
       Entry("README", "", 7, DosStampOf(2024, 2, 29, 23, 59, 0).Packed()),
       "README             7    Feb 29,2024    11:59p     A", "README      "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatEntry(c.entry, true), c.longLine);
    // The same width for each entry keeps the columns of the list in line.
    EXPECT_EQ(FormatEntry(c.entry, true).size(), 51u);
    EXPECT_EQ(FormatEntry(c.entry, false), c.shortLine);
  }
}

TEST(FormatEntry, AMonthOutsideTheYearShowsNone) {
  // A stamp of zero has month 0 and day 0 in 1980, the first year DOS dates know. The month and
  // the blank after it are left out, so this line is four characters shorter than the others.
  const DirEntry entry = Entry("X", "", 1, (0u << 16));
  EXPECT_EQ(FormatEntry(entry, true), "X                  1    00,1980     0:00a     A");
}

TEST(DirectoryPaths, EnterAndParent) {
  DirEntry old = Entry("OLD", "", 0, 0, attr::kDirectory);
  EXPECT_EQ(EnterDirectory("/srv/TESTS/", old), "/srv/TESTS/OLD/");
  old.hostName = "caf\xC3\xA9";  // the host bytes are entered, not the shown name
  EXPECT_EQ(EnterDirectory("/srv/", old), "/srv/caf\xC3\xA9/");
  // Going up from the root stays at the root, so repeated steps never yield an empty path.
  const std::pair<const char*, const char*> parents[] = {
      {"/srv/TESTS/OLD/", "/srv/TESTS/"}, {"/srv/TESTS/", "/srv/"}, {"/srv/", "/"}, {"/", "/"}};
  for (const auto& [directory, parent] : parents)
    EXPECT_EQ(ParentDirectory(directory), parent) << directory;
}

}  // namespace
}  // namespace ql

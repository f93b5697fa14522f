/*
 * Turns a browse mask into a directory and a name pattern, reads the matching entries in one or
 * two passes, sorts them and formats them as lines for display. All state lives in the DirListing
 * that the caller passes along: SplitMask fills in the directory and pattern that ReadListing then
 * uses, so it has to run first. Sorting is done in ascending order only, and EntryAt applies the
 * direction when an entry is fetched. Entries carry both a code page 437 name for showing and
 * sorting and the host name that paths are built from.
 */
#include "input/directory_listing.hpp"

#include <algorithm>
#include <array>
#include <new>

#include "platform/directory_reader.hpp"
#include "platform/dos_time.hpp"
#include "platform/host_names.hpp"
#include "platform/strings.hpp"

namespace ql {
namespace {

// On a mismatch the last "*" takes one more character and matching resumes after it. With "*.C"
// and "A.B.C" the star grows from nothing to "A" and then to "A.B", where ".C" fits the rest.
// Earlier stars need no retry, since the last one can absorb whatever they could have.
bool Glob(std::string_view pattern, std::string_view name) {
  // Iterative match with one backtrack point: the last "*" seen.
  std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    // Tested before the literal comparison, so a "*" in the pattern is a wildcard even when the
    // name has a "*" at that place.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || UpCase(pattern[p]) == UpCase(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  // Stars left over match nothing, so "A*" accepts "A".
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

std::string WithSlash(std::string directory) {
  if (directory.empty() || directory.back() != '/')
    directory += '/';
  return directory;
}

// A mask's directory part as a host directory ending in "/".
std::string ResolveDirectory(std::string directory, const std::string& startDirectory) {
  // With the start directory "/home/", both "C:/GAMES/" and "C:GAMES/" become "/home/GAMES/",
  // while "/GAMES/" without a drive stays absolute. The two parts are joined as they are, so
  // startDirectory must end in "/" itself.
  if (directory.size() >= 2 && directory[1] == ':') {
    // A drive, and its root, are the current directory of the one file system.
    directory.erase(0, 2);
    while (!directory.empty() && directory.front() == '/')
      directory.erase(0, 1);
  }
  if (directory.empty() || directory.front() != '/')
    directory = startDirectory + directory;
  return WithSlash(std::move(directory));
}

// Whether a DOS directory search with these attribute bits finds the entry: normal files
// always, hidden, system and directory entries only when asked for.
bool FoundBySearch(std::uint8_t entryBits, std::uint8_t searchBits) {
  constexpr std::uint8_t kSpecial = attr::kHidden | attr::kSystem | attr::kDirectory;
  // Only the three special bits can exclude an entry; a read-only or archive bit makes no
  // difference.
  return (entryBits & kSpecial & ~searchBits) == 0;
}

void AddEntry(DirListing& listing, const HostDirEntry& found) {
  DirEntry entry;
  entry.hostName = found.name;
  const std::string shown = HostNameToCp437(found.name);
  // The split is at the first dot, so "A.B.C" gives "A" and "B.C". The parent entry ".." is kept
  // whole, as it would otherwise get an empty name and "." as extension.
  const std::size_t dot = shown == ".." ? std::string::npos : shown.find('.');
  entry.name = shown.substr(0, dot);
  if (dot != std::string::npos)
    entry.extension = shown.substr(dot + 1);
  entry.size = found.size;
  entry.time = found.time;
  entry.attributes = found.attributes;
  entry.order = listing.Count() + 1;
  // The totals are updated after this succeeds, so running out of memory here leaves them in step
  // with the entries.
  listing.entries.push_back(std::move(entry));
  listing.totalBytes += found.size;
  if (found.attributes == attr::kDirectory)
    ++listing.directoryCount;
}

void ReadPass(DirListing& listing, const std::string& pattern, std::uint8_t searchBits) {
  try {
    ReadHostDirectory(listing.directory, [&](const HostDirEntry& found) {
      // Once memory has run out the flag stays set, so the rest of this pass and a following one
      // add nothing.
      if (listing.outOfMemory || found.name == "." || !MatchesPattern(pattern, found.name) ||
          !FoundBySearch(found.attributes, searchBits))
        return;
      // FoundBySearch lets normal files through whatever bits are asked for, so the directory pass
      // has to drop them here or they would be listed twice.
      if (searchBits == attr::kDirectory && found.attributes != attr::kDirectory)
        return;
      AddEntry(listing, found);
    });
  } catch (const std::bad_alloc&) {
    // The entries that fitted stay; the browser decides what a short listing means.
    listing.outOfMemory = true;
  }
}

// True when a belongs before b in the sort's ascending order.
bool SortsBefore(std::uint8_t sort, const DirEntry& a, const DirEntry& b) {
  switch (sort) {
    case kSortName:
      return a.name != b.name ? a.name < b.name : a.extension < b.extension;
    case kSortExt:
      return a.extension != b.extension ? a.extension < b.extension : a.name < b.name;
    case kSortSize:
      return a.size < b.size;
    case kSortTime:
      return a.time < b.time;
    // The DOS order is the order of reading, which the numbers given in AddEntry can bring back
    // after another sort.
    default:
      return a.order < b.order;
  }
}

}  // namespace

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  if (Glob(pattern, name))
    return true;
  // As in DOS, a final ".*" also accepts a name without a dot: "*.*" fails on "README" at first,
  // then "*" alone matches it.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return Glob(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

void SplitMask(DirListing& listing) {
  std::string mask = listing.mask;
  std::replace(mask.begin(), mask.end(), '\\', '/');
  const std::size_t slash = mask.rfind('/');
  const std::size_t colon = mask.find(':');
  if (slash == std::string::npos && colon == std::string::npos) {
    listing.pattern = mask;
    listing.directory = WithSlash(listing.startDirectory);
  } else if (!mask.empty() && mask.back() == '/') {
    listing.pattern = "*.*";
    listing.directory = ResolveDirectory(mask, listing.startDirectory);
  } else if (slash == std::string::npos && colon == 1) {
    listing.pattern = mask.substr(2);
    listing.directory = WithSlash(listing.startDirectory);
  } else {
    const std::size_t cut = slash == std::string::npos ? colon + 1 : slash + 1;
    listing.pattern = mask.substr(cut);
    listing.directory = ResolveDirectory(mask.substr(0, cut), listing.startDirectory);
  }
}

void ReadListing(DirListing& listing, const BrowserSettings& settings,
                 const std::function<void()>& passStarted) {
  listing.entries.clear();
  listing.directoryCount = 0;
  listing.totalBytes = 0;
  const auto pass = [&](const std::string& pattern, std::uint8_t bits) {
    if (passStarted)
      passStarted();
    ReadPass(listing, pattern, bits);
  };
  const std::uint8_t searchBits = settings.searchAttributes;
  const std::uint8_t fileBits = searchBits & 0x27;
  // Directories are read with "*.*", not the mask's pattern, so "*.TXT" still lists the ones to
  // move into. The default 0x31 leads to both passes, with 0x21 for the files; 0x10 alone lists
  // directories only.
  if ((settings.allowNavigation || settings.returnDirectories) && (searchBits & attr::kDirectory)) {
    pass("*.*", attr::kDirectory);
    if ((searchBits & 0x37) != attr::kDirectory)
      pass(listing.pattern, fileBits);
  } else {
    pass(listing.pattern, fileBits);
  }
  // Entries are appended as they are read, so the DOS order already holds, with directories first
  // after two passes.
  if (listing.sort != kSortDos)
    SortListing(listing);
}

void SortListing(DirListing& listing) {
  // For distinct keys this is the order the exchange sort gives; entries with equal sizes or
  // times may stand in any order.
  const std::uint8_t sort = listing.sort;
  std::stable_sort(
      listing.entries.begin(), listing.entries.end(),
      [sort](const DirEntry& a, const DirEntry& b) { return SortsBefore(sort, a, b); });
}

// The index i counts from 1 and is clamped to the listing: with 5 entries in descending order, 2
// fetches element 3. The listing must not be empty. The reference holds only until the entries are
// sorted or read again.
const DirEntry& EntryAt(const DirListing& listing, int i) {
  const int count = listing.Count();
  i = std::clamp(i, 1, std::max(count, 1));
  return listing.entries[static_cast<std::size_t>(listing.ascending ? i - 1 : count - i)];
}

std::string EntryFileName(const DirEntry& entry) {
  return entry.extension.empty() ? entry.name : entry.name + "." + entry.extension;
}

std::string FormatEntry(const DirEntry& entry, bool longListing) {
  std::string line = PadOrCut(EntryFileName(entry), 12);
  if (!longListing)
    return line;
  if (entry.attributes & attr::kDirectory)
    line += PadLeft("<DIR>", 8);
  else
    line += PadLeft(IntToText(entry.size).substr(0, 8), 8);
  line += "    ";
  static constexpr std::array<const char*, 12> kMonths = {"Jan ", "Feb ", "Mar ", "Apr ",
                                                          "May ", "Jun ", "Jul ", "Aug ",
                                                          "Sep ", "Oct ", "Nov ", "Dec "};
  const DosStamp stamp = DosStamp::Unpacked(entry.time);
  const int month = stamp.Month();
  // A packed date can hold a month outside 1 to 12, such as 0, which must not index the table.
  if (month >= 1 && month <= 12)
    line += kMonths[static_cast<std::size_t>(month - 1)];
  line += TwoDigits(stamp.Day()) + "," + IntToText(stamp.Year()) + "    ";
  const int hour = stamp.Hour();
  const bool afternoon = hour >= 12;
  // Hour 13 shows as " 1" with "p" and 12 as "12" with "p", while midnight shows as " 0" with "a".
  const int shownHour = hour > 12 ? hour - 12 : hour;
  line +=
      PadLeft(IntToText(shownHour), 2) + ":" + TwoDigits(stamp.Minute()) + (afternoon ? "p" : "a");
  line += "  ";
  line += (entry.attributes & attr::kReadOnly) ? 'R' : ' ';
  line += (entry.attributes & attr::kHidden) ? 'H' : ' ';
  line += (entry.attributes & attr::kSystem) ? 'S' : ' ';
  line += (entry.attributes & attr::kArchive) ? 'A' : ' ';
  return line;
}

// The host name is used because the shown name may not open the entry. The directory must already
// end in "/", and ".." is appended like any other name, not resolved.
std::string EnterDirectory(std::string_view directory, const DirEntry& entry) {
  return WithSlash(std::string(directory) + entry.hostName);
}

// The final slash is dropped first so that the search finds the one before the last name:
// "/home/games/" gives "/home/". A path with no slash gives the root.
std::string ParentDirectory(std::string_view directory) {
  std::string parent(directory);
  if (parent.size() > 1 && parent.back() == '/')
    parent.pop_back();
  const std::size_t slash = parent.rfind('/');
  // The root has no parent: it stays where it is.
  return slash == std::string::npos ? std::string("/") : parent.substr(0, slash + 1);
}

}  // namespace ql

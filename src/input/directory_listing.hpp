#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "input/browser_settings.hpp"

namespace ql {

// The sort orders of a listing, by their numbers in the settings.
enum SortOrder : std::uint8_t {
  kSortDos = 1,
  kSortName = 2,
  kSortExt = 3,
  kSortSize = 4,
  kSortTime = 5,
};

// One directory entry. The name and extension are as the player shows them (code page 437),
// split at the first "."; the host bytes stay with the entry so a picked one opens the file it
// names, whatever the shown name could not carry.
struct DirEntry {
  std::string name;
  std::string extension;
  std::int64_t size = 0;
  std::uint32_t time = 0;  // DOS packed date (high word) and time
  std::uint8_t attributes = 0;
  std::int32_t order = 0;  // position in reading order, from 1
  std::string hostName;
};

// The listing of one browse. Directories, patterns and masks are host bytes; a directory ends
// in "/". The count is not bounded by a 16-bit field.
struct DirListing {
  std::string mask;
  std::string directory;
  std::string pattern;
  std::string startDirectory;
  std::vector<DirEntry> entries;  // always in ascending order of the current sort
  std::int64_t directoryCount = 0;
  std::int64_t totalBytes = 0;
  std::uint8_t sort = kSortDos;
  bool ascending = true;
  bool outOfMemory = false;

  int Count() const { return static_cast<int>(entries.size()); }
  std::int64_t FileCount() const { return Count() - directoryCount; }
};

// True when a host name matches a pattern of "*" and "?", letters compared without case as on
// DOS; a pattern ending in ".*" also takes names without a dot, so "*.*" takes every name.
bool MatchesPattern(std::string_view pattern, std::string_view name);

// Sets directory and pattern from mask. "\" and "/" both separate; a drive ("A:") means the
// current directory of the one file system; a directory not starting at the root is taken
// from startDirectory.
void SplitMask(DirListing& listing);

// Reads directory + pattern into an empty listing in one or two passes, as the settings ask,
// then sorts it unless the sort is DOS. passStarted is called at the start of each pass.
// A directory that cannot be read gives no entries.
void ReadListing(DirListing& listing, const BrowserSettings& settings,
                 const std::function<void()>& passStarted = {});
void SortListing(DirListing& listing);

// The i-th entry (1 to count) in display order.
const DirEntry& EntryAt(const DirListing& listing, int i);

// The entry's line: 51 characters in the long listing, 12 in the short one.
std::string FormatEntry(const DirEntry& entry, bool longListing);
// Name, then "." and the extension when there is one.
std::string EntryFileName(const DirEntry& entry);

// The directory of a chosen subdirectory, and of "..".
std::string EnterDirectory(std::string_view directory, const DirEntry& entry);
std::string ParentDirectory(std::string_view directory);

}  // namespace ql

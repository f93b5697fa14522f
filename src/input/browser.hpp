#pragma once

#include <string>
#include <string_view>

#include "input/browser_settings.hpp"
#include "platform/toolkit.hpp"

namespace ql {

// How a browse ended.
enum BrowseStatus : int {
  kBrowseChosen = 0,        // a file or (with returnDirectories) a directory, or a typed name
  kBrowseCancelled = 1,     // Esc or the right mouse button
  kBrowseNoMemory = 2,      // memory ran out in the first reading
  kBrowseNoFiles = 3,       // nothing matched and no name was typed
  kBrowseNoDirectory = 99,  // the current directory cannot be read
};

struct BrowseResult {
  int status = kBrowseCancelled;
  // The chosen path as the player shows it (code page 437), empty unless chosen.
  std::string path;
  // The same path in host bytes: it opens the entry even when the shown name needed a
  // stand-in for a character code page 437 lacks.
  std::string hostPath;
};

// The directory browser in a box on the screen: a listing of mask (cut to 80 characters) with a
// selection bar, sorting, zoom, the long and the short listing, help, a change of directory and
// a field for a typed name. The screen and the cursor are given back as they were (with
// restoreScreen). The settings are only read: each browse keeps its own copy of what it
// changes.
BrowseResult BrowseDirectory(Toolkit& tk, const BrowserSettings& settings, std::string_view mask);

}  // namespace ql

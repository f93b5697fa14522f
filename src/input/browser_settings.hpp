#pragma once

#include <cstdint>

namespace ql {

// The directory browser's settings: defaults given once at start, read at every browse.
// Only initialSort and allowNavigation change while the program runs.
struct BrowserSettings {
  std::uint8_t boxLeft = 0;   // 0 or past column 80: centred
  std::uint8_t boxTop = 0;    // 1 to rows - 2, else 5
  std::uint8_t listRows = 0;  // 1 to 23, else 8
  bool infoArea = true;
  std::uint8_t boxStyle = 1;  // frame style 0-4; 5-9 with a shadow
  bool longListing = true;
  std::uint8_t shortColumns = 5;
  std::uint8_t initialSort = 1;  // 1 DOS, 2 NAME, 3 EXT, 4 SIZE, 5 TIME
  std::uint8_t ascending = 1;    // 1 ascending, else descending
  std::uint8_t searchAttributes = 0x31;
  bool allowEscape = true;
  bool allowHelp = true;
  bool allowZoom = true;
  std::uint8_t zoomBottom = 25;
  bool allowSorting = true;
  bool allowTyping = true;
  bool allowNavigation = true;
  bool returnDirectories = false;
  bool restoreScreen = true;
  bool allowToggle = true;
  // Colours: light grey on blue box, yellow key names, white files and yellow directories on
  // black, the bar black on cyan.
  std::uint8_t frameFg = 7, frameBg = 1;
  std::uint8_t highlightFg = 14;
  std::uint8_t listBg = 0;
  std::uint8_t fileFg = 15;
  std::uint8_t directoryFg = 14;
  std::uint8_t barFg = 0, barBg = 3;
};

// The defaults, with the colour set of the display: the colours above, or on a monochrome one
// white on black with directories in light grey and the bar black on light grey.
inline BrowserSettings DefaultBrowserSettings(bool colour) {
  BrowserSettings settings;
  if (!colour) {
    settings.frameFg = 15;
    settings.frameBg = 0;
    settings.highlightFg = 15;
    settings.directoryFg = 7;
    settings.barBg = 7;
  }
  return settings;
}

}  // namespace ql

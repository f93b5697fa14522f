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
};

}  // namespace ql

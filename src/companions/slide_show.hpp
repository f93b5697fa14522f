#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit.hpp"

namespace ql {

// One screen of a slide show: up to 24 lines of up to 80 characters, in its colours.
struct Slide {
  std::vector<std::string> lines;
  int fore = 15;  // white
  int back = 1;   // on blue, the player's colours
  friend bool operator==(const Slide&, const Slide&) = default;
};

inline constexpr std::size_t kSlideRows = 24;

// A palette name ("light grey", "lightgrey", "Yellow") or a number, as its colour; nothing for
// anything else.
std::optional<int> ColourByName(std::string_view name);

// The screens of a slide show file's lines: separated by a form feed or by a line holding only
// "---". A screen's first line "#COLOURS fore back" (palette names, a background of the first
// eight) sets its colours and is not shown; a "#COLOURS" line that names no such pair is shown
// as text, so the author sees it. Lines beyond 24 of a screen are dropped, and so is an empty
// screen after the last separator.
std::vector<Slide> ReadSlides(const std::vector<std::string>& lines);

// The slides, one screen at a time with the status line "n / N" on row 25, until Esc.
void RunSlideShow(Toolkit& tk, const std::vector<Slide>& slides);

}  // namespace ql

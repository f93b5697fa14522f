/*
 * Turns lines of text into coloured screens and pages through them. ReadSlides cuts the lines at
 * the separators and gives each block to MakeSlide, which takes the colours from the block's first
 * line if ColoursLine accepts it. RunSlideShow then works on the finished slides, keeping only the
 * index of the current one and redrawing after each key or mouse code.
 */
#include "companions/slide_show.hpp"

#include <array>

#include "platform/colours.hpp"
#include "platform/key_codes.hpp"
#include "platform/strings.hpp"

namespace ql {

using namespace colour;

namespace {

constexpr char kFormFeed = '\f';
constexpr std::string_view kColoursWord = "#COLOURS";
constexpr int kBackgrounds = 8;

// The position of a name is its colour number, so the order matters; the first kBackgrounds
// entries are the ones allowed as backgrounds.
constexpr std::array<std::string_view, 16> kPalette = {
    "BLACK",    "BLUE",         "GREEN",    "CYAN",      "RED",        "MAGENTA",
    "BROWN",    "LIGHTGREY",    "DARKGREY", "LIGHTBLUE", "LIGHTGREEN", "LIGHTCYAN",
    "LIGHTRED", "LIGHTMAGENTA", "YELLOW",   "WHITE"};

// The words of a line, split at blanks.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  for (;;) {
    line = StripLeading(line);
    if (line.empty())
      return words;
    // For the last word find returns npos, which min turns into the rest of the line.
    const std::size_t end = std::min(line.find(' '), line.size());
    words.emplace_back(line.substr(0, end));
    line.remove_prefix(end);
  }
}

// The colours of a "#COLOURS fore back" line; a palette name may be written as two words.
std::optional<std::pair<int, int>> ColoursLine(std::string_view line) {
  const std::vector<std::string> words = Words(line);
  if (words.size() < 3 || UpperCase(words[0]) != kColoursWord)
    return std::nullopt;
  // Tries each place where the first name could end and takes the first that gives two colours.
  // For "#COLOURS light grey blue", LIGHT with GREYBLUE fails, then LIGHTGREY with BLUE gives 7
  // and 1.
  for (std::size_t split = 2; split < words.size(); ++split) {
    std::string fore, back;
    for (std::size_t i = 1; i < words.size(); ++i)
      (i < split ? fore : back) += words[i];
    const std::optional<int> f = ColourByName(fore);
    const std::optional<int> b = ColourByName(back);
    if (f && b && *b < kBackgrounds)
      return std::pair{*f, *b};
  }
  return std::nullopt;
}

Slide MakeSlide(std::vector<std::string> lines) {
  Slide slide;
  if (!lines.empty()) {
    if (const auto colours = ColoursLine(lines.front())) {
      slide.fore = colours->first;
      slide.back = colours->second;
      lines.erase(lines.begin());
    }
  }
  // Cut only after the colours line is gone, so that line does not cost the screen one of its 24
  // rows.
  if (lines.size() > kSlideRows)
    lines.resize(kSlideRows);
  slide.lines = std::move(lines);
  return slide;
}

// The number counts from 0 and is shown from 1.
void DrawSlide(Toolkit& tk, const Slide& slide, std::size_t number, std::size_t count) {
  // Each slide is a screen of its own, which a reader says whole, its "n / N" last; the one
  // shown again (a key at either end) is not said again.
  tk.ClearScreen();
  tk.ClearArea(1, 1, kColumns, static_cast<int>(kSlideRows), slide.fore, slide.back);
  for (std::size_t i = 0; i < slide.lines.size(); ++i)
    tk.PutText(1, static_cast<int>(i) + 1, slide.fore, slide.back, slide.lines[i]);
  tk.ClearArea(1, kRows, kColumns, kRows, kBlack, kLightGrey);
  tk.PutText(2, kRows, kBlack, kLightGrey,
             std::to_string(number + 1) + " / " + std::to_string(count));
  constexpr std::string_view kHint = "PgDn Space: next   PgUp: previous   Home End   Esc leaves";
  // Starts so that the hint ends one column short of the right edge.
  tk.PutText(kColumns - static_cast<int>(kHint.size()), kRows, kBlack, kLightGrey, kHint);
}

}  // namespace

// Compares in capitals without blanks, dashes or underscores, so "light-grey" and "Light Grey"
// both become LIGHTGREY, colour 7.
std::optional<int> ColourByName(std::string_view name) {
  std::string key;
  for (const char c : name)
    if (c != ' ' && c != '-' && c != '_')
      key += UpCase(c);
  // Text that reads as a number is settled here: 0 to 15 is the colour itself, and 16 gives
  // nothing.
  if (const std::optional<long long> number = ParseInteger(key)) {
    if (*number >= 0 && *number < static_cast<long long>(kPalette.size()))
      return static_cast<int>(*number);
    return std::nullopt;
  }
  // "Gray" as well as "grey": both spellings are in use.
  if (const std::size_t gray = key.find("GRAY"); gray != std::string::npos)
    key.replace(gray, 4, "GREY");
  for (std::size_t i = 0; i < kPalette.size(); ++i)
    if (key == kPalette[i])
      return static_cast<int>(i);
  return std::nullopt;
}

std::vector<Slide> ReadSlides(const std::vector<std::string>& lines) {
  std::vector<Slide> slides;
  std::vector<std::string> current;
  for (const std::string& line : lines) {
    // Blanks after the dashes are allowed, blanks before them are not.
    if (StripTrailing(line) == "---") {
      slides.push_back(MakeSlide(std::move(current)));
      // A moved-from vector has no promised contents, so it is cleared before it collects the next
      // screen.
      current.clear();
      continue;
    }
    // A form feed ends the screen where it stands; the rest of its line starts the next.
    std::string_view rest = line;
    // One line may hold several form feeds: "a", feed, "b", feed, "c" ends the current screen with
    // "a", makes a screen of "b" and starts the next with "c".
    for (std::size_t feed = rest.find(kFormFeed); feed != std::string_view::npos;
         feed = rest.find(kFormFeed)) {
      // A feed at the start of the line adds no empty line to the screen it ends.
      if (feed > 0)
        current.emplace_back(rest.substr(0, feed));
      slides.push_back(MakeSlide(std::move(current)));
      current.clear();
      rest.remove_prefix(feed + 1);
    }
    // An empty line without a feed is kept as a blank row, but nothing left after a feed is not a
    // line.
    if (!rest.empty() || line.find(kFormFeed) == std::string::npos)
      current.emplace_back(rest);
  }
  // A separator at the very end adds no screen, yet a file with no lines still gives one empty
  // slide.
  if (!current.empty() || slides.empty())
    slides.push_back(MakeSlide(std::move(current)));
  return slides;
}

void RunSlideShow(Toolkit& tk, const std::vector<Slide>& slides) {
  // Without this, last would wrap around and slides[at] would read outside the vector.
  if (slides.empty())
    return;
  tk.CursorOff();
  std::size_t at = 0;
  const std::size_t last = slides.size() - 1;
  for (;;) {
    DrawSlide(tk, slides[at], at, slides.size());
    const std::uint8_t k = tk.ReadKeyCode();
    // The left button goes forward and stops at the last slide; the right one leaves the show.
    if (tk.LastCodeFromMouse()) {
      if (k == key::kLeftButton && at < last)
        ++at;
      else if (k == key::kRightButton)
        return;
      continue;
    }
    switch (k) {
      case key::kPgDn:
      case key::kSpace:
      case key::kRight:
      case key::kEnter:
        // Held at the last slide, as the step back is held at 0, so the show does not run round.
        at = std::min(at + 1, last);
        break;
      case key::kPgUp:
      case key::kLeft:
      case key::kBackspace:
        at = at > 0 ? at - 1 : 0;
        break;
      case key::kHome:
        at = 0;
        break;
      case key::kEnd:
        at = last;
        break;
      case key::kEsc:
        return;
      default:
        break;
    }
  }
}

}  // namespace ql

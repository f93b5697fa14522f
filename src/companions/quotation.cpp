#include "companions/quotation.hpp"

#include <algorithm>

#include "companions/companion_screen.hpp"
#include "input/prompts.hpp"
#include "platform/colours.hpp"
#include "platform/strings.hpp"

namespace ql {

using namespace colour;

namespace {

// The widest text the window holds: the screen less its frame, margins and shadow.
constexpr std::size_t kMaxTextWidth = 72;
constexpr std::size_t kMaxTextLines = 19;

bool IsEmptyLine(const std::string& line) {
  return StripTrailing(line).empty();
}

// A line cut into pieces of at most width, at blanks where it can.
void Wrap(std::string_view line, std::size_t width, std::vector<std::string>& out) {
  line = StripTrailing(line);
  while (line.size() > width) {
    std::size_t cut = line.rfind(' ', width);
    if (cut == std::string_view::npos || cut == 0)
      cut = width;
    out.emplace_back(StripTrailing(line.substr(0, cut)));
    line = StripLeading(line.substr(cut));
  }
  out.emplace_back(line);
}

}  // namespace

std::vector<Quotation> ReadQuotations(const std::vector<std::string>& lines) {
  std::vector<Quotation> quotations;
  Quotation current;
  const auto finish = [&] {
    if (current.lines.empty() && current.author.empty())
      return;
    // The author's line is the last of the block; a block that is only that line is a
    // quotation of one line that starts with a dash.
    if (current.lines.size() > 1 && StripLeading(current.lines.back()).starts_with('-')) {
      current.author = std::string(StripTrailing(StripLeading(current.lines.back())));
      current.lines.pop_back();
    }
    quotations.push_back(std::move(current));
    current = {};
  };
  for (const std::string& line : lines) {
    if (IsEmptyLine(line))
      finish();
    else
      current.lines.push_back(line);
  }
  finish();
  return quotations;
}

namespace {

// The lines of the window, the author's last.
struct Layout {
  std::vector<std::string> lines;
  std::size_t authorLines = 0;
};

Layout LayOut(const Quotation& quotation, std::size_t width) {
  Layout layout;
  for (const std::string& line : quotation.lines)
    Wrap(line, width, layout.lines);
  if (!quotation.author.empty()) {
    std::vector<std::string> author;
    Wrap(quotation.author, width, author);
    layout.authorLines = author.size();
    for (const std::string& line : author)
      layout.lines.push_back(PadLeft(line, width));
  }
  return layout;
}

}  // namespace

std::vector<std::string> QuotationText(const Quotation& quotation, std::size_t width) {
  return LayOut(quotation, width).lines;
}

void ShowQuotation(Toolkit& tk, const Quotation& quotation) {
  // As wide as its widest line at the most the screen holds (the author's unpadded).
  std::size_t width = 1;
  const Layout widest = LayOut(quotation, kMaxTextWidth);
  for (std::size_t i = 0; i < widest.lines.size(); ++i) {
    const bool author = i + widest.authorLines >= widest.lines.size();
    const std::string_view line = widest.lines[i];
    width = std::max(width, author ? StripLeading(line).size() : StripTrailing(line).size());
  }
  // The author stands at the right edge of the text, however narrow the text is.
  Layout layout = LayOut(quotation, width);
  // A quotation too long for the screen keeps its first lines and its author.
  if (layout.lines.size() > kMaxTextLines) {
    const std::size_t keep = kMaxTextLines - std::min(layout.authorLines, kMaxTextLines);
    layout.lines.erase(layout.lines.begin() + static_cast<std::ptrdiff_t>(keep),
                       layout.lines.end() - static_cast<std::ptrdiff_t>(
                                                std::min(layout.authorLines, kMaxTextLines)));
  }
  const int w = static_cast<int>(std::max<std::size_t>(width, 20));
  const int h = static_cast<int>(layout.lines.size());
  const int left = (kColumns - (w + 4)) / 2 + 1;
  const int top = (kRows - (h + 4)) / 2 + 1;
  ShowBackdrop(tk, "Quotation");
  tk.OpenWindow(left, top, left + w + 3, top + h + 3, kWhite, kBlue, kWindowStyle);
  const std::size_t firstAuthorLine =
      layout.lines.size() - std::min(layout.authorLines, layout.lines.size());
  for (std::size_t i = 0; i < layout.lines.size(); ++i)
    tk.PutText(left + 2, top + 2 + static_cast<int>(i), i >= firstAuthorLine ? kYellow : kWhite,
               kBlue, layout.lines[i]);
  ShowKeyHint(tk, "Press any key.");
  WaitAnyKey(tk);
  tk.CloseWindow();
}

}  // namespace ql

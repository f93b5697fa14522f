#include "terminal/narrator.hpp"

#include <algorithm>
#include <string_view>

#include "platform/cp437.hpp"

namespace ql {
namespace {

constexpr std::size_t kLineWidth = kColumns;
// A frame that changes this many rows is a new screen, however it was drawn.
constexpr int kManyRows = kRows / 2;
// How far above a field its prompt may stand.
constexpr int kPromptRowsAbove = 3;

using Rows = std::array<std::string, kRows>;

bool Blank(char c) {
  return c == ' ';
}

// The pointers that mark a highlighted item (► item ◄) or a key (◄┘): the focus line says
// what they point at.
bool IsMarker(std::uint8_t ch) {
  return ch == 0x10 || ch == 0x11 || ch == 0x1E || ch == 0x1F;
}

// The rows as a reader sees them: drawing characters blank, pictures as their words.
Rows ReadRows(const ScreenBuffer& screen, const std::vector<Picture>& pictures) {
  Rows rows;
  for (int row = 1; row <= kRows; ++row) {
    std::string& text = rows[static_cast<std::size_t>(row - 1)];
    text.resize(kColumns);
    for (int col = 1; col <= kColumns; ++col) {
      const std::uint8_t ch = screen.At(col, row).ch;
      text[static_cast<std::size_t>(col - 1)] =
          ch == 0 || IsCp437Drawing(ch) || IsMarker(ch) ? ' ' : static_cast<char>(ch);
    }
  }
  for (const Picture& p : pictures) {
    const int x1 = std::max(p.x1, 1), x2 = std::min(p.x2, kColumns);
    const int y1 = std::max(p.y1, 1), y2 = std::min(p.y2, kRows);
    if (x1 > x2 || y1 > y2)
      continue;
    const auto width = static_cast<std::size_t>(x2 - x1 + 1);
    for (int row = y1; row <= y2; ++row)
      rows[static_cast<std::size_t>(row - 1)].replace(static_cast<std::size_t>(x1 - 1), width,
                                                      width, ' ');
    // One blank first, so the words do not run into a label just before the picture.
    const std::string said = " " + p.said;
    rows[static_cast<std::size_t>(y1 - 1)].replace(
        static_cast<std::size_t>(x1 - 1), std::min(width, said.size()), said.substr(0, width));
  }
  return rows;
}

// Blanks that part two pieces of text on a row: a label and its value stand two apart.
constexpr std::size_t kGap = 3;

// True when the blanks from `at` on (or back from it) are a gap between pieces.
bool GapAfter(const std::string& row, std::size_t at) {
  for (std::size_t i = 0; i < kGap; ++i) {
    if (at + i >= row.size())
      return true;
    if (!Blank(row[at + i]))
      return false;
  }
  return true;
}
bool GapBefore(const std::string& row, std::size_t at) {
  for (std::size_t i = 0; i < kGap; ++i) {
    if (at < i + 1)
      return true;
    if (!Blank(row[at - i - 1]))
      return false;
  }
  return true;
}

// Trimmed, with runs of blanks (the layout's gaps) held to two.
std::string Tidy(std::string_view text) {
  std::string out;
  int blanks = 0;
  for (char c : text) {
    if (Blank(c)) {
      ++blanks;
      continue;
    }
    if (!out.empty())
      out.append(static_cast<std::size_t>(std::min(blanks, 2)), ' ');
    blanks = 0;
    out += c;
  }
  return out;
}

std::string FieldContent(const ScreenBuffer& screen, const Focus& field) {
  std::string content;
  for (int col = field.col; col < field.col + field.width && col <= kColumns; ++col) {
    const std::uint8_t ch = screen.At(col, field.row).ch;
    content += ch == 0 ? ' ' : static_cast<char>(ch);
  }
  content.erase(content.find_last_not_of(' ') + 1);
  return content;
}

bool InsideRows(int row) {
  return row >= 1 && row <= kRows;
}

}  // namespace

void Narrator::NewLine(std::string& out) {
  if (started_)
    out += '\n';
  started_ = true;
  column_ = 0;
}

// Code-page-437 text as lines of UTF-8 of at most 80 characters, broken at a blank where one
// is near.
void Narrator::AppendLines(std::string& out, std::string_view text) {
  while (!text.empty()) {
    std::size_t cut = text.size();
    if (cut > kLineWidth) {
      cut = text.rfind(' ', kLineWidth);
      if (cut == std::string_view::npos || cut == 0)
        cut = kLineWidth;
    }
    std::string_view line = text.substr(0, cut);
    while (!line.empty() && Blank(line.back()))
      line.remove_suffix(1);
    NewLine(out);
    out += Cp437TextToUtf8(line);
    column_ = static_cast<int>(line.size());
    text.remove_prefix(cut);
    while (!text.empty() && Blank(text.front()))
      text.remove_prefix(1);
  }
  lineOpen_ = false;
}

std::string Narrator::FocusLine(const Focus& focus) const {
  return focus.kind == Focus::Kind::Item ? Tidy(focus.name) : std::string();
}

std::vector<Narrator::Said> Narrator::Whole(const Rows& rows) const {
  std::vector<Said> said;
  for (int row = 1; row <= kRows; ++row) {
    std::string text = Tidy(rows[static_cast<std::size_t>(row - 1)]);
    if (!text.empty())
      said.push_back({row, std::move(text)});
  }
  return said;
}

// The changed part of each changed row, widened to the whole piece of text it falls in (a
// piece ends at a gap of three blanks), so "Correct:  2" is said, not "2". On the rows of an
// open window only its own columns count: what stands beside it is the screen under it.
std::vector<Narrator::Said> Narrator::Changes(const Rows& rows, const ScreenNotes& notes) const {
  std::vector<Said> said;
  int changed = 0;
  for (int row = 1; row <= kRows; ++row) {
    const std::string& now = rows[static_cast<std::size_t>(row - 1)];
    const std::string& before = rows_[static_cast<std::size_t>(row - 1)];
    if (now == before)
      continue;
    ++changed;
    std::size_t lo = 0, hi = now.size() - 1;
    if (notes.windows > 0 && row >= notes.windowTop && row <= notes.windowBottom) {
      lo = static_cast<std::size_t>(std::clamp(notes.windowLeft, 1, kColumns) - 1);
      hi = static_cast<std::size_t>(std::clamp(notes.windowRight, 1, kColumns) - 1);
    }
    std::size_t first = lo;
    while (first <= hi && now[first] == before[first])
      ++first;
    if (first > hi)
      continue;  // the change is beside the window
    std::size_t last = hi;
    while (now[last] == before[last])
      --last;
    while (first <= last && Blank(now[first]))
      ++first;
    while (last > first && Blank(now[last]))
      --last;
    if (first > last)
      continue;  // the row was blanked
    while (first > lo && !GapBefore(now, first))
      --first;
    while (last < hi && !GapAfter(now, last + 1))
      ++last;
    std::string text = Tidy(std::string_view(now).substr(first, last - first + 1));
    if (!text.empty())
      said.push_back({row, std::move(text)});
  }
  if (changed >= kManyRows)
    return Whole(rows);
  return said;
}

void Narrator::OpenField(const ScreenBuffer& screen, const Rows& rows, const Focus& field,
                         std::vector<Said>& said, std::string& out) {
  // The prompt: the text before the field on its row, else the nearest text above it. The
  // field's line says it, so the rows it comes from are not said on their own.
  std::erase_if(said, [&](const Said& s) { return s.row == field.row; });
  prompt_ = Tidy(field.name);
  promptRow_ = field.row;
  if (prompt_.empty() && InsideRows(field.row)) {
    const std::string& row = rows[static_cast<std::size_t>(field.row - 1)];
    prompt_ = Tidy(std::string_view(row).substr(
        0, static_cast<std::size_t>(std::clamp(field.col - 1, 0, kColumns))));
    promptRow_ = field.row;
    for (int above = field.row - 1;
         prompt_.empty() && above >= 1 && above >= field.row - kPromptRowsAbove; --above) {
      prompt_ = Tidy(rows[static_cast<std::size_t>(above - 1)]);
      if (!prompt_.empty()) {
        promptRow_ = above;
        std::erase_if(said, [&](const Said& s) { return s.row == above; });
      }
    }
  }
  for (const Said& s : said)
    AppendLines(out, s.text);
  said.clear();
  field_ = field;
  content_ = FieldContent(screen, field);
  StartLine(out);
}

void Narrator::StartLine(std::string& out) {
  std::string line = prompt_;
  if (!line.empty())
    line += ' ';
  line += content_;
  // Whole lines of 80 first; the rest stays open for the echo.
  NewLine(out);
  while (line.size() > kLineWidth) {
    out += Cp437TextToUtf8(std::string_view(line).substr(0, kLineWidth));
    NewLine(out);
    line.erase(0, kLineWidth);
  }
  out += Cp437TextToUtf8(line);
  column_ = static_cast<int>(line.size());
  lineOpen_ = true;
}

void Narrator::Echo(const std::string& content, std::string& out) {
  if (content.starts_with(content_)) {
    for (std::size_t i = content_.size(); i < content.size(); ++i) {
      if (column_ >= static_cast<int>(kLineWidth))
        NewLine(out);
      out += Cp437TextToUtf8(std::string_view(content).substr(i, 1));
      ++column_;
    }
  } else if (content_.starts_with(content) &&
             static_cast<int>(content_.size() - content.size()) <= column_) {
    for (std::size_t i = content.size(); i < content_.size(); ++i)
      out += "\b \b";
    column_ -= static_cast<int>(content_.size() - content.size());
  } else {
    content_ = content;
    StartLine(out);
    return;
  }
  content_ = content;
}

std::string Narrator::Frame(const ScreenBuffer& screen, const ScreenNotes& notes) {
  std::string out;
  const Rows rows = ReadRows(screen, notes.pictures);
  const Focus& focus = notes.focus;
  const bool field = focus.kind == Focus::Kind::Field;
  const bool sameField = lineOpen_ && field && focus.col == field_.col && focus.row == field_.row &&
                         focus.name == field_.name;
  const bool sameScreen = !fresh_ && notes.screenSerial == serial_ && notes.windows == windows_;

  bool echoed = false;
  if (sameField && sameScreen) {
    // Typing changes the field's row only; anything else is said as it comes.
    bool others = false;
    for (int row = 1; row <= kRows; ++row)
      others = others || (row != focus.row && rows[static_cast<std::size_t>(row - 1)] !=
                                                  rows_[static_cast<std::size_t>(row - 1)]);
    if (!others) {
      Echo(FieldContent(screen, focus), out);
      echoed = true;
    }
  }
  if (!echoed) {
    lineOpen_ = false;
    // A new screen that is the one just said (a screen kept while a pause ran) is not new.
    const bool whole = fresh_ || (notes.screenSerial != serial_ && rows != rows_);
    const auto depth = static_cast<std::size_t>(std::max(notes.windows, 0));
    const bool back =
        !whole && notes.windows < windows_ && depth < byDepth_.size() && byDepth_[depth] == rows;
    std::vector<Said> said;
    if (whole)
      said = Whole(rows);
    else if (!back)
      said = Changes(rows, notes);
    const bool moved = focus.kind != focus_.kind || focus.col != focus_.col ||
                       focus.row != focus_.row || focus.name != focus_.name;
    if (field) {
      OpenField(screen, rows, focus, said, out);
    } else {
      for (const Said& s : said)
        AppendLines(out, s.text);
      if (whole || back || moved)
        AppendLines(out, FocusLine(focus));
    }
  }

  rows_ = rows;
  byDepth_.resize(static_cast<std::size_t>(std::max(notes.windows, 0)) + 1);
  byDepth_.back() = rows;
  focus_ = focus;
  serial_ = notes.screenSerial;
  windows_ = notes.windows;
  fresh_ = false;
  return out;
}

std::string Narrator::Repeat() {
  std::string out;
  const bool inField = lineOpen_;
  std::vector<Said> said = Whole(rows_);
  if (inField)
    std::erase_if(said, [&](const Said& s) { return s.row == field_.row || s.row == promptRow_; });
  for (const Said& s : said)
    AppendLines(out, s.text);
  AppendLines(out, FocusLine(focus_));
  if (inField)
    StartLine(out);
  return out;
}

void Narrator::Forget() {
  fresh_ = true;
  lineOpen_ = false;
}

std::string Narrator::Finish() {
  lineOpen_ = false;
  if (!started_)
    return {};
  started_ = false;
  return "\n";
}

}  // namespace ql

#include "terminal/frame_encoder.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <string_view>

#include "platform/cp437.hpp"

namespace ql {
namespace {

bool NonEmpty(const char* s) {
  return s != nullptr && *s != '\0';
}

// The text-mode colour order is blue-green-red from bit 0 up; ANSI's is red-green-blue.
int AnsiFromDos(int colour) {
  return (colour & 0x0A) | ((colour & 1) << 2) | ((colour & 4) >> 2);
}

void AppendNumber(int n, std::string& out) {
  char digits[12];
  out.append(digits, std::to_chars(std::begin(digits), std::end(digits), n).ptr);
}

constexpr std::uint32_t kVga[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

constexpr int NearestIndex(std::uint32_t rgb) {
  const int r = static_cast<int>(rgb >> 16), g = static_cast<int>((rgb >> 8) & 0xFF),
            b = static_cast<int>(rgb & 0xFF);
  auto distance = [&](int r2, int g2, int b2) {
    return (r - r2) * (r - r2) + (g - g2) * (g - g2) + (b - b2) * (b - b2);
  };
  constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  int best = 16, bestDistance = 1 << 30;
  for (int i = 0; i < 216; ++i) {
    const int d = distance(kLevels[i / 36], kLevels[(i / 6) % 6], kLevels[i % 6]);
    if (d < bestDistance)
      best = 16 + i, bestDistance = d;
  }
  for (int i = 0; i < 24; ++i) {
    const int level = 8 + 10 * i;
    const int d = distance(level, level, level);
    if (d < bestDistance)
      best = 232 + i, bestDistance = d;
  }
  return best;
}

// The palette index of each text-mode colour, found once by the compiler rather than by a
// search at every change of colour.
constexpr std::array<std::uint8_t, 16> kPaletteOfVga = [] {
  std::array<std::uint8_t, 16> table{};
  for (int colour = 0; colour < 16; ++colour)
    table[static_cast<std::size_t>(colour)] = static_cast<std::uint8_t>(NearestIndex(kVga[colour]));
  return table;
}();

// Room for a whole frame at its dearest usual cost (a colour change and a three-byte character
// in many cells), so the first frame is not built by repeated regrowth.
constexpr std::size_t kWholeFrameBytes = 8 * 1024;

}  // namespace

ColourMode ChooseColourMode(int terminfoColours, const char* colorTerm, const char* noColor) {
  if (NonEmpty(noColor))
    return ColourMode::Monochrome;
  if (terminfoColours < 8)
    return ColourMode::Monochrome;
  if (NonEmpty(colorTerm) &&
      (std::string_view(colorTerm) == "truecolor" || std::string_view(colorTerm) == "24bit")) {
    return ColourMode::TrueColour;
  }
  if (terminfoColours >= 256)
    return ColourMode::Palette256;
  if (terminfoColours >= 16)
    return ColourMode::Ansi16;
  return ColourMode::Ansi8;
}

std::uint32_t FrameEncoder::VgaRgb(int colour) {
  return kVga[colour & 0x0F];
}

FrameEncoder::FrameEncoder(TerminalFeatures features) : features_(std::move(features)) {
  if (!features_.utf8)
    return;
  std::string bytes;
  for (std::size_t ch = 0; ch < utf8Glyphs_.size(); ++ch) {
    bytes.clear();
    AppendUtf8(bytes, Cp437ToUnicode()[ch]);
    Utf8Glyph& glyph = utf8Glyphs_[ch];
    glyph.size = static_cast<std::uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), glyph.bytes.begin());
  }
}

int FrameEncoder::NearestPaletteIndex(std::uint32_t rgb) {
  return NearestIndex(rgb);
}

void FrameEncoder::Invalidate() {
  shown_.reset();
  pen_.reset();
  col_ = row_ = 0;
  shape_ = Shape::Unknown;
  cursorVisible_.reset();
}

FrameEncoder::Pen FrameEncoder::PenFor(std::uint8_t attr) const {
  const int fore = attr & 0x0F;
  const int back = (attr >> 4) & 0x07;
  Pen pen;
  pen.blink = (attr & 0x80) != 0;
  switch (features_.colours) {
    case ColourMode::Monochrome:
      // As the monochrome adapter shows the attributes: black on a light background is
      // inverse, the intensity bit is bright, blue on black is underlined.
      pen.reverse = back != 0 && (fore & 7) == 0;
      pen.bold = (fore & 8) != 0;
      pen.underline = back == 0 && (fore & 7) == 1;
      break;
    case ColourMode::Ansi8:
      pen.fore = fore & 7;
      pen.back = back;
      pen.bold = (fore & 8) != 0;
      break;
    default:
      pen.fore = fore;
      pen.back = back;
      break;
  }
  return pen;
}

void FrameEncoder::AppendColour(int colour, bool back, std::string& out) const {
  switch (features_.colours) {
    case ColourMode::Monochrome:
      out += back ? "49" : "39";
      return;
    case ColourMode::Ansi8:
    case ColourMode::Ansi16: {
      const int ansi = AnsiFromDos(colour);
      AppendNumber((ansi & 8 ? (back ? 100 : 90) : (back ? 40 : 30)) + (ansi & 7), out);
      return;
    }
    case ColourMode::Palette256:
      out += back ? "48;5;" : "38;5;";
      AppendNumber(kPaletteOfVga[static_cast<std::size_t>(colour & 0x0F)], out);
      return;
    case ColourMode::TrueColour: {
      const std::uint32_t rgb = VgaRgb(colour);
      out += back ? "48;2;" : "38;2;";
      AppendNumber(static_cast<int>(rgb >> 16), out);
      out += ';';
      AppendNumber(static_cast<int>((rgb >> 8) & 0xFF), out);
      out += ';';
      AppendNumber(static_cast<int>(rgb & 0xFF), out);
      return;
    }
  }
}

void FrameEncoder::SetPen(const Pen& pen, std::string& out) {
  if (pen_ && *pen_ == pen)
    return;
  // Written straight into the output: a pen that differs always has at least one parameter.
  out += "\x1b[";
  bool first = true;
  auto add = [&](std::string_view p) {
    if (!first)
      out += ';';
    first = false;
    out += p;
  };
  Pen from;
  if (!pen_) {
    add("0");
  } else {
    from = *pen_;
  }
  auto toggle = [&](bool was, bool now, std::string_view on, std::string_view off) {
    if (was != now)
      add(now ? on : off);
  };
  toggle(from.bold, pen.bold, "1", "22");
  toggle(from.underline, pen.underline, "4", "24");
  toggle(from.blink, pen.blink, "5", "25");
  toggle(from.reverse, pen.reverse, "7", "27");
  auto colour = [&](int was, int now, bool back) {
    if (now < 0 || (pen_ && was == now))
      return;
    if (!first)
      out += ';';
    first = false;
    AppendColour(now, back, out);
  };
  colour(from.fore, pen.fore, false);
  colour(from.back, pen.back, true);
  out += 'm';
  pen_ = pen;
}

void FrameEncoder::MoveTo(int col, int row, std::string& out) {
  if (row == row_ && col == col_)
    return;
  const bool ownMoves = !features_.cursorAt.empty();
  if (row == row_ && col_ > 0 && col > col_ && (!ownMoves || !features_.cursorRight.empty())) {
    if (ownMoves) {
      out += features_.cursorRight[static_cast<std::size_t>(col - col_ - 1)];
    } else {
      out += "\x1b[";
      if (col - col_ > 1)
        AppendNumber(col - col_, out);
      out += 'C';
    }
  } else if (ownMoves) {
    out += features_.cursorAt[static_cast<std::size_t>((row - 1) * kColumns + col - 1)];
  } else if (col == 1 && row == 1) {
    out += "\x1b[H";
  } else {
    out += "\x1b[";
    AppendNumber(row, out);
    if (col > 1) {
      out += ';';
      AppendNumber(col, out);
    }
    out += 'H';
  }
  col_ = col;
  row_ = row;
}

void FrameEncoder::PutGlyph(std::uint8_t ch, std::string& out) {
  if (features_.utf8) {
    const Utf8Glyph& glyph = utf8Glyphs_[ch];
    out.append(glyph.bytes.data(), glyph.size);
    return;
  }
  const Cp437Fallback fallback = Cp437FallbackFor(ch);
  const char acs = fallback.acs != 0 && !features_.enterAcs.empty()
                       ? features_.acsMap[static_cast<unsigned char>(fallback.acs)]
                       : 0;
  if (acs != 0) {
    if (!inAcs_)
      out += features_.enterAcs;
    inAcs_ = true;
    out += acs;
    return;
  }
  if (inAcs_)
    out += features_.leaveAcs;
  inAcs_ = false;
  out += fallback.ascii;
}

void FrameEncoder::PlaceCursor(const Cursor& cursor, std::string& out) {
  const bool visible = !cursor.hidden && cursor.startLine <= cursor.endLine &&
                       (cursor.startLine & 0x20) == 0 &&
                       ScreenBuffer::Inside(cursor.col, cursor.row);
  // A hidden cursor is placed too: screen readers that follow the terminal take its place
  // as the focus.
  if (ScreenBuffer::Inside(cursor.col, cursor.row))
    MoveTo(cursor.col, cursor.row, out);
  if (cursorVisible_ != visible) {
    out += visible ? features_.showCursor : features_.hideCursor;
    cursorVisible_ = visible;
  }
  if (!visible || !features_.cursorShape)
    return;
  // The one rule of what is a block (the headless display's too). Both shapes blink, as the
  // hardware cursor does; sent after showing it, which may reset the blinking.
  const Shape shape = IsBlockCursor(cursor) ? Shape::Block : Shape::Underline;
  if (shape != shape_) {
    out += shape == Shape::Block ? "\x1b[1 q" : "\x1b[3 q";
    shape_ = shape;
  }
}

void FrameEncoder::Encode(const ScreenBuffer& screen, const Cursor& cursor, std::string& out) {
  if (!shown_) {
    // The whole terminal, beyond the 80 x 25 cells too, in the terminal's own colours.
    out.reserve(out.size() + kWholeFrameBytes);
    out += "\x1b[0m";
    out += features_.clearScreen;
    pen_ = Pen{};
    col_ = row_ = 1;
  }
  const auto& cells = screen.Cells();
  const Cell* shown = shown_ ? shown_->Cells().data() : nullptr;
  int penAttr = -1;  // the attribute whose pen this frame last set
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Cell cell = cells[i];
    if (shown != nullptr && shown[i] == cell)
      continue;
    const int row = static_cast<int>(i / kColumns) + 1;
    const int col = static_cast<int>(i % kColumns) + 1;
    MoveTo(col, row, out);
    if (cell.attr != penAttr) {
      SetPen(PenFor(cell.attr), out);
      penAttr = cell.attr;
    }
    PutGlyph(cell.ch, out);
    // After the last column the terminal may wait to wrap: its position is unknown.
    col_ = col < kColumns ? col + 1 : 0;
  }
  if (inAcs_)
    out += features_.leaveAcs;
  inAcs_ = false;
  shown_ = screen;
  PlaceCursor(cursor, out);
}

void FrameEncoder::EncodeNotice(std::string_view text, std::string& out) {
  Invalidate();
  out += "\x1b[0m";
  out += features_.clearScreen;
  out += text;
  out += features_.hideCursor;
  col_ = row_ = 0;
}

}  // namespace ql

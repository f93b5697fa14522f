#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_buffer.hpp"

namespace ql {

// How many colours a terminal shows.
enum class ColourMode : std::uint8_t { Monochrome, Ansi8, Ansi16, Palette256, TrueColour };

// Picks the colour mode from the terminal description's colour count and the environment:
// NO_COLOR (set and not empty) forces monochrome; COLORTERM truecolor or 24bit gives the
// exact VGA colours.
ColourMode ChooseColourMode(int terminfoColours, const char* colorTerm, const char* noColor);

// What the encoder may send, found once from the terminal description.
struct TerminalFeatures {
  ColourMode colours = ColourMode::Ansi16;
  bool utf8 = true;
  bool cursorShape = false;  // DECSCUSR
  std::string showCursor = "\x1b[?25h";
  std::string hideCursor = "\x1b[?25l";
  std::string enterAcs;  // empty: no line-drawing set
  std::string leaveAcs;
  // The terminal's byte for each VT100 line-drawing letter, 0 where it has none.
  std::array<char, 128> acsMap{};
  // The terminal's own cursor moves where they are not the ANSI ones: to a cell, at index
  // (row - 1) * 80 + col - 1, and n columns to the right, at index n - 1. Empty: the ANSI
  // forms; cursorAt alone: every move goes to its cell.
  std::vector<std::string> cursorAt;
  std::vector<std::string> cursorRight;
  std::string clearScreen = "\x1b[H\x1b[2J";
};

// Turns frames of the cell array into terminal output: only the cells that changed since the
// last frame, only the SGR attributes that changed, and short cursor moves. Pure: it writes
// bytes into a string and touches no terminal.
class FrameEncoder {
 public:
  explicit FrameEncoder(TerminalFeatures features);

  // The terminal's screen is unknown (start, resume, resize): the next frame is sent whole.
  void Invalidate();
  // Appends what brings the terminal from the last frame to this one.
  void Encode(const ScreenBuffer& screen, const Cursor& cursor, std::string& out);
  // Appends a cleared screen showing one line of text (the terminal is too small).
  void EncodeNotice(std::string_view text, std::string& out);

  const TerminalFeatures& features() const { return features_; }

  // The RGB of each of the 16 text-mode colours, as the VGA shows them.
  static std::uint32_t VgaRgb(int colour);
  // The index in the 256-colour palette (16-255, the fixed part) nearest to an RGB colour.
  static int NearestPaletteIndex(std::uint32_t rgb);

 private:
  struct Pen {
    int fore = -1;  // text-mode colour 0-15; -1: the terminal's own (monochrome)
    int back = -1;
    bool bold = false, blink = false, reverse = false, underline = false;
    friend bool operator==(const Pen&, const Pen&) = default;
  };
  Pen PenFor(std::uint8_t attr) const;
  void SetPen(const Pen& pen, std::string& out);
  void AppendColour(int colour, bool back, std::string& out) const;
  void MoveTo(int col, int row, std::string& out);
  void PutGlyph(std::uint8_t ch, std::string& out);
  void PlaceCursor(const Cursor& cursor, std::string& out);

  TerminalFeatures features_;
  // The UTF-8 bytes of each code-page-437 character, encoded once.
  struct Utf8Glyph {
    std::array<char, 4> bytes;
    std::uint8_t size;
  };
  std::array<Utf8Glyph, 256> utf8Glyphs_{};
  std::optional<ScreenBuffer> shown_;
  std::optional<Pen> pen_;  // empty: unknown
  int col_ = 0, row_ = 0;   // where the terminal's cursor is; 0: unknown
  bool inAcs_ = false;
  enum class Shape : std::uint8_t { Unknown, Underline, Block };
  Shape shape_ = Shape::Unknown;
  std::optional<bool> cursorVisible_;
};

}  // namespace ql

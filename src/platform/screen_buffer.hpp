#pragma once

#include <array>
#include <cstdint>

namespace ql {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

// One text-mode cell: a code-page-437 byte and a DOS attribute
// (foreground + 16 x background, bit 7 blink).
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

constexpr std::uint8_t MakeAttr(int fore, int back) {
  return static_cast<std::uint8_t>((fore & 0x0F) + 16 * (back & 0x0F));
}

// The hardware cursor: position (1-based) and shape as scan lines of a cell (0-7 on colour
// adapters, 0-13 on monochrome ones).
struct Cursor {
  int col = 1;
  int row = 1;
  std::uint8_t startLine = 6;
  std::uint8_t endLine = 7;
  bool hidden = false;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

// What a terminal can show of a shape: more than two scan lines tall is a block (insert
// mode's 0-7); the normal cursor (6-7, or 12-13 on monochrome) is an underline.
constexpr bool IsBlockCursor(const Cursor& cursor) {
  return cursor.endLine >= cursor.startLine + 2;
}

// The 80 x 25 screen as the program sees it. Positions are 1-based; writes outside
// the screen are dropped, reads outside it give a blank cell.
class ScreenBuffer {
 public:
  static constexpr bool Inside(int col, int row) {
    return col >= 1 && col <= kColumns && row >= 1 && row <= kRows;
  }

  Cell At(int col, int row) const { return Inside(col, row) ? cells_[Index(col, row)] : Cell{}; }
  void Set(int col, int row, Cell cell) {
    if (Inside(col, row))
      cells_[Index(col, row)] = cell;
  }

  const std::array<Cell, kColumns * kRows>& Cells() const { return cells_; }
  std::array<Cell, kColumns * kRows>& Cells() { return cells_; }

  friend bool operator==(const ScreenBuffer&, const ScreenBuffer&) = default;

 private:
  static constexpr int Index(int col, int row) { return (row - 1) * kColumns + (col - 1); }
  std::array<Cell, kColumns * kRows> cells_{};
};

}  // namespace ql

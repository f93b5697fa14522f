#include "core/decompress.hpp"

#include <algorithm>

namespace ql {
namespace {

// The characters of the line being collected: a string of up to 255, as the line buffer of
// the format holds; anything past that is dropped.
constexpr std::size_t kCurrentLineCapacity = 255;

// The decoder of one block; created fresh for every block, on the stack.
class Decoder {
 public:
  Decoder(TextLinesBuffer& lines, std::uint16_t& lineCount, const NibbleTable& table)
      : lines_(lines), lineCount_(lineCount), table_(table) {
    lineCount_ = 0;
  }

  void Code(std::uint8_t c) {
    if (escape_) {
      if (!secondHalf_) {
        highPart_ = static_cast<std::uint8_t>(c << 4);
      } else {
        Emit(static_cast<std::uint8_t>(highPart_ + c));
        escape_ = false;
      }
      secondHalf_ = !secondHalf_;
    } else if (c == 15) {
      escape_ = true;
    } else {
      Emit(table_[c]);
    }
  }

 private:
  void Emit(std::uint8_t ch) {
    if (ch != kLineBreak) {
      if (length_ < kCurrentLineCapacity)
        current_[length_++] = ch;
      return;
    }
    // Lines past the 25th have no slot: they are dropped and the count stays at 25.
    if (lineCount_ < kMaxLines) {
      const std::size_t kept = std::min(length_, kMaxLineLength);
      const std::size_t slot = kLineSlotSize * lineCount_;
      lines_[slot] = static_cast<std::uint8_t>(kept);
      std::copy_n(current_.begin(), kept, lines_.begin() + static_cast<std::ptrdiff_t>(slot + 1));
      ++lineCount_;
    }
    length_ = 0;
  }

  TextLinesBuffer& lines_;
  std::uint16_t& lineCount_;
  const NibbleTable& table_;
  std::array<std::uint8_t, kCurrentLineCapacity> current_{};
  std::size_t length_ = 0;
  bool escape_ = false;
  bool secondHalf_ = false;
  std::uint8_t highPart_ = 0;
};

}  // namespace

void Decompress(TextLinesBuffer& lines, std::uint16_t& lineCount,
                std::span<const std::uint8_t> data, const NibbleTable& table) {
  Decoder decoder(lines, lineCount, table);
  for (const std::uint8_t byte : data) {
    decoder.Code(static_cast<std::uint8_t>(byte >> 4));
    decoder.Code(static_cast<std::uint8_t>(byte & 0x0F));
  }
}

std::string_view TextLine(const TextLinesBuffer& lines, int k) {
  if (k < 1 || k > kMaxLines)
    return {};
  const std::size_t slot = kLineSlotSize * static_cast<std::size_t>(k - 1);
  const std::size_t length = std::min<std::size_t>(lines[slot], kMaxLineLength);
  return {reinterpret_cast<const char*>(lines.data() + slot + 1), length};
}

}  // namespace ql

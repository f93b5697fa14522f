#include "core/decompress.hpp"

#include <algorithm>

namespace ql {
namespace {

constexpr std::uint8_t kEscape = 15;

// The decoder of one block; created fresh for every block, on the stack.
class Decoder {
 public:
  Decoder(TextLinesBuffer& lines, std::uint16_t& lineCount, const NibbleTable& table)
      : lines_(lines), lineCount_(lineCount), table_(table) {
    lineCount_ = 0;
    // The codes a byte cannot be decoded past in one step: the escape, and whatever the
    // table maps to the line end.
    slowCodes_ = 1u << kEscape;
    for (std::size_t c = 0; c < table.size(); ++c) {
      if (table[c] == kLineBreak)
        slowCodes_ |= 1u << c;
    }
  }

  void Run(std::span<const std::uint8_t> data) {
    for (const std::uint8_t byte : data) {
      const unsigned high = byte >> 4;
      const unsigned low = byte & 0x0F;
      // Most bytes are two ordinary characters: straight through the table.
      if (!escape_ && (((slowCodes_ >> high) | (slowCodes_ >> low)) & 1u) == 0) {
        Put(table_[high]);
        Put(table_[low]);
        continue;
      }
      Code(high);
      Code(low);
    }
  }

 private:
  void Code(unsigned c) {
    if (escape_) {
      if (!secondHalf_) {
        highPart_ = static_cast<std::uint8_t>(c << 4);
      } else {
        Emit(static_cast<std::uint8_t>(highPart_ + c));
        escape_ = false;
      }
      secondHalf_ = !secondHalf_;
    } else if (c == kEscape) {
      escape_ = true;
    } else {
      Emit(table_[c]);
    }
  }

  void Emit(std::uint8_t ch) {
    if (ch != kLineBreak)
      Put(ch);
    else
      EndLine();
  }

  // Only the first 81 characters of a line are kept: the rest all land on the spare last byte
  // of current_, and only the count goes on.
  void Put(std::uint8_t ch) {
    current_[std::min(length_, kMaxLineLength)] = ch;
    ++length_;
  }

  void EndLine() {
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
  unsigned slowCodes_ = 0;
  std::array<std::uint8_t, kMaxLineLength + 1> current_{};
  std::size_t length_ = 0;
  bool escape_ = false;
  bool secondHalf_ = false;
  std::uint8_t highPart_ = 0;
};

}  // namespace

void Decompress(TextLinesBuffer& lines, std::uint16_t& lineCount,
                std::span<const std::uint8_t> data, const NibbleTable& table) {
  Decoder(lines, lineCount, table).Run(data);
}

std::string_view TextLine(const TextLinesBuffer& lines, int k) {
  if (k < 1 || k > kMaxLines)
    return {};
  const std::size_t slot = kLineSlotSize * static_cast<std::size_t>(k - 1);
  const std::size_t length = std::min<std::size_t>(lines[slot], kMaxLineLength);
  return {reinterpret_cast<const char*>(lines.data() + slot + 1), length};
}

}  // namespace ql

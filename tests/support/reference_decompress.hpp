#pragma once

// The block format decoded the plainest way, one half-byte code after another, as the oracle
// the player's decoder is held to byte for byte (tests and the fuzz target).
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/decompress.hpp"

namespace ql::testing_support {

inline void ReferenceDecompress(TextLinesBuffer& lines, std::uint16_t& lineCount,
                                std::span<const std::uint8_t> data, const NibbleTable& table) {
  std::vector<std::uint8_t> codes;
  for (const std::uint8_t byte : data) {
    codes.push_back(static_cast<std::uint8_t>(byte >> 4));
    codes.push_back(static_cast<std::uint8_t>(byte & 0x0F));
  }
  lineCount = 0;
  std::string line;
  for (std::size_t i = 0; i < codes.size();) {
    std::uint8_t ch = 0;
    if (codes[i] == 15) {
      if (i + 2 >= codes.size())
        break;  // an escape without its two codes leaves no trace
      ch = static_cast<std::uint8_t>(codes[i + 1] << 4 | codes[i + 2]);
      i += 3;
    } else {
      ch = table[codes[i]];
      i += 1;
    }
    if (ch != kLineBreak) {
      line.push_back(static_cast<char>(ch));
      continue;
    }
    if (lineCount < kMaxLines) {
      const std::size_t kept = std::min(line.size(), kMaxLineLength);
      const std::size_t slot = kLineSlotSize * lineCount;
      lines[slot] = static_cast<std::uint8_t>(kept);
      std::copy_n(line.begin(), kept, lines.begin() + static_cast<std::ptrdiff_t>(slot + 1));
      ++lineCount;
    }
    line.clear();
  }
}

}  // namespace ql::testing_support

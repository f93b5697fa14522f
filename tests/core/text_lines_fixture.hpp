#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "core/decompress.hpp"

namespace ql::testing_support {

// A TextLines buffer holding the given lines, as a decompression leaves it.
inline TextLinesBuffer BufferOf(const std::vector<std::string>& lines) {
  TextLinesBuffer buffer{};
  for (std::size_t k = 0; k < lines.size() && k < static_cast<std::size_t>(kMaxLines); ++k) {
    const std::size_t length = std::min(lines[k].size(), kMaxLineLength);
    buffer[kLineSlotSize * k] = static_cast<std::uint8_t>(length);
    std::copy_n(lines[k].begin(), length, buffer.begin() + kLineSlotSize * k + 1);
  }
  return buffer;
}

}  // namespace ql::testing_support

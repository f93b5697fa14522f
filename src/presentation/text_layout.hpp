#pragma once

#include <string>
#include <string_view>

#include "platform/screen_buffer.hpp"

namespace ql {

// The text padded on the left with blanks to width; a text already as wide is kept whole.
inline std::string RightAligned(std::string_view text, std::size_t width) {
  std::string padded(width > text.size() ? width - text.size() : 0, ' ');
  padded += text;
  return padded;
}

// A key-hint row: the text after (80 - length) div 2 blanks, blanks to column 80 after it.
inline std::string CentredInScreen(std::string_view text) {
  constexpr std::size_t kWidth = kColumns;
  text = text.substr(0, kWidth);
  std::string row((kWidth - text.size()) / 2, ' ');
  row += text;
  row.resize(kWidth, ' ');
  return row;
}

}  // namespace ql

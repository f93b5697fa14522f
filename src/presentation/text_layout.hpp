#pragma once

#include <string>
#include <string_view>

#include "platform/screen_buffer.hpp"
#include "platform/strings.hpp"

namespace ql {

// A key-hint row: the text after (80 - length) div 2 blanks, blanks to column 80 after it.
inline std::string CentredInScreen(std::string_view text) {
  text = text.substr(0, kColumns);
  return PadOrCut(std::string((kColumns - text.size()) / 2, ' ') + std::string(text), kColumns);
}

}  // namespace ql

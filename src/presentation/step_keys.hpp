#pragma once

#include <cstdint>

#include "platform/toolkit.hpp"

namespace ql {

inline constexpr std::uint8_t kEnterKey = 13;
inline constexpr std::uint8_t kF1Key = 187;

// The step a code moves a highlight by in the answer choice and the button bar: back for
// Left, Up and the mouse moving up or left; forward for Right, Down, Space and the mouse
// moving down or right; 0 for every other code.
inline int StepOf(std::uint8_t key) {
  switch (key) {
    case 203:  // Left
    case 200:  // Up
    case kMouseUp:
    case kMouseLeft:
      return -1;
    case 205:  // Right
    case 208:  // Down
    case kMouseDown:
    case kMouseRight:
    case ' ':
      return 1;
    default:
      return 0;
  }
}

}  // namespace ql

#pragma once

#include <string_view>

#include "platform/toolkit.hpp"

namespace ql {

// The look the companion programs share with the player: the shaded screen with a title bar,
// windows in white on blue with a double frame and a shadow, a key hint on the bottom row.

// The frame style of a companion's window: double, with a shadow.
inline constexpr int kWindowStyle = kDoubleLine + 5;

// The shaded screen with the program's title bar across rows 1 to 3.
void ShowBackdrop(Toolkit& tk, std::string_view title);
// The keys a screen answers, centred on row 25.
void ShowKeyHint(Toolkit& tk, std::string_view hint);

}  // namespace ql

#pragma once

#include <string_view>

namespace ql {

// The variable that turns the accessible mode on, for the player and for the companion
// programs it starts.
inline constexpr const char* kAccessibleVariable = "QLPLAY_ACCESSIBLE";

// A mode's environment variable (QLPLAY_RESTRICTED, QLPLAY_ACCESSIBLE), null when unset: any
// value but empty or "0" turns the mode on.
inline bool ModeVariableTurnsOn(const char* value) {
  return value != nullptr && std::string_view(value) != "" && std::string_view(value) != "0";
}

}  // namespace ql

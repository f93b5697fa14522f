#pragma once

#include <functional>

#include "errors/run_time_error.hpp"

namespace ql::testing_support {

// The code of the run-time error an action raises, or 0 when it raises none.
inline int CodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunTimeError& error) {
    return error.Code();
  }
  return 0;
}

}  // namespace ql::testing_support

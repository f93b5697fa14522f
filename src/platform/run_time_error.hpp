#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace ql {

// A run-time error: carries its code (DOS 1-18, file 100-106, device 150-162, fatal 200-214,
// 255 for the break key) up to the top of the program, where the exit handler reports it.
// Resources are released by their owners' destructors on the way.
class RunTimeError : public std::runtime_error {
 public:
  explicit RunTimeError(int code)
      : std::runtime_error("run-time error " + std::to_string(code)), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

inline constexpr int kBreakCode = 255;
// Codes of the failures that are not run-time errors of their own.
inline constexpr int kRangeCheckError = 201;
inline constexpr int kHeapOverflowError = 203;
inline constexpr int kUnhandledError = 217;

// Ends the program normally from deep inside (a cancelled chooser, a refused file name):
// the driver catches it, restores the screen and exits with the code.
struct ProgramEnd {
  int exitCode = 0;
};

}  // namespace ql

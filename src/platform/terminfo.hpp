#pragma once

#include <optional>
#include <string>

namespace ql {

// The terminal's description from the terminfo database, read through ncurses.
class Terminfo {
 public:
  // Loads the entry of $TERM for the terminal on fd; false when there is none.
  bool Load(int fd);
  ~Terminfo();

  // A string capability, or nothing when the terminal lacks it.
  std::optional<std::string> String(const char* name) const;
  // A numeric capability, or -1.
  int Number(const char* name) const;

 private:
  bool loaded_ = false;
};

}  // namespace ql

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ql {

// The terminal's description from the terminfo database, read through ncurses.
class Terminfo {
 public:
  // Loads the entry of $TERM for the terminal on fd; false when there is none.
  bool Load(int fd);
  bool Loaded() const { return loaded_; }
  ~Terminfo();

  // A string capability without its padding marks, or nothing when the terminal lacks it.
  std::optional<std::string> String(const char* name) const;
  // A string capability with its two parameters filled in (the row and column of "cup",
  // counted from 0; a count for "cuf"), without padding marks; nothing when it is lacking.
  std::optional<std::string> WithParameters(const char* name, int first, int second = 0) const;
  // A numeric capability, or -1.
  int Number(const char* name) const;

 private:
  // The capability as the description holds it; null when absent or not loaded.
  const char* Raw(const char* name) const;

  bool loaded_ = false;
};

// A capability's bytes without the padding marks ("$<2>", "$<5.5*>", "$<200/>") that ask the
// sender for a delay: what ncurses' tputs sends when it does not delay. The player's strings
// go to terminals that need no padding (they use XON/XOFF flow control or are not serial
// lines). A "$<" not followed by a number and a ">" is no mark and is sent as it is.
std::string WithoutPadding(std::string_view capability);

}  // namespace ql

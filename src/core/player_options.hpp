#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ql {

// What the player's command line asks for.
struct PlayerOptions {
  // The first plain argument, exactly as given (empty: ask for the test in the chooser).
  std::string testName;
  // The directories of -C and --directory in the order given, each relative to the one before:
  // the player works in the last as if it had been started there.
  std::vector<std::string> directories;
  // Programs named by the test are not run, and results and grade files stay in the current
  // directory: for tests from authors one does not know.
  bool restricted = false;
  // The screens are read out as lines of text, for a screen reader or a braille display.
  bool accessible = false;
};

// The outcome of reading the command line: options to run with, or a text to print and an exit
// code (help, the version, a refused option), all before any terminal is needed.
struct PlayerCommandLine {
  std::optional<PlayerOptions> options;
  std::string out;  // for standard output
  std::string err;  // for standard error
  int exitCode = 0;
};

// Reads the arguments after the program's name. restrictedVariable is QLPLAY_RESTRICTED and
// accessibleVariable QLPLAY_ACCESSIBLE (null when unset): any value but empty or "0" turns
// that mode on.
PlayerCommandLine ReadPlayerCommandLine(const std::vector<std::string>& arguments,
                                        const char* restrictedVariable,
                                        const char* accessibleVariable = nullptr);

}  // namespace ql

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ql {

// What sets one companion program apart on its command line.
struct CompanionInfo {
  std::string_view name;           // the program's name, as installed: "zqnotes"
  std::string_view purpose;        // one line for --help
  bool takesFile = false;          // a FILE argument: the notes pad, the quotation, the slide show
  std::string_view fileHelp = {};  // what FILE is, for --help
};

struct CompanionOptions {
  std::string file;         // the FILE argument exactly as given (host bytes); may be empty
  bool fromPlayer = false;  // started by the player, which adds the /ZQ switch
  // The screen is read out as lines of text, for a screen reader or a braille display:
  // --accessible, or QLPLAY_ACCESSIBLE as the player reads it (the player in that mode sets it
  // for the programs it starts).
  bool accessible = false;
};

// The outcome of reading the command line, as the player's: options to run with, or a text to
// print and an exit code (help, the version, a refused option), before any terminal is needed.
struct CompanionCommandLine {
  std::optional<CompanionOptions> options;
  std::string out;
  std::string err;
  int exitCode = 0;
};

// Reads the arguments after the program's name. The player's switch /ZQ (in any case) may come
// anywhere; the first other plain word is FILE and later ones are ignored, as the player
// ignores words after its test. A program that takes a FILE refuses to start from a shell
// without one; started by the player, it says so in its window instead. accessibleVariable is
// QLPLAY_ACCESSIBLE (null when unset).
CompanionCommandLine ReadCompanionCommandLine(const CompanionInfo& info,
                                              const std::vector<std::string>& arguments,
                                              const char* accessibleVariable = nullptr);

}  // namespace ql

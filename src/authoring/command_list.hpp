#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "authoring/diagnostics.hpp"
#include "authoring/source_map.hpp"
#include "authoring/test_image.hpp"

namespace ql {

// A command the player would obey for the test: where the line is and what it does.
struct CommandUse {
  SourcePosition where;
  std::string message;
  bool program = false;  // it starts a program (the rest pause or play music)
};

// Every command the test makes the player obey, part by part: the start-up commands, the end
// command, the band commands, the utilities, the "more" and explanation texts of each question,
// and the follow-up program. Only what the player would obey: a section whose option is off is
// left out. playerDirectory, when known, is the directory the player on this machine takes the
// programs of Z and U lines from; a note names it.
std::vector<CommandUse> CommandsOfTest(const TestImage& image, const SourceMap& map,
                                       const std::string& playerDirectory = {});

// The list as notes, printed after the findings: a line about the file that counts the
// programs (when there are any), then one note for each command.
Diagnostics CommandNotes(const std::vector<CommandUse>& runs);

}  // namespace ql

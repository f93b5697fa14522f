#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "authoring/diagnostics.hpp"
#include "authoring/source_map.hpp"
#include "authoring/test_image.hpp"

namespace ql {

// A program that the player would start for the test: where the line is and what it runs.
struct ProgramRun {
  SourcePosition where;
  std::string message;
};

// Every program the test makes the player run, part by part in the order of the file: the
// start-up commands, the end command, the band commands, the utilities, the "more" and
// explanation texts of each question (Z and U command lines), and the follow-up program. Only
// what the player would run: a section whose option is off is left out.
std::vector<ProgramRun> ProgramsOfTest(const TestImage& image, const SourceMap& map);

// The list as notes, printed after the findings: a line about the file that counts them, then
// one note for each; none for a test that runs no program.
Diagnostics ProgramNotes(const std::vector<ProgramRun>& runs);

}  // namespace ql

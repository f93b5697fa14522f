#pragma once

#include <span>
#include <string>
#include <string_view>

namespace ql {

struct RunContext;

// Obeys one command line of the test's texts: any first character, then the command letter
// Z (run swapped), U (run), P (play a music file) or D (pause) and its operand.
void RunCommandLine(RunContext& ctx, std::string_view line);

// Runs a group of command lines, in order, then the follow-up program, with the whole screen
// kept meanwhile and brought back after them.
void RunCommandGroup(RunContext& ctx, std::span<const std::string> lines);

// Runs the test header's FollowUpProgram, when it names one, as is done after every group of
// command lines.
void RunFollowUpProgram(RunContext& ctx);

}  // namespace ql

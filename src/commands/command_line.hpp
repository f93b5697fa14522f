#pragma once

#include <string_view>

namespace ql {

struct RunContext;

// Obeys one command line of the test's texts ("#" or any character, then the command letter
// Z, U, P or D and its operand). Until the command interpreter is built this does nothing, so
// every block of command lines is silently skipped.
void RunCommandLine(RunContext& ctx, std::string_view line);

// Runs the test header's FollowUpProgram, when it names one, as is done after every group of
// command lines. Nothing until the program launcher is built.
void RunFollowUpProgram(RunContext& ctx);

}  // namespace ql

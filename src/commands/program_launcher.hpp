#pragma once

#include <string>
#include <string_view>

namespace ql {

struct RunContext;

// Runs a command through the command interpreter (COMSPEC with "/c", else /bin/sh -c), the
// player staying in memory. Nothing is reported: a program that cannot be found is the
// interpreter's affair. Under the restricted mode nothing runs. The command is code page 437
// and reaches the interpreter in the host's bytes; hostDirectory, already the host's (the
// player's own directory), goes in front of it quoted as one word of the shell.
void RunProgram(RunContext& ctx, std::string_view command, std::string_view hostDirectory = {});
// The same with the player's run-time stores swapped out while the child runs; falls back to
// RunProgram when no swap space can be had.
void RunProgramSwapped(RunContext& ctx, std::string_view command,
                       std::string_view hostDirectory = {});
// The command line a companion program of the authoring system expects (" /ZQ" after its
// name); any other command is left as it is.
void AdjustCompanionCommand(std::string& command);

}  // namespace ql

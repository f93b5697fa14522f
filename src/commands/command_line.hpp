#pragma once

#include <string_view>

namespace ql {

struct RunContext;

// Obeys one command line of the test's texts ("#" or any character, then the command letter
// Z, U, P or D and its operand). Until the command interpreter is built this does nothing, so
// every block of command lines is silently skipped.
void RunCommandLine(RunContext& ctx, std::string_view line);

}  // namespace ql

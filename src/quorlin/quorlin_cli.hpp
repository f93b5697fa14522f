#pragma once

namespace ql {

// The command line of the authoring tool: parses argv and runs one of its commands.
// Returns the process exit code: 0 success, 1 the input had errors, 2 the command line was wrong.
int RunQuorlin(int argc, char** argv);

}  // namespace ql

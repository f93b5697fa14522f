#include "commands/command_line.hpp"

namespace ql {

void RunCommandLine(RunContext&, std::string_view) {}

void RunFollowUpProgram(RunContext&) {}

}  // namespace ql

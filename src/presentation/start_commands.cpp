#include "presentation/start_commands.hpp"

#include "commands/command_line.hpp"
#include "core/run_context.hpp"

namespace ql {

void RunStartCommands(RunContext& ctx) {
  LoadedTest& test = ctx.test;
  ReadTextBlock(test, test.header.startCommands);
  // Each command may read text blocks of its own, so the block is copied first.
  for (const std::string& line : test.TextLinesCopy()) {
    if (!line.empty() && line.front() == '#')
      RunCommandLine(ctx, line);
  }
  RunFollowUpProgram(ctx);
  ctx.toolkit.CursorOff();
}

}  // namespace ql

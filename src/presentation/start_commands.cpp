#include "presentation/start_commands.hpp"

#include <string>
#include <vector>

#include "commands/command_line.hpp"
#include "core/run_context.hpp"

namespace ql {

void RunStartCommands(RunContext& ctx) {
  LoadedTest& test = ctx.test;
  ReadTextBlock(test, test.header.startCommands);
  // Each command may read text blocks of its own, so the block is copied first.
  const std::vector<std::string> lines = test.TextLinesCopy();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].empty() && lines[i].front() == '#')
      RunCommandLine(ctx, lines[i], {CommandOrigin::Place::StartCommand, static_cast<int>(i + 1)});
  }
  RunFollowUpProgram(ctx);
  ctx.toolkit.CursorOff();
}

}  // namespace ql

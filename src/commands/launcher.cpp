/*
 * Hands a command line as one argument to the host's command interpreter, through the context's
 * launcher; the swapped form takes the same path as the plain one.
 */
#include "commands/launcher.hpp"

#include <cstdlib>
#include <vector>

#include "core/run_context.hpp"
#include "platform/process_launcher.hpp"

namespace ql {

void RunProgram(RunContext& ctx, std::string_view command) {
  if (ctx.restricted || ctx.launcher == nullptr)
    return;
  std::string adjusted(command);
  AdjustCompanionCommand(adjusted);
  ctx.toolkit.Present();
  // An empty COMSPEC counts as unset: the shell gets the command then too.
  if (const char* comspec = std::getenv("COMSPEC"); comspec != nullptr && *comspec != '\0')
    ctx.launcher->Run(comspec, {"/c", adjusted});
  else
    ctx.launcher->Run("/bin/sh", {"-c", adjusted});
  ctx.toolkit.CursorOff();
}

void RunProgramSwapped(RunContext& ctx, std::string_view command) {
  RunProgram(ctx, command);
}

void AdjustCompanionCommand(std::string&) {}

}  // namespace ql

// qlplay: plays one multiple-choice test at the terminal.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "core/player_options.hpp"
#include "errors/error_exit.hpp"
#include "host/host_platform.hpp"
#include "host/host_printers.hpp"
#include "host/self_verification.hpp"
#include "input/prompts.hpp"
#include "platform/directory_keeper.hpp"
#include "platform/mode_variables.hpp"
#include "platform/notices.hpp"
#include "run/driver.hpp"
#include "terminal/terminal_platform.hpp"

namespace {

// The player at the terminal, from setting the terminal up to giving it back: the program's
// exit code.
int Play(const ql::PlayerOptions& options, const std::string& programDirectory) {
  std::string problem;
  const std::unique_ptr<ql::TerminalPlatform> platform = ql::OpenTerminalPlatform(
      problem, options.accessible ? ql::ScreenForm::ReadOut : ql::ScreenForm::Drawn);
  if (!platform) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  ql::Toolkit toolkit(*platform->display, platform->clock, platform->speaker);
  // The report goes to QLPLAY_PRINTER (a CUPS destination or a file), else the default
  // CUPS destination.
  const std::unique_ptr<ql::Printer> printer = ql::SystemPrinter();
  // Outlives the run: said once the screen is gone, however the run ended.
  ql::Notices notices;
  int exitCode = 0;
  try {
    // Children, and the arena of the run-time stores that swapped runs write out meanwhile.
    ql::HostPlatform processes;
    // The programs a test starts read their screens out too: the companions take the mode
    // from the variable. One the player was given already reaches them as it is.
    if (options.accessible && !ql::ModeVariableTurnsOn(std::getenv(ql::kAccessibleVariable)))
      processes.launcher.SetVariable(ql::kAccessibleVariable, "1");
    ql::RunContext ctx(toolkit);
    ctx.launcher = &processes.launcher;
    ctx.executor = &processes.executor;
    ctx.test.storeMemory = &processes.arena;
    ctx.order.UseMemory(&processes.arena);
    ctx.printer = printer.get();
    ctx.notices = &notices;
    ctx.programDirectory = programDirectory;
    ctx.restricted = options.restricted;
    ql::StartUp(ctx);
    ql::RunDriver(ctx, options.testName, ql::OwnExecutableIsIntact);
  } catch (...) {
    // Every way out of the run: its message, the terminal given back, exit code 1.
    std::string err;
    exitCode = ql::ExitForException(toolkit, std::current_exception(), err);
    std::fputs(err.c_str(), stderr);
  }
  platform->display->Restore();
  std::fputs(notices.Text().c_str(), stderr);
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  // Help, the version and a refused option need no terminal.
  const ql::PlayerCommandLine line = ql::ReadPlayerCommandLine(
      std::vector<std::string>(argv + std::min(argc, 1), argv + argc),
      std::getenv("QLPLAY_RESTRICTED"), std::getenv(ql::kAccessibleVariable));
  std::fputs(line.out.c_str(), stdout);
  std::fputs(line.err.c_str(), stderr);
  if (!line.options)
    return line.exitCode;
  // Before -C, so that a relative QLPLAY_PROGRAMS is where the shell is.
  const std::string programDirectory =
      ql::ProgramDirectoryFor(std::getenv("QLPLAY_PROGRAMS"), ql::ProgramDirectory());
  // -C: the player works there as if started there; the shell that started it stays where it
  // is, whatever the player does.
  for (const std::string& directory : line.options->directories) {
    if (const std::string why = ql::ChangeDirectory(directory); !why.empty()) {
      std::fprintf(stderr, "qlplay: cannot change to directory '%s': %s\n", directory.c_str(),
                   why.c_str());
      return 1;
    }
  }
  try {
    return Play(*line.options, programDirectory);
  } catch (const std::exception& failure) {
    // Before the screen is up (the terminal cannot be set up) or after it is given back.
    std::fprintf(stderr, "qlplay: %s\n", failure.what());
  } catch (...) {
    std::fprintf(stderr, "qlplay: an unknown failure\n");
  }
  return 1;
}

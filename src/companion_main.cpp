/*
 * Wraps a companion program's run function in what has to happen around it. The command line is
 * answered first, and only when it yields options is the terminal opened and a Toolkit built on
 * it. The run's failures are caught, the display is restored, and then the failure is printed
 * under the companion's own name.
 */
#include "companion_main.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "platform/mode_variables.hpp"
#include "platform/run_time_error.hpp"
#include "terminal/terminal_platform.hpp"

namespace ql {
namespace {

// The terminal's complaints name the player; a companion says its own name, and "it" where
// they say "the player".
std::string InOwnName(std::string message, std::string_view name) {
  constexpr std::string_view kPlayer = "qlplay:";
  if (message.starts_with(kPlayer))
    message.replace(0, kPlayer.size(), std::string(name) + ":");
  constexpr std::string_view kThePlayer = "the player ";
  // The search goes on from the place just replaced; "it " cannot form the phrase again, so the
  // loop ends.
  for (std::size_t at = message.find(kThePlayer); at != std::string::npos;
       at = message.find(kThePlayer, at))
    message.replace(at, kThePlayer.size(), "it ");
  return message;
}

}  // namespace

int RunCompanionMain(int argc, char** argv, const CompanionInfo& info,
                     const std::function<void(Toolkit&, const CompanionOptions&)>& run) {
  // With an argc of 0 the bound is 0, so the range is empty rather than reversed.
  const CompanionCommandLine line = ReadCompanionCommandLine(
      info, std::vector<std::string>(argv + std::min(argc, 1), argv + argc),
      std::getenv(kAccessibleVariable));
  std::fputs(line.out.c_str(), stdout);
  std::fputs(line.err.c_str(), stderr);
  if (!line.options)
    return line.exitCode;
  const std::string name(info.name);
  try {
    std::string problem;
    const std::unique_ptr<TerminalPlatform> platform = OpenTerminalPlatform(
        problem, line.options->accessible ? ScreenForm::ReadOut : ScreenForm::Drawn);
    if (!platform) {
      std::fprintf(stderr, "%s\n", InOwnName(problem, name).c_str());
      return 1;
    }
    Toolkit toolkit(*platform->display, platform->clock, platform->speaker);
    int exitCode = 0;
    std::string failure;
    // Caught here rather than by the outer handlers, so that Restore comes before the message is
    // written to stderr.
    try {
      run(toolkit, *line.options);
    } catch (const RunTimeError& error) {
      exitCode = 1;
      // The break key still gives exit code 1, but no message.
      if (error.Code() != kBreakCode)
        failure = error.what();
    } catch (const std::exception& error) {
      exitCode = 1;
      failure = error.what();
    }
    platform->display->Restore();
    if (!failure.empty())
      std::fprintf(stderr, "%s: %s\n", name.c_str(), failure.c_str());
    return exitCode;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), failure.what());
  } catch (...) {
    std::fprintf(stderr, "%s: an unknown failure\n", name.c_str());
  }
  return 1;
}

}  // namespace ql

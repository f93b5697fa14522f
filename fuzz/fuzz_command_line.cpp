// libFuzzer entry point for command lines: any bytes as a line of a test's text. A line must
// start at most one program, and only for "Z" or "U" at its second character; the command the
// interpreter gets holds the operand's characters in order, in the locale's bytes (one comma
// turned into a blank), after the player's directory, which only "Z" in the comma form leaves
// out, with a companion program's switch added; a restricted player starts nothing for the same
// line; and every pause ends by the key that ends the longest one, with nothing left in the
// keyboard. Music lines are left out: their names would open host files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "commands/command_line.hpp"
#include "commands/program_launcher.hpp"
#include "core/run_context.hpp"
#include "platform/headless.hpp"
#include "platform/host_names.hpp"
#include "platform/toolkit.hpp"
#include "support/recording_launcher.hpp"

namespace {

constexpr std::int64_t kKeyMs = 3'000'000'000LL;  // past the longest pause, 2^31 - 1 ms
const std::string kDirectory = "/opt/player/";

struct Ran {
  std::vector<std::string> commands;
  std::int64_t endMs = 0;
  bool keyLeft = false;
};

Ran Run(std::string_view line, bool restricted) {
  ql::VirtualClock clock;
  ql::HeadlessDisplay display(clock);
  ql::SilentSpeaker speaker;
  ql::Toolkit tk(display, clock, speaker);
  ql::RunContext ctx(tk);
  ql::testing::RecordingLauncher launcher;
  ctx.launcher = &launcher;
  ctx.restricted = restricted;
  ctx.programDirectory = kDirectory;
  display.After(kKeyMs).Key('k');
  ql::RunCommandLine(ctx, line, {ql::CommandOrigin::Place::StartCommand, 1});
  return {launcher.Commands(), clock.NowMs(), tk.KeyWaiting()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 255)
    return 0;
  const std::string line(reinterpret_cast<const char*>(data), size);
  if (line.size() >= 2 && line[1] == 'P')
    return 0;
  const Ran ran = Run(line, false);
  const bool program = line.size() >= 2 && (line[1] == 'Z' || line[1] == 'U');
  if (ran.commands.size() != (program ? 1u : 0u))
    std::abort();
  if (program) {
    std::string operand = line.substr(2);
    const std::size_t comma = operand.find(',');
    if (comma != std::string::npos)
      operand[comma] = ' ';
    const bool withDirectory = line[1] == 'U' || comma == std::string::npos;
    ql::AdjustCompanionCommand(operand);  // the companions' own switch
    // The player's directory is host bytes already; the line itself is code page 437, which
    // reaches the interpreter in the locale's bytes.
    const std::string expected = (withDirectory ? kDirectory : "") + ql::Cp437NameToHost(operand);
    if (ran.commands.front() != expected)
      std::abort();
  }
  if (!Run(line, true).commands.empty())
    std::abort();
  const bool pause = line.size() >= 2 && line[1] == 'D';
  if (ran.endMs > kKeyMs || (ran.endMs != 0 && !pause) || (pause && ran.keyLeft))
    std::abort();
  return 0;
}

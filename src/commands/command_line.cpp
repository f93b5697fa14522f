#include "commands/command_line.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "commands/music.hpp"
#include "commands/program_launcher.hpp"
#include "core/run_context.hpp"
#include "core/test_format.hpp"
#include "input/prompts.hpp"
#include "platform/strings.hpp"

namespace ql {

namespace {

// The pause of a D operand in milliseconds: a decimal number of seconds read in the C locale
// whatever the user's, leading blanks skipped; anything that is not wholly a number gives 0.
// Pauses too long for 32 bits are held at the longest that fits.
std::int32_t PauseMilliseconds(std::string_view operand) {
  operand = StripLeading(operand);
  if (operand.starts_with('+'))
    operand.remove_prefix(1);
  const std::optional<double> seconds = ParseDecimal(operand);
  if (!seconds)
    return 0;
  const double ms = std::trunc(*seconds * 1000);
  if (ms >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (ms <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(ms);
}

}  // namespace

void RunCommandLine(RunContext& ctx, std::string_view line) {
  if (line.size() < 2)
    return;
  const std::string_view operand = line.substr(2);
  Toolkit& tk = ctx.toolkit;
  switch (line[1]) {
    case 'Z': {
      RunProgramSwapped(ctx, ProgramCommand(operand),
                        UsesPlayerDirectory(line) ? ctx.programDirectory : "");
      tk.FlushKeyboard();
      tk.CursorOff();
      break;
    }
    case 'U':
      RunProgram(ctx, ProgramCommand(operand), ctx.programDirectory);
      tk.FlushKeyboard();
      tk.CursorOff();
      break;
    case 'P':
      PlayMusicFile(tk, operand);
      tk.CursorOff();
      break;
    case 'D':
      WaitKeyOrTime(tk, PauseMilliseconds(operand));
      tk.CursorOff();
      break;
    default:
      break;
  }
}

void RunCommandGroup(RunContext& ctx, std::span<const std::string> lines) {
  Toolkit& tk = ctx.toolkit;
  tk.StoreScreenSlot(Toolkit::kScreenKeptSlot);
  for (const std::string& line : lines)
    RunCommandLine(ctx, line);
  RunFollowUpProgram(ctx);
  tk.RecallScreenSlot(Toolkit::kScreenKeptSlot);
  tk.DropScreenSlot(Toolkit::kScreenKeptSlot);
}

void RunFollowUpProgram(RunContext& ctx) {
  const std::string& program = ctx.test.header.followUpProgram;
  if (!program.empty())
    RunProgram(ctx, program);
}

}  // namespace ql

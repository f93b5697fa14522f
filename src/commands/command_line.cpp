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
#include "platform/notices.hpp"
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

// In the restricted mode a program is not run but counted: a teacher learns after the run how
// many command lines were left out and where the first came from. True when it may run.
bool MayRunProgram(RunContext& ctx, const CommandOrigin& origin) {
  if (!ctx.restricted)
    return true;
  RestrictedSkips& skipped = ctx.restrictedSkips;
  if (skipped.count++ == 0)
    skipped.first = DescribeOrigin(origin);
  if (ctx.notices != nullptr)
    ctx.notices->Update(
        "restricted programs",
        skipped.count == 1
            ? "--restricted skipped 1 command line that runs a program, at " + skipped.first
            : "--restricted skipped " + std::to_string(skipped.count) +
                  " command lines that run programs, the first at " + skipped.first);
  return false;
}

}  // namespace

std::string DescribeOrigin(const CommandOrigin& origin) {
  const std::string number = std::to_string(origin.number);
  switch (origin.place) {
    case CommandOrigin::Place::StartCommand:
      return "start command " + number;
    case CommandOrigin::Place::More:
      return "question " + number + " more";
    case CommandOrigin::Place::Explanation:
      return "question " + number + " explanation";
    case CommandOrigin::Place::Utility:
      return "utility " + number;
    case CommandOrigin::Place::EndCommand:
      return "end_command";
    case CommandOrigin::Place::BandCommand:
      return "the command of band " + number;
    case CommandOrigin::Place::FollowUpProgram:
      return "follow_up_program";
  }
  return {};
}

void RunCommandLine(RunContext& ctx, std::string_view line, const CommandOrigin& origin) {
  if (line.size() < 2)
    return;
  const std::string_view operand = line.substr(2);
  Toolkit& tk = ctx.toolkit;
  switch (line[1]) {
    case 'Z': {
      if (MayRunProgram(ctx, origin))
        RunProgramSwapped(ctx, ProgramCommand(operand),
                          UsesPlayerDirectory(line) ? ctx.programDirectory : "");
      tk.FlushKeyboard();
      tk.CursorOff();
      break;
    }
    case 'U':
      if (MayRunProgram(ctx, origin))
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

void RunCommandGroup(RunContext& ctx, std::span<const std::string> lines,
                     const CommandOrigin& origin) {
  Toolkit& tk = ctx.toolkit;
  tk.StoreScreenSlot(Toolkit::kScreenKeptSlot);
  for (const std::string& line : lines)
    RunCommandLine(ctx, line, origin);
  RunFollowUpProgram(ctx);
  tk.RecallScreenSlot(Toolkit::kScreenKeptSlot);
  tk.DropScreenSlot(Toolkit::kScreenKeptSlot);
}

void RunFollowUpProgram(RunContext& ctx) {
  const std::string& program = ctx.test.header.followUpProgram;
  if (!program.empty() && MayRunProgram(ctx, {CommandOrigin::Place::FollowUpProgram}))
    RunProgram(ctx, program);
}

}  // namespace ql

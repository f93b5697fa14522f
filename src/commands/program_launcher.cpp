#include "commands/program_launcher.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "core/run_context.hpp"
#include "core/test_format.hpp"
#include "platform/directory_keeper.hpp"
#include "platform/file_system.hpp"
#include "platform/host_names.hpp"
#include "platform/process_launcher.hpp"
#include "platform/strings.hpp"
#include "platform/swap_executor.hpp"

namespace ql {
namespace {

struct Interpreter {
  std::string program;
  std::string commandSwitch;
};

// COMSPEC with "/c" as a DOS test names it; else the shell every Linux system has.
Interpreter CommandInterpreter() {
  if (const char* comspec = std::getenv("COMSPEC"); comspec != nullptr && *comspec != '\0')
    return {comspec, "/c"};
  return {"/bin/sh", "-c"};
}

// The terminal goes to the child in its normal state, with the player's last frame shown, and
// comes back with the whole screen sent again.
class HandOver {
 public:
  explicit HandOver(Toolkit& tk) : tk_(tk) {
    tk_.Present();
    tk_.GetDisplay().Suspend();
  }
  ~HandOver() { tk_.GetDisplay().Resume(); }
  HandOver(const HandOver&) = delete;
  HandOver& operator=(const HandOver&) = delete;

 private:
  Toolkit& tk_;
};

// The player's directory as one word of the shell, whatever it holds: a directory with a blank
// ("My Tests") would split the command, and one with a ";" would run what follows it. A path of
// plain characters needs no quotes and keeps them off, as shells and `ps` show it.
std::string QuotedForShell(std::string_view text) {
  static constexpr std::string_view kPlain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_@%+=:,./-";
  if (text.find_first_not_of(kPlain) == std::string_view::npos)
    return std::string(text);
  std::string quoted = "'";
  for (const char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The command line in the host's bytes, the player's directory in front of it quoted. A program
// named from the player's directory is found there whatever the case its name is written in, by
// the player's rule for files: "#UZQCALC" and "#Uzqcalc" both start the zqcalc installed beside
// the player, and so does "#UZQCALC.EXE".
std::string HostCommand(std::string_view hostDirectory, const std::string& command) {
  const std::size_t blank = std::min(command.find(' '), command.size());
  const std::string_view word = std::string_view(command).substr(0, blank);
  if (hostDirectory.empty() || word.empty() || word.find_first_of("\\/:") != std::string::npos)
    return QuotedForShell(hostDirectory) + Cp437NameToHost(command);
  const std::string directory(hostDirectory);
  std::string found = HostPathIn(directory, word);
  // A companion named as DOS named it, "ZQCALC.EXE", is the program of its bare name here,
  // where programs have no extension.
  const std::string_view companion = CompanionProgram(word);
  if (!companion.empty() && word.size() > companion.size() && !HostEntryExists(found)) {
    if (std::string bare = HostPathIn(directory, companion); HostEntryExists(bare))
      found = std::move(bare);
  }
  return QuotedForShell(hostDirectory) + found.substr(found.rfind('/') + 1) +
         Cp437NameToHost(std::string_view(command).substr(blank));
}

// The command line goes to the interpreter as one argument, in the host's bytes (the names in
// it are the files' names on disk): the player's directory in front of it quoted, the test's own
// text exactly as written, with the terminal handed over to the child while run starts it and
// waits.
int RunHandedOver(Toolkit& tk, std::string_view hostDirectory, const std::string& command,
                  auto&& run) {
  const Interpreter interpreter = CommandInterpreter();
  const std::vector<std::string> arguments{interpreter.commandSwitch,
                                           HostCommand(hostDirectory, command)};
  const HandOver handOver(tk);
  return run(interpreter.program, arguments);
}

// Swap space is given back however the swapped run ends.
class Reservation {
 public:
  explicit Reservation(SwapExecutor& executor) : executor_(executor) {}
  ~Reservation() { executor_.SwapRelease(); }
  Reservation(const Reservation&) = delete;
  Reservation& operator=(const Reservation&) = delete;

 private:
  SwapExecutor& executor_;
};

// The first of ~zqtemp.001 to ~zqtemp.009 that does not exist in the player's own directory
// for them; nothing when all nine are taken. Without such a directory the name is empty: only
// expanded memory can then take the stores, else the program runs without swapping.
std::optional<std::string> FreeSwapFileName(SwapExecutor* executor) {
  const std::string directory = executor != nullptr ? executor->SwapFileDirectory() : "";
  if (directory.empty())
    return std::string();
  const std::string stem = directory + "/~zqtemp.00";
  for (char digit = '1'; digit <= '9'; ++digit) {
    std::string name = stem + digit;
    if (!HostEntryExists(name))
      return name;
  }
  return std::nullopt;
}

// Starts a program through the launcher, the player staying in memory.
auto Launch(RunContext& ctx) {
  return [&ctx](const std::string& program, const std::vector<std::string>& arguments) {
    return ctx.launcher->Run(program, arguments);
  };
}

// What every run shares: nothing in restricted mode or without a launcher; else the companion
// switch added, the current directory kept while run runs the adjusted command, then made
// current again and the cursor hidden. run returns false when it ran nothing; the directory and
// the cursor are then left as they are.
void RunKeepingDirectory(RunContext& ctx, std::string_view command, auto&& run) {
  if (ctx.restricted || ctx.launcher == nullptr)
    return;
  std::string adjusted(command);
  AdjustCompanionCommand(adjusted);
  const DirectoryKeeper directory;
  if (!run(adjusted))
    return;
  directory.Restore();
  ctx.toolkit.CursorOff();
}

}  // namespace

void AdjustCompanionCommand(std::string& command) {
  const std::size_t blank = command.find(' ');
  const std::string_view firstWord = std::string_view(command).substr(0, blank);
  const std::string_view name = CompanionProgram(command);
  if (name == "ZQCALC" || name == "ZQCALEND") {
    command = std::string(firstWord) + " /ZQ";
  } else if (!name.empty()) {
    if (blank == std::string::npos)
      command += " /ZQ";
    else
      command = std::string(firstWord) + " /ZQ " + command.substr(blank);
  }
}

void RunProgram(RunContext& ctx, std::string_view command, std::string_view hostDirectory) {
  RunKeepingDirectory(ctx, command, [&](const std::string& adjusted) {
    RunHandedOver(ctx.toolkit, hostDirectory, adjusted, Launch(ctx));
    return true;
  });
}

void RunProgramSwapped(RunContext& ctx, std::string_view command, std::string_view hostDirectory) {
  RunKeepingDirectory(ctx, command, [&](const std::string& adjusted) {
    const std::uint8_t textAttr = ctx.toolkit.TextAttr();
    const std::optional<std::string> swapFile = FreeSwapFileName(ctx.executor);
    if (!swapFile)
      return false;  // all nine names taken: nothing is run
    if (ctx.executor == nullptr || !ctx.executor->SwapPrepare(*swapFile)) {
      // No swap space: the same adjusted command, with the player staying in memory.
      RunHandedOver(ctx.toolkit, hostDirectory, adjusted, Launch(ctx));
    } else {
      const Reservation reservation(*ctx.executor);
      RunHandedOver(ctx.toolkit, hostDirectory, adjusted,
                    [&](const std::string& program, const std::vector<std::string>& arguments) {
                      return ctx.executor->SwapRun(program, arguments);
                    });
    }
    ctx.toolkit.SetTextColours(textAttr & 0x0F, textAttr >> 4);
    return true;
  });
}

}  // namespace ql

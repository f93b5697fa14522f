#include "run/driver.hpp"

#include <array>
#include <span>

#include "commands/command_line.hpp"
#include "core/report.hpp"
#include "core/results_file.hpp"
#include "core/scoring.hpp"
#include "core/test_file.hpp"
#include "core/test_format.hpp"
#include "core/test_records.hpp"
#include "errors/run_time_error.hpp"
#include "input/prompts.hpp"
#include "platform/colours.hpp"
#include "platform/file_reader.hpp"
#include "platform/file_system.hpp"
#include "platform/host_names.hpp"
#include "platform/notices.hpp"
#include "platform/strings.hpp"
#include "presentation/button_bar.hpp"
#include "presentation/question_screen.hpp"
#include "presentation/start_commands.hpp"
#include "presentation/test_information.hpp"
#include "run/question_loop.hpp"
#include "run/results_screen.hpp"

namespace ql {
namespace {

using namespace colour;
constexpr std::string_view kTestExtension = ".QLT";
constexpr std::size_t kMaxTestName = 255;
constexpr std::int32_t kWarningMs = 10000;

void ClearToBlack(Toolkit& tk) {
  tk.SetTextColours(tk.TextAttr() & 0x0F, kBlack);
  tk.ClearScreen();
}

// A handled end before the test run: the start-up colours back, a clear screen, the cursor.
[[noreturn]] void EndProgram(RunContext& ctx) {
  Toolkit& tk = ctx.toolkit;
  tk.SetTextColours(ctx.startTextAttr & 0x0F, ctx.startTextAttr >> 4);
  tk.ClearScreen();
  tk.CursorNormal();
  throw ProgramEnd{0};
}

// A word as a shell reads it back: bare when it holds only characters a shell leaves alone,
// else in single quotes.
std::string ShellWord(std::string_view word) {
  constexpr std::string_view kPlain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-./+:@%,";
  if (!word.empty() && word.find_first_not_of(kPlain) == std::string_view::npos)
    return std::string(word);
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

// The refusal of the test, for standard error: the screen keeps its own words, a shell learns
// which file was refused and why.
void NoteRefusal(RunContext& ctx, std::string_view hostFileName, std::string_view why) {
  if (ctx.notices != nullptr)
    ctx.notices->Add(std::string(hostFileName) + " was not played: " + std::string(why));
}

// True when the file starts with the test file signature; a shorter file has none, and nor
// has a FIFO or a device, which hold nothing to be read without waiting on them.
bool CarriesSignature(HostName name) {
  try {
    FileReader file = OpenTestFile(name);
    std::array<std::uint8_t, kTestMagic.size()> bytes{};
    const std::size_t count = file.ReadSome(bytes);
    return HasTestMagic(std::span(bytes).first(count));
  } catch (const NotRegularFile&) {
    return false;
  }
}

// The test name from the command line, in code page 437. Its host bytes, up to the same
// 255 characters, go to hostName: they open the file even where the code page lacks one of its
// characters. Bytes the locale does not accept are refused, not guessed.
std::string ArgumentTestName(RunContext& ctx, std::string_view argument, std::string& hostName) {
  hostName = FirstHostCharacters(argument, kMaxTestName);
  std::optional<std::string> name = ArgumentNameToCp437(hostName);
  if (!name) {
    ctx.testName = HostNameToCp437(hostName);
    ShowMessage(ctx.toolkit, "Illegal file name " + ctx.testName);
    NoteRefusal(ctx, Cp437NameToHost(ctx.testName),
                "the name is not valid text in the locale's character set");
    EndProgram(ctx);
  }
  return std::move(*name);
}

}  // namespace

void StartUp(RunContext& ctx) {
  // The directory browser's settings have their defaults, with the colours of the display, in
  // the run context; its initialisation also makes the pointer move three cells across for a
  // movement code.
  ctx.browser = DefaultBrowserSettings(ctx.toolkit.ColourFlag());
  ctx.toolkit.SetMouseThresholds(3, 1);
}

void RunDriver(RunContext& ctx, std::string_view argument, const SelfCheck& selfCheck) {
  Toolkit& tk = ctx.toolkit;
  ctx.startTextAttr = tk.TextAttr();
  ctx.testName.clear();
  ClearToBlack(tk);
  tk.CursorOff();
  if (!selfCheck())
    ShowSelfCheckWarning(ctx);
  std::string hostName;
  if (argument.empty()) {
    ctx.testName = ChooseTestFile(ctx, &hostName);
  } else {
    ctx.testName = ArgumentTestName(ctx, argument, hostName);
  }
  ValidateTestFile(ctx, ctx.testName, hostName);
  RunTest(ctx, ctx.testName, HostName{hostName});
  tk.RestoreVideo();
}

std::string ChooseTestFile(RunContext& ctx, std::string* hostName) {
  Toolkit& tk = ctx.toolkit;
  tk.CursorOff();
  ClearToBlack(tk);
  ShowTitle(tk, kWhite, kBlue, "* * *  CHOOSE  A  TEST  FILE  * * *");
  std::string name = AskFileName(tk, ctx.browser, "TEST", "*.QLT", true, false, hostName);
  if (name.empty())
    EndProgram(ctx);
  return name;
}

void ValidateTestFile(RunContext& ctx, std::string& name, std::string& hostName) {
  Toolkit& tk = ctx.toolkit;
  const PathParts parts = SplitPath(name);
  // The same characters of the host name: each character of the name is one of the host's, and
  // only the name's are known to be separators, a drive or the extension's dot.
  const std::size_t skip = FirstHostCharacters(hostName, parts.directory.size()).size();
  const std::string droppedDirectory = hostName.substr(0, skip);
  hostName = FirstHostCharacters(std::string_view(hostName).substr(skip), parts.base.size());
  name = parts.base;
  const std::string fileName = name + std::string(kTestExtension);
  const std::string hostFileName = hostName + std::string(kTestExtension);
  if (!IsUsableFileName(tk, fileName, HostName{hostFileName})) {
    NoteRefusal(ctx, hostFileName,
                fileName.find_first_of("*?") != std::string::npos
                    ? "wild cards are not supported"
                    : "there is no such file, and the name cannot be made in the current "
                      "directory");
    EndProgram(ctx);
  }
  if (!FileExists(HostName{hostFileName})) {
    ShowMessage(tk, "I cannot find the file " + fileName);
    // The test is looked up in the current directory only; a directory given with its name
    // has been dropped, and -C is how a shell user plays it where it is.
    std::string why = "there is no such file in the current directory";
    if (!droppedDirectory.empty()) {
      const std::string directory = ShellWord(droppedDirectory);
      why += "; the directory " + directory + " of its name was dropped, and 'qlplay -C " +
             directory + (hostName.starts_with('-') ? " -- " : " ") + ShellWord(hostName) +
             "' plays it there";
    }
    NoteRefusal(ctx, hostFileName, why);
    EndProgram(ctx);
  }
  if (!CarriesSignature(HostName{hostName})) {
    ShowMessage(tk, "The file " + fileName + " is not a Quorlin file.");
    NoteRefusal(ctx, hostFileName, "it is not a test file (it lacks the test file signature)");
    EndProgram(ctx);
  }
}

void RunTest(RunContext& ctx, const std::string& name) {
  RunTest(ctx, name, HostName{Cp437NameToHost(name)});
}

void RunTest(RunContext& ctx, const std::string& name, HostName file) {
  Toolkit& tk = ctx.toolkit;
  LoadTest(ctx, file);
  const LoadedTest& test = ctx.test;
  const std::uint16_t options = test.header.options;
  RunFollowUpProgram(ctx);
  if (IsBitSet(options, TestOption::StartCommands))
    RunStartCommands(ctx);
  DrawTestFrame(ctx);
  if (IsBitSet(options, TestOption::ShowTestInfo)) {
    ShowTestInformation(ctx);
    RunButtonBar(ctx, ctx.QuitRequested);
  }
  if (!ctx.QuitRequested) {
    tk.StoreScreenSlot(Toolkit::kScreenKeptSlot);
    if (test.flags.RecordResults)
      AskDetails(ctx);
    tk.RecallScreenSlot(Toolkit::kScreenKeptSlot);
    tk.DropScreenSlot(Toolkit::kScreenKeptSlot);
    AskQuestionCount(ctx);
  }
  // Declining before the first question leaves no score, grade file or results; a quit during
  // the questions still scores, shows, saves and prints them.
  if (!ctx.QuitRequested) {
    BuildOrder(ctx);
    PresentQuestions(ctx);
    if (!ctx.QuitRequested && test.flags.retake)
      OfferRetake(ctx);
    FinishRun(ctx, name);
  }
  CloseTest(ctx.test);
  if (!test.header.endCommand.empty()) {
    tk.ClearScreen();
    RunCommandLine(ctx, test.header.endCommand, {CommandOrigin::Place::EndCommand});
  }
}

void FinishRun(RunContext& ctx, const std::string& name) {
  const std::uint16_t options = ctx.test.header.options;
  try {
    ScoreRun(ctx);
  } catch (const RunTimeError&) {
    // The taker's answers are worth more than the grade: keep them, then report the grade
    // file's error. A failure of the record too is the second fault; the first is reported.
    if (IsBitSet(options, TestOption::SaveResults)) {
      try {
        SaveResultsFile(ctx, name);
      } catch (const RunTimeError&) {
      }
    }
    throw;
  }
  if (IsBitSet(options, TestOption::ShowResults))
    ShowResultsScreen(ctx);
  if (IsBitSet(options, TestOption::SaveResults))
    SaveResultsFile(ctx, name);
  if (IsBitSet(options, TestOption::PrintResults))
    PrintReport(ctx, name);
}

void ShowSelfCheckWarning(RunContext& ctx) {
  Toolkit& tk = ctx.toolkit;
  tk.OpenWindow(9, 8, 72, 16, kYellow, kRed, kDoubleLine);
  tk.PutTextCentred(9, kWhite, kRed, "W A R N I N G");
  tk.PutTextCentred(11, kYellow, kRed, "This program has failed its self-verification test.");
  tk.PutTextCentred(12, kYellow, kRed,
                    "It may have been corrupted or infected by a computer virus.");
  tk.PutTextCentred(13, kYellow, kRed, "Please replace it with a fresh copy before you use it.");
  tk.PutTextCentred(15, kWhite, kRed, "Press any key.");
  WaitKeyOrTime(tk, kWarningMs);
  tk.CloseWindow();
  EndProgram(ctx);
}

}  // namespace ql

#include "core/driver.hpp"

#include <array>

#include "errors/run_time_error.hpp"
#include "input/prompts.hpp"
#include "platform/file_reader.hpp"
#include "platform/files.hpp"

namespace ql {
namespace {

constexpr int kBlack = 0, kBlue = 1, kRed = 4, kYellow = 14, kWhite = 15;
constexpr int kDoubleLine = 2;
constexpr std::string_view kTestExtension = ".QLT";
// The header's magic: a length-prefixed string of three characters.
constexpr std::string_view kSignature = "\x03Q\x02L";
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

// The first bytes of the file, as many as the signature has; fewer when the file is shorter.
std::string ReadSignature(const std::string& fileName) {
  FileReader file(fileName);
  std::array<std::uint8_t, kSignature.size()> bytes{};
  const std::size_t count = file.ReadSome(bytes);
  return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace

std::string BaseName(std::string_view name) {
  const std::size_t separator = name.find_last_of("\\/:");
  if (separator != std::string_view::npos)
    name.remove_prefix(separator + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos)
    name = name.substr(0, dot);
  return std::string(name);
}

void RunDriver(RunContext& ctx, std::string_view argument, const SelfCheck& selfCheck) {
  Toolkit& tk = ctx.toolkit;
  ctx.startTextAttr = tk.TextAttr();
  ctx.testName.clear();
  ClearToBlack(tk);
  tk.CursorOff();
  if (!selfCheck())
    ShowSelfCheckWarning(ctx);
  ctx.testName = argument.empty() ? ChooseTestFile(ctx) : std::string(argument.substr(0, 255));
  ValidateTestFile(ctx, ctx.testName);
  RunTest(ctx, ctx.testName);
  tk.RestoreVideo();
}

std::string ChooseTestFile(RunContext& ctx) {
  Toolkit& tk = ctx.toolkit;
  tk.CursorOff();
  ClearToBlack(tk);
  ShowTitle(tk, kWhite, kBlue, "* * *  CHOOSE  A  TEST  FILE  * * *");
  std::string name = AskFileName(ctx, "TEST", "*.QLT", true, false);
  if (name.empty())
    EndProgram(ctx);
  return name;
}

void ValidateTestFile(RunContext& ctx, std::string& name) {
  Toolkit& tk = ctx.toolkit;
  name = BaseName(name);
  const std::string fileName = name + std::string(kTestExtension);
  if (!IsUsableFileName(tk, fileName))
    EndProgram(ctx);
  if (!FileExists(fileName)) {
    ShowMessage(tk, "I cannot find the file " + fileName);
    EndProgram(ctx);
  }
  if (ReadSignature(fileName) != kSignature) {
    ShowMessage(tk, "The file " + fileName + " is not a Quorlin file.");
    EndProgram(ctx);
  }
}

void RunTest(RunContext& ctx, const std::string& name) {
  // The stages of a run are called here in their order as each of them is built: loading,
  // the follow-up program and start commands, the test frame and information screen, the
  // taker's details and question count, the questions, retake, scoring, results, saving and
  // printing, closing, and the end command.
  (void)ctx;
  (void)name;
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

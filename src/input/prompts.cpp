/*
 * Shared screen prompts and waits, plus helpers for file names, the program's directory and
 * numbers. The drawing and input go through the Toolkit passed in. AskFileName joins the parts: it
 * opens a window, lets EditLine fill a blank field, and turns to the browser when the entry is
 * empty and a directory was offered. The file-name checks report a refusal themselves through
 * ShowMessage, so a caller needs only their result.
 */
#include "input/prompts.hpp"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "input/directory_listing.hpp"
#include "input/line_editor.hpp"
#include "platform/colours.hpp"
#include "platform/file_system.hpp"
#include "platform/host_names.hpp"
#include "platform/key_codes.hpp"
#include "platform/locked_append.hpp"
#include "platform/run_time_error.hpp"
#include "platform/strings.hpp"

namespace ql {
namespace {

using namespace colour;
constexpr std::uint8_t kDarkShade = 178;
constexpr std::size_t kTitleWidth = 78;
constexpr int kFieldWidth = 28;
constexpr double kTicksPerSecond = 18.2;

double ElapsedMs(std::int64_t startTicks, std::int64_t nowTicks) {
  return static_cast<double>(nowTicks - startTicks) / kTicksPerSecond * 1000.0;
}

// The tick count at which a wait of ms from startTicks is over: the first whose elapsed time
// exceeds ms. Found from an estimate in a step or two, so a wait of weeks costs no more than one
// of a second however often the mouse wakes it.
std::int64_t EndTick(std::int64_t startTicks, std::int32_t ms) {
  // For 1000 ms the estimate is 18 ticks, or 989 ms, so the second loop moves on to 19, or 1044
  // ms. The first loop steps back should rounding have put the estimate too far.
  std::int64_t ticks = startTicks + static_cast<std::int64_t>(ms * kTicksPerSecond / 1000.0);
  while (ticks > startTicks && ElapsedMs(startTicks, ticks - 1) > ms)
    --ticks;
  while (ElapsedMs(startTicks, ticks) <= ms)
    ++ticks;
  return ticks;
}

// How long to block before the tick count reaches endTick (18.2 ticks per second).
int MsUntilTick(Toolkit& tk, std::int64_t endTick) {
  // A tick count times 10000 / 182 is its time in milliseconds; adding 181 rounds up, so the wait
  // does not end just before the tick. Tick 19 gives 1044.
  const std::int64_t at = (endTick * 10000 + 181) / 182;
  const std::int64_t wait = at - tk.NowMs();
  // A moment already past gives 0, because a negative wait would mean one without a time limit.
  return static_cast<int>(std::clamp<std::int64_t>(wait, 0, std::numeric_limits<int>::max()));
}

std::string TitleField(std::string_view title) {
  if (title.size() < kTitleWidth) {
    // An odd blank goes to the right: a title of 5 gets 36 before it and 37 after. A title too
    // long loses its two ends and keeps the middle.
    std::string field((kTitleWidth - title.size()) / 2, ' ');
    field += title;
    field.resize(kTitleWidth, ' ');
    return field;
  }
  return std::string(title.substr((title.size() - kTitleWidth) / 2, kTitleWidth));
}

void DrawTitleBar(Toolkit& tk, int fore, int back, std::string_view title) {
  tk.DrawPanel(1, 1, kColumns, 3, kWhite, kBlack, kDoubleLine);
  tk.PutText(2, 2, fore, back, TitleField(title));
}

}  // namespace

void ShowMessage(Toolkit& tk, std::string_view text) {
  tk.CursorOff();
  tk.OpenWindow(1, 18, kColumns, 20, kYellow, kRed, kDoubleLine);
  tk.PutTextBetween(1, kColumns, 19, kYellow, kRed, text);
  WaitAnyKey(tk);
  tk.CloseWindow();
  tk.CursorOff();
}

void WaitAnyKey(Toolkit& tk) {
  for (;;) {
    const std::uint8_t key = tk.ReadKeyCode();
    if (!tk.LastCodeFromMouse() || !key::IsMouseMove(key))
      return;
  }
}

char ReadZeroOrOne(Toolkit& tk) {
  std::uint8_t key = 0;
  do {
    key = tk.ReadKeyCode();
  } while (key != '0' && key != '1');
  return static_cast<char>(key);
}

void WaitKeyOrTime(Toolkit& tk, std::int32_t ms) {
  const std::int64_t startTicks = tk.TickCount();
  // With ms at 0 or below there is no end tick, and the waits below have no limit.
  const std::int64_t endTick = ms > 0 ? EndTick(startTicks, ms) : 0;
  bool buttonDown = false;
  for (;;) {
    buttonDown = tk.MousePresent() && tk.MouseButtons().Any();
    if (buttonDown || tk.KeyWaiting())
      break;
    if (ms > 0 && tk.TickCount() >= endTick)
      break;
    tk.WaitForInput(ms > 0 ? MsUntilTick(tk, endTick) : -1);
  }
  if (buttonDown) {
    // Has no time limit: a button held down keeps the wait going even after ms has passed. The
    // presses are then cleared so that the next reader does not take this click as its own.
    while (tk.MouseButtons().Any())
      tk.WaitForInput(-1);
    tk.ClearButtonPresses();
  }
  tk.FlushKeyboard();
  tk.ClearWheelMovement();
}

std::string AskFileName(Toolkit& tk, BrowserSettings& browser, std::string_view kind,
                        std::string_view mask, bool offerDirectory, bool navigation,
                        std::string* hostName) {
  // Stays set in the caller's settings after the prompt, as does the sort that BrowseForFile sets.
  browser.allowNavigation = navigation;
  tk.OpenWindow(17, 14, 63, 19, kYellow, kBlue, kDoubleLine);
  SetColours(tk, kYellow, kBlue);
  tk.MoveCursor(25, 15);
  tk.ConsoleWrite("Enter name of " + std::string(kind) + " file. ");
  const std::string blank(kFieldWidth, ' ');
  tk.PutText(25, 16, kYellow, kBlack, blank);
  tk.MoveCursor(25, 16);
  tk.CursorNormal();
  if (offerDirectory)
    tk.PutText(27, 18, kYellow, kBlue, "Press Enter for Directory.");
  SetColours(tk, kYellow, kBlack);
  // EditLine makes the field as wide as its text, so these blanks limit a typed name to 28
  // characters.
  std::string text = blank;
  const std::uint8_t key = EditLine(tk, text, 25, 16, false);
  // For an all-blank entry npos + 1 is 0, and the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  tk.CursorOff();
  tk.CloseWindow();
  // Tested before the empty text, since Esc empties it too and would otherwise open the browser.
  // hostName is left untouched on a cancel.
  if (key == key::kEsc || key == key::kRightButton)
    return {};
  if (offerDirectory && text.empty()) {
    BrowseResult browsed = BrowseForFile(tk, browser, mask);
    if (browsed.status != kBrowseChosen)
      return {};
    if (hostName != nullptr)
      *hostName = std::move(browsed.hostPath);
    return std::move(browsed.path);
  }
  if (hostName != nullptr)
    *hostName = Cp437NameToHost(text);
  return text;
}

BrowseResult BrowseForFile(Toolkit& tk, BrowserSettings& browser, std::string_view mask) {
  browser.initialSort = kSortName;
  return BrowseDirectory(tk, browser, mask);
}

bool HasWildcards(Toolkit& tk, std::string_view name) {
  if (name.find_first_of("*?") == std::string_view::npos)
    return false;
  ShowMessage(tk, "Wild cards are not supported.");
  return true;
}

namespace {

// True when the name exists or can be created, else false after "Illegal file name ".
bool ExistsOrCanBeCreated(Toolkit& tk, std::string_view shown, HostName name) {
  if (FileExists(name))
    return true;
  // Created only when nothing of that name exists, so no file is ever truncated, and removed
  // again: the test leaves nothing behind.
  try {
    const std::string path = HostPath(name);
    // True only when this call made the file, so a file that was already there is not removed.
    if (CreateExclusive(path)) {
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    }
    return true;
  } catch (const RunTimeError&) {
    ShowMessage(tk, "Illegal file name " + std::string(shown));
    return false;
  }
}

}  // namespace

bool IsUsableFileName(Toolkit& tk, std::string_view name) {
  // Wildcards are refused first, so such a name never reaches the disk and gives one message.
  return !HasWildcards(tk, name) && ExistsOrCanBeCreated(tk, name, HostName{Cp437NameToHost(name)});
}

bool IsUsableFileName(Toolkit& tk, std::string_view shown, HostName name) {
  return !HasWildcards(tk, name.bytes) && ExistsOrCanBeCreated(tk, shown, name);
}

void ShowTitle(Toolkit& tk, int fore, int back, std::string_view title) {
  tk.FillArea(1, 1, kColumns, kRows, kLightGrey, kBlue, kDarkShade);
  DrawTitleBar(tk, fore, back, title);
}

void ShowTitleClear(Toolkit& tk, int fore, int back, std::string_view title) {
  tk.ClearScreen();
  DrawTitleBar(tk, fore, back, title);
}

void SetColours(Toolkit& tk, int fore, int back) {
  tk.SetTextColours(fore, back);
}

void Buzz(Toolkit& tk) {
  // 40 rounds of 2 ms tone and 20 ms silence hold the caller for about 0.9 seconds.
  for (int i = 0; i < 40; ++i) {
    tk.SpeakerTone(200);
    tk.PauseMs(2);
    tk.SpeakerOff();
    tk.PauseMs(20);
  }
}

std::string ProgramDirectory() {
  return ProgramDirectoryOf(OwnExecutablePath());
}

std::string ProgramDirectoryOf(std::string_view executablePath) {
  const std::size_t slash = executablePath.rfind('/');
  if (slash == std::string_view::npos)
    return {};
  std::string directory(executablePath.substr(0, slash));
  // Doubled slashes are stripped first: "/opt//qlplay" gives "/opt/". For "/qlplay" the directory
  // is empty here and becomes "/" below.
  while (directory.size() > 1 && directory.back() == '/')
    directory.pop_back();
  if (directory != "/")
    directory += '/';  // the root keeps its single slash
  return directory;
}

std::string ProgramDirectoryFor(const char* programsVariable, std::string playerDirectory) {
  if (programsVariable == nullptr || *programsVariable == '\0')
    return playerDirectory;
  // Made absolute now, so that -C and the programs' own changes of directory do not move it.
  std::error_code ec;
  std::string directory = std::filesystem::absolute(programsVariable, ec).string();
  // When no absolute path can be made, the value is used as it was given.
  if (ec)
    directory = programsVariable;
  if (!directory.ends_with('/'))
    directory += '/';
  return directory;
}

std::int16_t TextToInteger(std::string_view text) {
  const std::optional<long long> value = ParseInteger(text);
  // Out of range also gives 0 instead of wrapping: "40000" does not become -25536. A caller cannot
  // tell these from a typed "0".
  if (!value || *value < std::numeric_limits<std::int16_t>::min() ||
      *value > std::numeric_limits<std::int16_t>::max())
    return 0;
  return static_cast<std::int16_t>(*value);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace ql

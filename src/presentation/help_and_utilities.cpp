#include "presentation/help_and_utilities.hpp"

#include "commands/command_line.hpp"
#include "core/run_context.hpp"
#include "core/test_file.hpp"
#include "platform/colours.hpp"
#include "presentation/pick_list.hpp"
#include "presentation/question_screen.hpp"

namespace ql {
namespace {

using namespace colour;
constexpr int kWindowTop = 12;
constexpr int kHelpWindowLeft = 2;
constexpr int kUtilitiesWindowLeft = 29;

// A utility title as the list holds it.
std::string ListTitle(std::string_view text) {
  return std::string(text.substr(0, kListTitleLength));
}

// A button with nothing behind it answers with a short beep and leaves the bar as it was.
void NothingToList(Toolkit& tk) {
  tk.SpeakerTone(800);
  tk.PauseMs(100);
  tk.SpeakerOff();
}

// The titles framed in a window from column `windowLeft`, row 12, with the list one cell inside
// it on every side; the window is closed again before the pick is returned.
PickResult PickTitle(Toolkit& tk, const std::vector<std::string>& titles, int windowLeft) {
  PickSettings settings = PickStartUp(tk.ColourFlag());
  settings.left = windowLeft + 1;
  settings.top = kWindowTop + 1;
  settings.rows = kListRows;
  settings.frameStyle = kNoLine;
  const PickGeometry list = PickGeometryOf(settings, titles);
  tk.OpenWindow(list.x1 - 1, list.y1 - 1, list.x2 + 1, list.y2 + 1, kWhite, kBlue, kDoubleLine);
  const PickResult result = PickFromList(tk, settings, titles);
  tk.CloseWindow();
  return result;
}

}  // namespace

std::vector<std::string> HelpTopicTitles(const LoadedTest& test) {
  std::vector<std::string> titles;
  for (int k = 1; k <= test.HelpTopicCount; ++k)
    titles.push_back(test.HelpTopic(k).title);
  return titles;
}

UtilitiesMenu ParseUtilitiesMenu(std::span<const std::string> lines) {
  const std::size_t n = lines.size() / 2;
  UtilitiesMenu menu;
  for (std::size_t i = 0; i < n; ++i) {
    menu.titles.push_back(ListTitle(lines[i]));
    menu.commands.push_back(lines[n + i]);
  }
  return menu;
}

void ShowHelpTopics(RunContext& ctx) {
  Toolkit& tk = ctx.toolkit;
  const std::vector<std::string> titles = HelpTopicTitles(ctx.test);
  if (titles.empty()) {
    NothingToList(tk);
    return;
  }
  const PickResult pick = PickTitle(tk, titles, kHelpWindowLeft);
  if (pick.Cancelled())
    return;
  LoadedTest& test = ctx.test;
  ReadTextBlock(test, test.HelpTopic(pick.PickChoice).text);
  ShowTextWindow(ctx, test.header.helpForeground, test.header.helpBackground);
}

void ShowUtilities(RunContext& ctx) {
  Toolkit& tk = ctx.toolkit;
  LoadedTest& test = ctx.test;
  ReadTextBlock(test, test.header.utilitiesMenu);
  const UtilitiesMenu menu = ParseUtilitiesMenu(test.TextLinesCopy());
  if (menu.titles.empty()) {
    NothingToList(tk);
    return;
  }
  const PickResult pick = PickTitle(tk, menu.titles, kUtilitiesWindowLeft);
  if (pick.Cancelled())
    return;
  // Whatever its first character, the line is run as a command line.
  RunCommandGroup(ctx, std::span(menu.commands).subspan(pick.PickChoice - 1, 1),
                  {CommandOrigin::Place::Utility, pick.PickChoice});
}

}  // namespace ql

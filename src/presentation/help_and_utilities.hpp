#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/test_format.hpp"

namespace ql {

struct RunContext;
struct LoadedTest;

// A utility title is cut to what a help topic title holds, so both lists are as wide; the
// lists show at most five rows and scroll beyond.
inline constexpr std::size_t kListTitleLength = kTopicTitleLength;
inline constexpr int kListRows = 5;

// The titles the Help list offers: the test's help topics as their records hold them.
std::vector<std::string> HelpTopicTitles(const LoadedTest& test);

// The Utilities list of the lines of the utilities block: the first half are the titles (cut
// to what the list holds), the second half the command lines in the same order; an odd last
// line is not used.
struct UtilitiesMenu {
  std::vector<std::string> titles;
  std::vector<std::string> commands;
};
UtilitiesMenu ParseUtilitiesMenu(std::span<const std::string> lines);

// Behind the Help button: the list of help topics in a window at column 2, row 12, then the
// topic picked in a text window in the help colours. Topic texts are shown, never run.
// Nothing to list: a short beep, and the bar stays as it was.
void ShowHelpTopics(RunContext& ctx);

// Behind the Utilities button: the list of utilities in a window at column 29, row 12, then
// the command line of the one picked, and the follow-up program after it, with the screen kept
// and brought back afterwards. Nothing to list: a short beep, as for Help.
void ShowUtilities(RunContext& ctx);

}  // namespace ql

#pragma once

#include <string>
#include <string_view>

#include "core/results_record.hpp"

namespace ql {

class Toolkit;
struct RunContext;

// Where the results go when no usable name can be made, in the current directory.
inline constexpr std::string_view kFallbackResultsFile = "testdat.qld";

// The file a test's fixed results file name writes to: only its base name, with .QLD, in the
// current directory.
std::string FixedResultsFile(std::string_view resultsFileName);

// The results file name of a run: the test's fixed name, else one made from the taker's name
// (claimed on disk at once, so no other taker can take it too), else the fallback after a
// message. Shows the messages of the refused names and waits for a key, as the prompts do.
struct ResultsFileChoice {
  std::string name;
  bool claimed = false;  // created empty for this run's record alone
};
ResultsFileChoice ChooseResultsFile(Toolkit& tk, std::string_view resultsFileName,
                                    std::string_view takerName, const ScreenTexts& texts);

// The stage of a test run: appends the record of the run in ctx to its results file.
void SaveResultsFile(RunContext& ctx, const std::string& testName);

// Appends the run's record to its results file. Ends with the run-time error of the failing
// file operation; the records already in the file stay as they were. Another user's link at
// the file is refused ("Access denied") after the record went to the fallback file. The break
// key pressed meanwhile ends the run once the record is in.
void SaveResultsFile(Toolkit& tk, const RunRecord& record, std::string_view resultsFileName,
                     std::string_view takerName, const ScreenTexts& texts);

}  // namespace ql

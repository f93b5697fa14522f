#include "core/results_file.hpp"

#include "core/run_context.hpp"
#include "errors/run_time_error.hpp"
#include "input/prompts.hpp"
#include "platform/file_system.hpp"
#include "platform/locked_append.hpp"
#include "platform/strings.hpp"

namespace ql {

namespace {

// The last word of the taker's name (after its last blank), its first 6 characters in upper case.
std::string NameStem(std::string_view takerName) {
  const std::size_t blank = takerName.rfind(' ');
  std::string_view word = blank == std::string_view::npos ? takerName : takerName.substr(blank + 1);
  return UpperCase(word.substr(0, 6));
}

// A name typed by the taker names a file in the current directory and nowhere else: one with
// a directory separator ("../../x") is refused as an illegal file name.
bool IsPlainName(Toolkit& tk, const std::string& name) {
  if (name.find_first_of("/\\") == std::string::npos)
    return true;
  ShowMessage(tk, "Illegal file name " + name);
  return false;
}

std::string StemName(const std::string& stem, int n) {
  return stem + TwoDigits(n) + ".QLD";
}

}  // namespace

std::string FixedResultsFile(std::string_view resultsFileName) {
  return SplitPath(resultsFileName).base + ".QLD";
}

ResultsFileChoice ChooseResultsFile(Toolkit& tk, std::string_view resultsFileName,
                                    std::string_view takerName, const ScreenTexts& texts) {
  const ResultsFileChoice fallback{std::string(kFallbackResultsFile), false};
  if (!resultsFileName.empty())
    return {FixedResultsFile(resultsFileName), false};

  if (takerName.empty()) {
    ShowMessage(tk, texts[txtNoUsableName]);
    return fallback;
  }
  const std::string stem = NameStem(takerName);
  if (!IsPlainName(tk, StemName(stem, 0)) || !IsUsableFileName(tk, StemName(stem, 0))) {
    ShowMessage(tk, texts[txtNoUsableName]);
    return fallback;
  }
  // Each name is claimed by creating it exclusively: a taker of the same name who looked at the
  // same moment gets the next number instead of sharing the file.
  for (int n = 0; n <= 99; ++n) {
    const std::string name = StemName(stem, n);
    if (!FileExists(name) && CreateExclusive(HostPath(name)))
      return {name, true};
  }
  ShowMessage(tk, texts[txtTooManyFiles]);
  return fallback;
}

void SaveResultsFile(Toolkit& tk, const RunRecord& record, std::string_view resultsFileName,
                     std::string_view takerName, const ScreenTexts& texts) {
  const ResultsFileChoice choice = ChooseResultsFile(tk, resultsFileName, takerName, texts);
  const std::string path = HostPath(choice.name);
  const std::string text = FormatResultsRecord(record, texts);
  try {
    AppendLocked(path, text);
  } catch (const RunTimeError&) {
    // A name claimed for this record only is given back when the record never arrived.
    if (choice.claimed)
      RemoveIfEmpty(path);
    // Whatever is in the results file's place (another user's link, a FIFO, a device, a file
    // the player may not write), the record is kept where records go when no name can be
    // used, and the run ends with the first error. Where that fails too, the first is still
    // the one reported.
    if (choice.name != kFallbackResultsFile) {
      try {
        AppendLocked(HostPath(kFallbackResultsFile), text);
      } catch (const RunTimeError&) {
      }
    }
    throw;
  }
  // A break that came while the record went in ends the run now that it is whole, as the
  // break key does wherever the player waits.
  tk.CheckBreak();
}

void SaveResultsFile(RunContext& ctx, const std::string& testName) {
  SaveResultsFile(ctx.toolkit, GatherRunRecord(ctx, testName), ctx.test.header.resultsFileName,
                  ctx.details.TakerName(), ctx.test.texts);
}

}  // namespace ql

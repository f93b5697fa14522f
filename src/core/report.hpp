#pragma once

#include <string>

#include "core/results_record.hpp"

namespace ql {

class Printer;
struct RunContext;
class Toolkit;

// Lines a printed page holds, as the report's line counter measures them.
inline constexpr int kReportPageLines = 56;

// The printed report of a run: code-page-437 lines ending in CR LF, form feeds (0x0C and a
// line end) between the pages and one after the last.
std::string FormatReport(const RunRecord& record, const ScreenTexts& texts);

// The whole stage: asks for the printer while it is not ready (one retry), then prints the
// report as one job. A printer that stays off skips the report without a further word.
void PrintReport(Toolkit& tk, Printer& printer, const RunRecord& record, const ScreenTexts& texts);

// The stage of a test run: the report of the run in ctx on its printer.
void PrintReport(RunContext& ctx, const std::string& testName);

}  // namespace ql

#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/run_context.hpp"
#include "platform/file_system.hpp"

namespace ql {

// Checks the program's own executable; the real one reads the file the program runs from.
using SelfCheck = std::function<bool()>;

// The start-up initialisations of the units, in their fixed order, before the driver runs.
void StartUp(RunContext& ctx);

// One program run: the self-check, the test name from the argument (host bytes, converted
// once here) or the chooser, its validation and the test run. Returns after a complete run
// with the screen restored; every other handled end leaves as ProgramEnd, every failure as
// RunTimeError.
void RunDriver(RunContext& ctx, std::string_view argument, const SelfCheck& selfCheck);

// The title screen and file-name prompt; ends the program when the user cancels. hostName,
// when given, receives the chosen name's host bytes (see AskFileName).
std::string ChooseTestFile(RunContext& ctx, std::string* hostName = nullptr);
// Reduces name to its base name and returns only when name + ".QLT" is a test file. name is
// code page 437, as shown; hostName, reduced likewise, is the host bytes that name the file.
void ValidateTestFile(RunContext& ctx, std::string& name, std::string& hostName);
// One complete test run, from loading to the end command: name is the test's base name as
// shown and recorded, file the host name that opens it (by default the name's host bytes).
void RunTest(RunContext& ctx, const std::string& name);
void RunTest(RunContext& ctx, const std::string& name, HostName file);

// The stages after the questions: the score and grade file, the results screen, the results
// file and the report, as the test's options ask. When the grade file cannot be written the
// run's record is still saved (programs after the player would read a stale grade, so the
// results screen and its band command are left out), then the run ends with the grade file's
// error.
void FinishRun(RunContext& ctx, const std::string& name);

// The screen shown when the self-check fails; waits up to 10 s or for a key, then ends.
[[noreturn]] void ShowSelfCheckWarning(RunContext& ctx);

}  // namespace ql

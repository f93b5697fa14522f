#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/details.hpp"
#include "core/order.hpp"
#include "core/test_file.hpp"
#include "input/browser_settings.hpp"
#include "platform/toolkit.hpp"

namespace ql {

class Notices;
class Printer;
class ProcessLauncher;
class SwapExecutor;

// The run state of the player: the one object the subsystems share. Everything that lives
// for a whole program run is a member here (or a member struct defined in the subsystem's own
// header); there is no other mutable global state.
// The right/wrong rule's view of the loaded test: question number to its correct answer.
inline CorrectAnswerOf CorrectAnswers(const LoadedTest& test) {
  return [&test](int question) { return test.CorrectAnswer(question); };
}

// The command lines the restricted mode ran no program for: how many, and where the first
// came from (named as `quorlin check` names it).
struct RestrictedSkips {
  int count = 0;
  std::string first;
};

struct RunContext {
  explicit RunContext(Toolkit& tk) : toolkit(tk) {}

  Toolkit& toolkit;

  // Program arguments and the test being run.
  std::string testName;
  // The text colours found at start, given back when the program ends.
  std::uint8_t startTextAttr = 0x07;
  // The directory browser's settings.
  BrowserSettings browser;

  // Run state of a test run.
  bool QuitRequested = false;
  std::int16_t QuestionsToTake = 0;
  std::int16_t StartQuestion = 0;
  std::int16_t RunningNumber = 0;
  std::int16_t RightSoFar = 0;

  // The test file, its header, stores and the tables derived from it (LoadTest, CloseTest).
  LoadedTest test;
  // The questions of the run and their results; zero-filled when the test is loaded.
  OrderList order;
  // The taker's details, asked before the first question.
  TakerDetails details;
  // Where the report is printed: the system's printer, a recording one in tests. None: the
  // printer is never ready.
  Printer* printer = nullptr;
  // Where child programs are started: the real launcher, a recording one in tests. None: no
  // program ever runs.
  ProcessLauncher* launcher = nullptr;
  // Where a swapped run puts the run-time stores while its child runs. None: swapped runs
  // fall back to the plain run.
  SwapExecutor* executor = nullptr;
  // The restricted mode for tests from unknown authors: no program runs, and results and grade
  // files are written only in the current directory.
  bool restricted = false;
  RestrictedSkips restrictedSkips;
  // The directory of the player's executable with a trailing "/", put in front of the
  // programs that command lines name.
  std::string programDirectory;
  // What is said on stderr once the screen is gone (the program's, which outlives the run).
  // None: nothing is said.
  Notices* notices = nullptr;
  // Seed of the shuffle of a random-order run. Empty: the time of day seeds it; tests fix it.
  std::optional<std::uint32_t> shuffleSeed;
};

}  // namespace ql

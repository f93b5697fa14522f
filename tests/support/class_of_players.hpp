#pragma once

#include <sys/resource.h>
#include <sys/time.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "authoring/test_image.hpp"
#include "authoring/test_writer.hpp"
#include "terminal/pty_terminal.hpp"

namespace ql::testing_support {

// A whole class at once on one machine: every player the real qlplay in a pseudo-terminal of
// its own, all saving their results together. For the end-to-end test (a few players) and the
// benchmark (a class of 200).

// Two questions in file order, the taker's name asked by the test; results saved to the fixed
// file CLASS.QLD, or, with an empty name, to a file made from the taker's name.
inline TestImage ClassTest(const std::string& resultsFileName) {
  TestImage image;
  image.title = "Capitals";
  image.createdDate = (44 << 9) | (3 << 5) | 7;
  for (TestOption option :
       {TestOption::AllQuestions, TestOption::SequentialOrder, TestOption::LetterLabels,
        TestOption::SaveResults, TestOption::CustomDetails})
    image.SetOption(option, true);
  image.resultsFileName = resultsFileName;
  image.detailLabels = {"Your name, please"};
  QuestionImage first;
  first.text = {"Which is the capital of Norway?", "", "  A. Bergen", "  B. Oslo"};
  first.choiceCount = 2;
  first.correctAnswer = 2;
  QuestionImage second;
  second.text = {"Which is the capital of Peru?", "", "  A. Lima", "  B. Cusco"};
  second.choiceCount = 2;
  second.correctAnswer = 1;
  image.questions = {first, second};
  return image;
}

// The proportional set size of a process (Pss of its smaps_rollup), 0 when it cannot be read.
inline long ProportionalKb(int pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  for (std::string line; std::getline(rollup, line);)
    if (line.starts_with("Pss:"))
      return std::stol(line.substr(4));
  return 0;
}

// What the class took, all players together.
struct ClassFigures {
  int players = 0;
  int finished = 0;         // ended with exit code 0
  long peakResidentKb = 0;  // the players' peak resident memory, added up
  // Their proportional set sizes, added up: each shared page (the program's code, the C
  // library) counted once over all who map it, so the memory the class takes of the machine.
  long proportionalKb = 0;
  double cpuMs = 0;     // the players' CPU time (user and system), added up
  double wallMs = 0;    // from the first start to the last end
  double savingMs = 0;  // from the last answer sent to all to the last end
};

// Plays the tests of the current directory with a player for each name at once, player p
// taking tests[p % tests.size()] as names[p]: each answers B (right), then B (wrong). All wait
// at the last answer's screen until every player is there; then all are sent the key that
// saves at once.
inline ClassFigures PlayClass(const std::string& qlplay, const std::vector<std::string>& tests,
                              const std::vector<std::string>& names, int timeoutMs = 120000) {
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  };
  const auto childCpuMs = [] {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto toMs = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return toMs(usage.ru_utime) + toMs(usage.ru_stime);
  };
  ClassFigures figures;
  figures.players = static_cast<int>(names.size());
  const double cpuBefore = childCpuMs();
  const Clock::time_point start = Clock::now();

  // Each player's next step and the text that shows it may be taken.
  struct Step {
    const char* waitFor;
    std::string send;
  };
  struct Player {
    std::unique_ptr<PtyTerminal> term;
    std::vector<Step> steps;
    std::size_t next = 0;
    bool ended = false;
  };
  std::vector<Player> class_(names.size());
  for (std::size_t p = 0; p < names.size(); ++p) {
    class_[p].term = std::make_unique<PtyTerminal>(
        std::vector<std::string>{qlplay, tests[p % tests.size()]}, PtyTerminal::Options{});
    class_[p].steps = {{"Your name, please", names[p] + "\r"},
                       {"1 / 2", "b"},
                       {"Right!", "c"},
                       {"2 / 2", "b"},
                       {"Continue", ""}};  // the last key waits for the whole class
  }
  const auto deadline = start + std::chrono::milliseconds(timeoutMs);
  // Round the class until each player is at its last screen, each read for a moment.
  for (std::size_t waiting = names.size(); waiting > 0 && Clock::now() < deadline;) {
    waiting = 0;
    for (Player& player : class_) {
      if (player.next == player.steps.size())
        continue;
      player.term->Pump(1);
      const Step& step = player.steps[player.next];
      if (player.term->ScreenText().find(step.waitFor) != std::string::npos) {
        player.term->Send(step.send);
        ++player.next;
      }
      waiting += player.next < player.steps.size() ? 1 : 0;
    }
  }
  for (Player& player : class_) {
    figures.peakResidentKb += player.term->PeakResidentKb().value_or(0);
    figures.proportionalKb += ProportionalKb(player.term->pid());
  }

  const Clock::time_point saving = Clock::now();
  for (Player& player : class_)
    if (player.next == player.steps.size())
      player.term->Send("c");
  for (std::size_t running = names.size(); running > 0 && Clock::now() < deadline;) {
    running = 0;
    for (Player& player : class_) {
      if (player.ended)
        continue;
      if (const std::optional<int> code = player.term->WaitExit(0)) {
        player.ended = true;
        figures.finished += *code == 0 ? 1 : 0;
      } else {
        ++running;
      }
    }
    if (running > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const Clock::time_point end = Clock::now();
  class_.clear();  // ends a player still running
  figures.wallMs = ms(end - start);
  figures.savingMs = ms(end - saving);
  figures.cpuMs = childCpuMs() - cpuBefore;
  return figures;
}

// The players' names: four in a row share one, so that with two tests taken in turn two
// players of each claim a name made from it together ("Pupil P001" makes P00100.QLD and
// P00101.QLD).
inline std::vector<std::string> ClassNames(int players) {
  std::vector<std::string> names;
  for (int p = 0; p < players; ++p) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", p / 4 + 1);
    names.push_back(std::string("Pupil P") + number);
  }
  return names;
}

}  // namespace ql::testing_support

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ql {

struct RunContext;

// Where a command line comes from, for what the restricted mode says it left out: named as
// `quorlin check` names it ("start command 2", "question 4 explanation"), so that a teacher
// finds it in that list.
struct CommandOrigin {
  enum class Place : std::uint8_t {
    StartCommand,  // number: the line of the start-up block
    More,          // number: the question
    Explanation,   // number: the question
    Utility,       // number: the utility
    EndCommand,
    BandCommand,  // number: the band
    FollowUpProgram,
  };
  Place place;
  int number = 0;
};
std::string DescribeOrigin(const CommandOrigin& origin);

// Obeys one command line of the test's texts: any first character, then the command letter
// Z (run swapped), U (run), P (play a music file) or D (pause) and its operand. In the
// restricted mode a Z or U line runs nothing and is counted, with where the first came from,
// for a notice after the screen.
void RunCommandLine(RunContext& ctx, std::string_view line, const CommandOrigin& origin);

// Runs a group of command lines, in order, then the follow-up program, with the whole screen
// kept meanwhile and brought back after them.
void RunCommandGroup(RunContext& ctx, std::span<const std::string> lines,
                     const CommandOrigin& origin);

// Runs the test header's FollowUpProgram, when it names one, as is done after every group of
// command lines.
void RunFollowUpProgram(RunContext& ctx);

}  // namespace ql

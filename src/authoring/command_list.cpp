/*
 * Lists the commands a test would have the player carry out, each with its place in the source and
 * a sentence on what it does. CommandsOfTest builds a Lister, whose Run goes through the parts of
 * the image, passes over those switched off, and sends each command line to Line. Line asks
 * WhatItRuns and then WhatItDoes for the wording and appends to the shared list, which Run hands
 * over at the end. CommandNotes turns that list into notes under a heading that counts the
 * programs.
 */
#include "authoring/command_list.hpp"

#include <algorithm>
#include <optional>

#include "authoring/cp437_text.hpp"
#include "authoring/source_writer.hpp"
#include "core/test_format.hpp"

namespace ql {
namespace {

// What a companion program is to an author; empty for any other program.
std::string CompanionWords(std::string_view command) {
  // A companion that matches none of these names leaves the words empty, and the note then ends
  // after the command itself.
  const std::string_view companion = CompanionProgram(command);
  const std::string_view what = companion == "ZQCALC"     ? "the calculator"
                                : companion == "ZQCALEND" ? "the calendar"
                                : companion == "ZQNOTES"  ? "the notes pad"
                                : companion == "ZQQUOTE"  ? "a quotation"
                                : companion == "ZQSHOW"   ? "the slide show"
                                                          : "";
  if (what.empty())
    return {};
  return ": " + std::string(what) + ", a companion program shipped with the player";
}

// What a Z or U command line runs, in the words of a note; nothing for any other line.
std::optional<std::string> WhatItRuns(std::string_view line, const std::string& playerDirectory) {
  // The length test keeps line[1] and substr(2) in range, and an empty end command drops out here.
  // The first character is not tested, because only start commands and block lines pass through
  // IsCommandLine on the way.
  if (line.size() < 2 || (line[1] != 'Z' && line[1] != 'U'))
    return std::nullopt;
  const bool swapped = line[1] == 'Z';
  const std::string command = ProgramCommand(line.substr(2));
  std::string where = " along the search path";
  if (UsesPlayerDirectory(line)) {
    where = " from the player's directory";
    if (!playerDirectory.empty())
      where += " (" + playerDirectory + " on this machine)";
  }
  return "runs " + QuotedText(command) + where + (swapped ? ", swapped out" : "") +
         CompanionWords(command);
}

// What a P or D command line does; nothing for any other line.
std::optional<std::string> WhatItDoes(std::string_view line) {
  if (line.size() < 2)
    return std::nullopt;
  const std::string operand = QuotedText(line.substr(2));
  if (line[1] == 'P')
    return "plays the music file " + operand;
  if (line[1] == 'D')
    return "pauses for " + operand + " seconds or until a key";
  return std::nullopt;
}

// The test for empty comes first because front() on an empty string is undefined.
bool IsCommandLine(const std::string& line) {
  return !line.empty() && line.front() == '#';
}

// Keeps references to the image, the map and the directory, so these must outlive it.
class Lister {
 public:
  Lister(const TestImage& image, const SourceMap& map, const std::string& playerDirectory)
      : image_(image), map_(map), playerDirectory_(playerDirectory) {}

  // The parts are taken in a fixed order, which is the order of the returned list. The list is
  // moved out at the end, so a Lister serves for one call.
  std::vector<CommandUse> Run() {
    if (image_.HasOption(TestOption::StartCommands)) {
      for (std::size_t i = 0; i < image_.startCommands.size(); ++i) {
        // The number counts the lines that are no commands too: if only the second line begins
        // with '#', its note says "start command 2".
        if (IsCommandLine(image_.startCommands[i]))
          Line(image_.startCommands[i], "start command " + std::to_string(i + 1),
               map_.startCommands.Line(i));
      }
    }
    Line(image_.endCommand, "end_command", map_.endCommand);
    if (image_.hasBandCommands && image_.HasOption(TestOption::ShowResults))
      Bands();
    if (image_.HasOption(TestOption::UtilitiesMenu)) {
      const std::size_t n = image_.utilitiesMenu.size() / 2;
      for (std::size_t i = 0; i < n; ++i)
        Line(image_.utilitiesMenu[n + i], "utility " + std::to_string(i + 1),
             map_.utilitiesMenu.Line(n + i));
    }
    for (std::size_t q = 0; q < image_.questions.size(); ++q) {
      const QuestionImage& question = image_.questions[q];
      const QuestionPlace& place = PlaceAt(map_.questions, q);
      const std::string what = "question " + std::to_string(q + 1);
      if (question.more)
        Block(*question.more, what + " more", place.more);
      if (question.explanation)
        Block(*question.explanation, what + " explanation", place.explanation);
    }
    // This field holds a bare program name and no command line, so it bypasses Line and is marked
    // as a program directly.
    if (!image_.followUpProgram.empty())
      runs_.push_back({map_.followUpProgram,
                       "follow_up_program runs " + QuotedText(image_.followUpProgram) +
                           " along the search path, after loading and after each group of "
                           "command lines",
                       true});
    return std::move(runs_);
  }

 private:
  // The two helpers answer to different letters, Z and U against P and D, so a line adds at most
  // one entry, and one with another letter adds none.
  void Line(std::string_view line, const std::string& what, SourcePosition at) {
    if (const std::optional<std::string> runs = WhatItRuns(line, playerDirectory_))
      runs_.push_back({at, what + " " + *runs, true});
    else if (const std::optional<std::string> does = WhatItDoes(line))
      runs_.push_back({at, what + " " + *does, false});
  }

  void Block(const BlockLines& lines, const std::string& what, const BlockPlace& place) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (IsCommandLine(lines[i]))
        Line(lines[i], what, place.Line(i));
    }
  }

  // A line counts for the band its first two columns name, as the player reads them.
  void Bands() {
    for (std::size_t i = 0; i < image_.bandCommands.size(); ++i) {
      const std::string& line = image_.bandCommands[i];
      // A line without a readable number, or with a band past the last one, is left out of the
      // list.
      const std::optional<int> band = SectionNumber(line, 2);
      if (!band || *band >= kBandCount)
        continue;
      Line(SectionText(line), "the command of band " + std::to_string(*band),
           map_.bandCommands.Line(i));
    }
  }

  const TestImage& image_;
  const SourceMap& map_;
  const std::string& playerDirectory_;
  std::vector<CommandUse> runs_;
};

}  // namespace

std::vector<CommandUse> CommandsOfTest(const TestImage& image, const SourceMap& map,
                                       const std::string& playerDirectory) {
  return Lister(image, map, playerDirectory).Run();
}

Diagnostics CommandNotes(const std::vector<CommandUse>& runs) {
  Diagnostics notes;
  const auto programs =
      std::count_if(runs.begin(), runs.end(), [](const CommandUse& run) { return run.program; });
  // The heading has no position, so Format prints it ahead of the notes that have a line. Two
  // programs and one music file give "the test runs 2 programs" and three notes; music alone gives
  // its note without a heading.
  if (programs > 0)
    notes.Note({}, "the test runs " + std::to_string(programs) +
                       (programs == 1 ? " program" : " programs") +
                       "; 'qlplay --restricted' plays it without running any");
  for (const CommandUse& run : runs)
    notes.Note(run.where, run.message);
  return notes;
}

}  // namespace ql

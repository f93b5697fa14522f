#pragma once

#include <array>
#include <vector>

#include "authoring/diagnostics.hpp"
#include "core/test_format.hpp"

namespace ql {

// Where each piece of a test came from in its source, so that a finding about the test can
// point at the line to change. Everything is optional: a test read from a .QLT file has no
// source, its map is empty and findings name the piece instead ("question 12").

template <typename Place>
const Place& PlaceAt(const std::vector<Place>& places, std::size_t index) {
  static const Place kNowhere{};
  return index < places.size() ? places[index] : kNowhere;
}

// A text block: the value as a whole and each of its lines.
struct BlockPlace {
  SourcePosition at;
  std::vector<SourcePosition> lines;
  SourcePosition Line(std::size_t index) const { return index < lines.size() ? lines[index] : at; }
};

struct QuestionPlace {
  SourcePosition at;
  BlockPlace text;
  SourcePosition choices;
  SourcePosition answer;
  bool answerIsLetter = false;  // the source names the answer "A" to "F" rather than 1 to 6
  BlockPlace more;
  BlockPlace explanation;
};

struct HelpTopicPlace {
  SourcePosition at;
  SourcePosition title;
  BlockPlace text;
};

struct ColourPlace {
  SourcePosition foreground;
  SourcePosition background;
};

struct SourceMap {
  SourcePosition title;
  SourcePosition gradeFileName;
  SourcePosition resultsFileName;
  SourcePosition endCommand;
  SourcePosition followUpProgram;
  ColourPlace textColours;
  ColourPlace helpColours;
  ColourPlace noteColours;
  BlockPlace infoText;
  BlockPlace startCommands;
  BlockPlace detailLabels;
  BlockPlace utilitiesMenu;  // lines: the titles, then the commands, as in the block
  BlockPlace customTexts;
  BlockPlace resultsTrailer;
  BlockPlace bandCommands;
  BlockPlace thresholds;
  std::vector<QuestionPlace> questions;
  std::vector<HelpTopicPlace> helpTopics;
  // Each option that [options] sets, by bit number.
  std::array<SourcePosition, kOptionCount> options;
};

}  // namespace ql

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/test_format.hpp"

namespace ql {

// A whole test file in memory, as the authoring tool builds it and the writer lays it out
// (WriteTestFile in test_writer.hpp). Every text is code page 437 bytes in std::string; a
// text block is its lines without line breaks. Positions, lengths and counts are not part of
// the image: the writer derives them. The limits that the player relies on (test_format.hpp)
// are the writer's to enforce; the image itself holds anything.

// The lines of one compressed block: each at most 81 characters, at most 25 of them, none
// holding the line break character 0xEA. An empty block is written with length 0.
using BlockLines = std::vector<std::string>;

struct QuestionImage {
  // The question text; the answer choices are written inside it.
  BlockLines text;
  std::uint8_t choiceCount = 0;    // 1 to 6
  std::uint8_t correctAnswer = 0;  // 1-based, within the choices
  // Offered with F1 while the question is on screen; absent: the record's flag is 0.
  std::optional<BlockLines> more;
  // Offered with the Explanation button; absent: the record's flag is 0.
  std::optional<BlockLines> explanation;
  friend bool operator==(const QuestionImage&, const QuestionImage&) = default;
};

struct HelpTopicImage {
  std::string title;  // up to 40 characters
  BlockLines text;
  friend bool operator==(const HelpTopicImage&, const HelpTopicImage&) = default;
};

// A colour pair: foreground 0-15 on background 0-7.
struct ColourPair {
  std::uint8_t foreground = 0;
  std::uint8_t background = 0;
  friend bool operator==(const ColourPair&, const ColourPair&) = default;
};

struct TestImage {
  // Header bytes 0x04-0x08: written by the authoring system, never read by the player; kept
  // verbatim so a file read into an image and written again keeps them.
  std::array<std::uint8_t, kUnusedHeaderBytes> unusedHeaderBytes{};

  // The sixteen option bits (TestOption); see SetOption and HasOption below.
  std::uint16_t options = 0;

  // The 15 characters coded in half a byte. Empty: the writer chooses them from the text
  // (ChooseNibbleTable); otherwise exactly 15 characters, used as given.
  std::string nibbleTable;

  // Creation stamp, DOS packed: time bits 15-11 hours, 10-5 minutes, 4-0 seconds / 2; date
  // bits 15-9 year - 1980, 8-5 month, 4-0 day.
  std::uint16_t createdTime = 0;
  std::uint16_t createdDate = 0;

  ColourPair textColours{15, 1};  // question and test texts
  ColourPair helpColours{15, 1};  // help topic texts
  ColourPair noteColours{15, 1};  // explanation and "more" texts

  std::string title;            // up to 40 characters
  std::string gradeFileName;    // up to 12; empty: no grade file
  std::string resultsFileName;  // up to 12; empty: named from the taker
  std::string endCommand;       // up to 70; a command line ("#Z...", "#P...") or empty
  std::string followUpProgram;  // up to 12; empty: none

  // The section blocks of the header. Each is written whether or not its option is set.
  BlockLines infoText;        // shown before the test (ShowTestInfo)
  BlockLines startCommands;   // "#" lines run before the test (StartCommands)
  BlockLines detailLabels;    // one taker-detail label per line, up to 60 (CustomDetails)
  BlockLines utilitiesMenu;   // n titles, then n command lines (UtilitiesMenu)
  BlockLines customTexts;     // "NN text": columns 1-2 the entry number 1-46 (CustomTexts)
  BlockLines resultsTrailer;  // copied to the results file and report (ResultsTrailer)

  // Grade thresholds, one whole number in columns 1-3 per line; written with the header
  // flag hasThresholds = 1 when set.
  bool hasThresholds = false;
  BlockLines thresholds;
  // "NN command": columns 1-2 a band 0-10, from column 3 a command line of up to 60
  // characters; written with the header flag hasBandCommands = 1 when set.
  bool hasBandCommands = false;
  BlockLines bandCommands;

  std::vector<QuestionImage> questions;    // at most 250
  std::vector<HelpTopicImage> helpTopics;  // at most 30

  bool HasOption(TestOption option) const { return IsBitSet(options, option); }
  void SetOption(TestOption option, bool on) {
    options = on ? static_cast<std::uint16_t>(options | OptionMask(option))
                 : static_cast<std::uint16_t>(options & ~OptionMask(option));
  }

  friend bool operator==(const TestImage&, const TestImage&) = default;
};

}  // namespace ql

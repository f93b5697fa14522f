#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ql {

// What the player has to tell its user once the screen is gone: why a report was not printed,
// what the restricted mode left out. The screen shows only the test's own words, and a
// terminal's alternate screen takes everything shown on it along when the program ends, so
// these are said on stderr afterwards, one "qlplay: " line each, in the order they came.
class Notices {
 public:
  // Adds a line.
  void Add(std::string line) { lines_.push_back({{}, std::move(line)}); }
  // A line that is kept up to date (a running count): the first call with a topic adds it,
  // each later one replaces its text in the same place.
  void Update(std::string_view topic, std::string line) {
    const auto found = std::find_if(lines_.begin(), lines_.end(), [&](const Line& l) {
      return !topic.empty() && l.topic == topic;
    });
    if (found != lines_.end())
      found->text = std::move(line);
    else
      lines_.push_back({std::string(topic), std::move(line)});
  }

  bool Empty() const { return lines_.empty(); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const Line& line : lines_)
      lines.push_back(line.text);
    return lines;
  }
  // All of them as they go to stderr.
  std::string Text() const {
    std::string text;
    for (const Line& line : lines_)
      text += "qlplay: " + line.text + "\n";
    return text;
  }

 private:
  struct Line {
    std::string topic;
    std::string text;
  };
  std::vector<Line> lines_;
};

}  // namespace ql

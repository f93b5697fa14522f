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
  // All of them as they go to stderr. A line may carry names from a test file, and a hostile
  // one could hide what it did behind escape sequences: control characters (C0, DEL, and C1
  // as UTF-8 writes them) are shown as "?".
  std::string Text() const {
    std::string text;
    for (const Line& line : lines_) {
      text += "qlplay: ";
      for (std::size_t i = 0; i < line.text.size(); ++i) {
        const auto c = static_cast<unsigned char>(line.text[i]);
        const auto next =
            i + 1 < line.text.size() ? static_cast<unsigned char>(line.text[i + 1]) : 0;
        if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
          text += '?';
          ++i;
        } else {
          text += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
        }
      }
      text += '\n';
    }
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

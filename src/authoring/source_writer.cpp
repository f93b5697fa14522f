/*
 * Turns a test image back into TOML text. WriteTestSource makes a SourceWriter for one call; Write
 * walks the image in a fixed order and appends to the one string out_, for the most part through
 * Key. The helpers above the class turn code page 437 text, block lines, colours and dates into
 * TOML values and touch no shared state. Order matters: in TOML a key belongs to the last table
 * header before it, so the top-level keys come before [options], and a header is followed at once
 * by its own keys.
 */
#include "authoring/source_writer.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>

#include "authoring/cp437_text.hpp"
#include "authoring/source_schema.hpp"
#include "authoring/toml_text.hpp"
#include "platform/dos_time.hpp"

namespace ql {
namespace {

std::string Quote(std::string_view cp437) {
  return TomlQuote(Cp437ToSourceText(cp437));
}

std::string Text(const BlockLines& lines) {
  std::vector<std::string> utf8;
  utf8.reserve(lines.size());
  for (const std::string& line : lines) {
    utf8.push_back(Cp437ToSourceText(line));
  }
  return TomlText(utf8);
}

// TOML allows the comma after the last entry of an array; an empty block gives "[]".
std::string Lines(const BlockLines& lines) {
  std::string out = "[";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += (i == 0 ? "\n  " : ",\n  ") + Quote(lines[i]);
  }
  return out + (lines.empty() ? "]" : ",\n]");
}

// The entries of a numbered section as the player ends up with them: the last line for a
// number wins, lines without a number in range are dropped.
std::map<int, std::string_view> NumberedEntries(const BlockLines& lines, int low, int high) {
  // The map puts the entries in order of number, whatever the order of the lines. Its values are
  // views, so the text behind them must outlive it.
  std::map<int, std::string_view> entries;
  for (const std::string& line : lines) {
    const auto number = SectionNumber(line, 2);
    if (number && *number >= low && *number <= high) {
      entries[*number] = SectionText(line);
    }
  }
  return entries;
}

std::string Created(std::uint16_t date, std::uint16_t time) {
  using namespace std::chrono;
  const DosStamp stamp{date, time};
  const year_month_day day{year{stamp.Year()}, month{static_cast<unsigned>(stamp.Month())},
                           std::chrono::day{static_cast<unsigned>(stamp.Day())}};
  const int hours = stamp.Hour(), minutes = stamp.Minute(), seconds = stamp.Second();
  char buffer[64];
  // The packed fields can hold more than a calendar does, such as month 0 or 30 February; day.ok()
  // checks year, month and day together.
  if (!day.ok() || hours > 23 || minutes > 59 || seconds > 59) {
    // Not a moment a calendar knows; kept as the stored numbers.
    std::snprintf(buffer, sizeof buffer, "{ dos_date = %u, dos_time = %u }", date, time);
  } else {
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d",
                  static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()), hours, minutes, seconds);
  }
  return buffer;
}

std::string Colours(ColourPair colours) {
  // A number past the table would index beyond it, so it is written bare: 7 becomes "light grey",
  // 16 stays 16.
  const auto name = [](std::uint8_t c) {
    return c < kColourNames.size() ? TomlQuote(kColourNames[c]) : std::to_string(c);
  };
  return "{ foreground = " + name(colours.foreground) +
         ", background = " + name(colours.background) + " }";
}

class SourceWriter {
 public:
  explicit SourceWriter(const TestImage& image) : image_(image) {}

  std::string Write() {
    out_ = "# A test source for quorlin; build it with: quorlin build FILE.toml\n";
    Key("title", Quote(image_.title));
    Key("created", Created(image_.createdDate, image_.createdTime));
    Field("grade_file", image_.gradeFileName);
    Field("results_file", image_.resultsFileName);
    Field("follow_up_program", image_.followUpProgram);
    Field("end_command", image_.endCommand);
    // The flag decides, not the length: a block that is present but empty is written as
    // "thresholds = []".
    if (image_.hasThresholds) {
      Thresholds(image_.thresholds);
    }
    Block("detail_labels", image_.detailLabels, Lines);
    Block("start_commands", image_.startCommands, Lines);
    Block("info_text", image_.infoText, Text);
    Block("results_trailer", image_.resultsTrailer, Text);

    out_ += "\n[options]\n";
    // The index in kOptionNames is the bit number: options 0x0084 has bits 2 and 7 set, so
    // letter_labels and show_results are true and the rest false.
    for (std::size_t bit = 0; bit < kOptionNames.size(); ++bit) {
      Key(kOptionNames[bit], (image_.options >> bit) & 1u ? "true" : "false");
    }
    out_ += "\n[colours]\n";
    Key("text", Colours(image_.textColours));
    Key("help", Colours(image_.helpColours));
    Key("note", Colours(image_.noteColours));
    // Comes after the last colour key, since it may open a table of its own.
    UnusedHeader();

    if (image_.hasBandCommands) {
      out_ += "\n[band_commands]\n";
      for (const auto& [band, command] : NumberedEntries(image_.bandCommands, 0, 10)) {
        Key(std::to_string(band), Quote(command));
      }
    }
    if (!image_.customTexts.empty()) {
      out_ += "\n[custom_texts]\n";
      // The range keeps number - 1 inside the table of names. The cut is made on code page bytes,
      // before Quote turns them into UTF-8, where a character may take several bytes.
      for (const auto& [number, text] : NumberedEntries(image_.customTexts, 1, kScreenTextCount)) {
        // The player cuts a replacement to its entry's width.
        Key(kScreenTextNames[static_cast<std::size_t>(number - 1)],
            Quote(text.substr(0, ScreenTextWidth(number))));
      }
    }
    Utilities();
    for (const HelpTopicImage& topic : image_.helpTopics) {
      out_ += "\n[[help_topics]]\n";
      Key("title", Quote(topic.title));
      Key("text", Text(topic.text));
    }
    for (const QuestionImage& question : image_.questions) {
      Question(question);
    }
    // Moves the text out instead of copying it, so a writer serves for one Write.
    return std::move(out_);
  }

 private:
  void Key(std::string_view key, std::string_view value) {
    out_ += key;
    out_ += " = ";
    out_ += value;
    out_ += '\n';
  }

  void Field(std::string_view key, std::string_view cp437) {
    if (!cp437.empty()) {
      Key(key, Quote(cp437));
    }
  }

  template <typename Format>
  void Block(std::string_view key, const BlockLines& lines, Format format) {
    if (!lines.empty()) {
      Key(key, format(lines));
    }
  }

  // SectionNumber reads up to three digits here, so a value can reach 999; the mask keeps its low
  // byte, as in 300 & 0xFF = 44.
  void Thresholds(const BlockLines& lines) {
    std::string list = "[";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // A line that does not parse leaves its threshold at 0, as in the player.
      const int value = SectionNumber(lines[i], 3).value_or(0) & 0xFF;
      list += (i == 0 ? "" : ", ") + std::to_string(value);
    }
    Key("thresholds", list + "]");
  }

  void UnusedHeader() {
    const auto& bytes = image_.unusedHeaderBytes;
    if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; })) {
      return;
    }
    std::string list = "[";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      list += (i == 0 ? "" : ", ") + std::to_string(bytes[i]);
    }
    out_ +=
        "\n# Header bytes 4 to 8, which the player does not use, kept as they "
        "were.\n[unused_header]\n";
    Key("bytes", list + "]");
  }

  void Utilities() {
    const BlockLines& lines = image_.utilitiesMenu;
    const std::size_t n = lines.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
      out_ += "\n[[utilities]]\n";
      Key("title", Quote(lines[i]));
      Key("command", Quote(lines[n + i]));
    }
  }

  void Question(const QuestionImage& question) {
    out_ += "\n[[questions]]\n";
    Key("text", Text(question.text));
    Key("choices", std::to_string(question.choiceCount));
    // Answer 3 is written as "C" under letter labels and as 3 without them; a number outside 1 to
    // 6 has no letter and stays a number.
    const bool letters = image_.HasOption(TestOption::LetterLabels);
    if (letters && question.correctAnswer >= 1 && question.correctAnswer <= 6) {
      Key("answer", std::string("\"") + static_cast<char>('A' + question.correctAnswer - 1) + "\"");
    } else {
      Key("answer", std::to_string(question.correctAnswer));
    }
    if (question.more) {
      Key("more", Text(*question.more));
    }
    if (question.explanation) {
      Key("explanation", Text(*question.explanation));
    }
  }

  const TestImage& image_;
  std::string out_;
};

}  // namespace

std::optional<int> SectionNumber(std::string_view line, std::size_t width) {
  std::string_view field = line.substr(0, std::min(width, line.size()));
  while (!field.empty() && field.back() == ' ') {
    field.remove_suffix(1);
  }
  // Only trailing blanks were dropped, so with width 2 "7 " gives 7 but " 7" gives nothing.
  if (field.empty() || field.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  // stoi throws on a number too big for int; the widths in use, 2 and 3, cannot reach that.
  return std::stoi(std::string(field));
}

std::string WriteTestSource(const TestImage& image) {
  return SourceWriter(image).Write();
}

}  // namespace ql

/*
 * Turns the TOML text of a test into a test image and a map of where each piece stands in the
 * source. ReadTestSource parses the text first, and a syntax error ends the work there. Otherwise
 * SourceReader::Read takes the known keys one by one, and its helpers check the type, convert text
 * to code page 437 and record positions. A fault is added to the shared findings and reading goes
 * on with a substitute value, so one pass can report many faults. Lists in the image and their
 * places in the map are filled in step, so that an index means the same in both.
 */
#include "authoring/source_reader.hpp"

#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>
#include <map>

#include "authoring/cp437_text.hpp"
#include "authoring/source_schema.hpp"
#include "authoring/toml_text.hpp"
#include "platform/cp437.hpp"

namespace ql {

namespace {

constexpr int kMaxBand = 10;

// Pads to at least four digits, so 0xEA becomes "U+00EA". Eight digits, the most a 32-bit value
// needs, still fit the buffer.
std::string Hex(char32_t ch) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(ch));
  return buffer;
}

// The two-column number field that section lines begin with: "2 " or "46".
std::string NumberField(int number) {
  std::string field = std::to_string(number);
  if (field.size() < 2) {
    field += ' ';
  }
  return field;
}

// Needs the same text that was parsed, because ContentStart uses the parser's positions to look
// things up in it. It holds only a view of the text and a reference to the findings, so both must
// outlive it.
class SourceReader {
 public:
  SourceReader(std::string_view text, Diagnostics& findings) : text_(text), findings_(findings) {
    // Entry n - 1 is the offset at which line n begins: "ab", a line break and "cd" give 0 and 3.
    lineStarts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') {
        lineStarts_.push_back(i + 1);
      }
    }
  }

  TestSource Read(const toml::table& root, DosStamp created) {
    TestSource source;
    TestImage& image = source.image;
    SourceMap& map = source.map;
    // These defaults are set before any key is read, so a colour or creation date that is missing
    // or refused leaves them in place.
    image.textColours = {15, 1};  // white on blue
    image.helpColours = {0, 3};   // black on cyan
    image.noteColours = {14, 1};  // yellow on blue
    image.createdDate = created.date;
    image.createdTime = created.time;

    KnownKeys(root, "the test source",
              {"title", "created", "options", "colours", "grade_file", "results_file",
               "follow_up_program", "end_command", "thresholds", "band_commands", "custom_texts",
               "detail_labels", "info_text", "start_commands", "utilities", "help_topics",
               "results_trailer", "questions", "unused_header"});

    if (const toml::node* title = root.get("title")) {
      image.title = Line(*title, "title", map.title);
    } else {
      // There is no node to point at, so the error names the start of the file.
      findings_.Error({1, 1}, "the test has no title (title = \"...\")");
    }
    if (const toml::node* node = root.get("created")) {
      Created(*node, image);
    }
    if (const toml::node* node = root.get("colours")) {
      Colours(*node, image, map);
    }
    if (const toml::node* node = root.get("unused_header")) {
      UnusedHeader(*node, image);
    }
    Field(root, "grade_file", image.gradeFileName, map.gradeFileName);
    Field(root, "results_file", image.resultsFileName, map.resultsFileName);
    Field(root, "follow_up_program", image.followUpProgram, map.followUpProgram);
    Field(root, "end_command", image.endCommand, map.endCommand);

    if (const toml::node* node = root.get("info_text")) {
      image.infoText = Text(*node, "info_text", map.infoText);
    }
    if (const toml::node* node = root.get("results_trailer")) {
      image.resultsTrailer = Text(*node, "results_trailer", map.resultsTrailer);
    }
    if (const toml::node* node = root.get("start_commands")) {
      image.startCommands = LineList(*node, "start_commands", map.startCommands);
    }
    if (const toml::node* node = root.get("detail_labels")) {
      image.detailLabels = LineList(*node, "detail_labels", map.detailLabels);
    }
    if (const toml::node* node = root.get("thresholds")) {
      // Set before the value is read, so a section of the wrong type still counts as present.
      // BandCommands below is handled alike.
      image.hasThresholds = true;
      image.thresholds = Thresholds(*node, map.thresholds);
    }
    if (const toml::node* node = root.get("band_commands")) {
      image.hasBandCommands = true;
      image.bandCommands = BandCommands(*node, map.bandCommands);
    }
    if (const toml::node* node = root.get("custom_texts")) {
      image.customTexts = CustomTexts(*node, map.customTexts);
    }
    if (const toml::node* node = root.get("utilities")) {
      image.utilitiesMenu = Utilities(*node, map.utilitiesMenu);
    }
    if (const toml::node* node = root.get("help_topics")) {
      HelpTopics(*node, image, map);
    }
    if (const toml::node* node = root.get("questions")) {
      Questions(*node, image, map);
    }
    image.options = Options(root, map);
    return source;
  }

 private:
  SourcePosition Where(const toml::source_region& region) const {
    return {static_cast<std::uint32_t>(region.begin.line),
            static_cast<std::uint32_t>(region.begin.column)};
  }
  SourcePosition Where(const toml::node& node) const { return Where(node.source()); }

  // Where the characters of a string value begin: after its opening quotes, and on the next
  // line when a multi-line string opens with a line break (which TOML drops).
  SourcePosition ContentStart(const toml::node& node) const {
    SourcePosition at = Where(node);
    if (at.line == 0 || at.line > lineStarts_.size()) {
      return at;
    }
    const std::size_t offset = lineStarts_[at.line - 1] + at.column - 1;
    // The range test matters because substr throws when its start is past the end.
    const std::string_view rest = offset < text_.size() ? text_.substr(offset) : std::string_view{};
    if (rest.substr(0, 3) == "\"\"\"" || rest.substr(0, 3) == "'''") {
      // The three quotes just matched mean that position 3 is at most the end of rest, so these
      // calls cannot throw.
      if (rest.substr(3, 1) == "\n" || rest.substr(3, 2) == "\r\n") {
        return {at.line + 1, 1};
      }
      return {at.line, at.column + 3};
    }
    return {at.line, at.column + 1};
  }

  // Points at the key rather than its value, and only reports: the known keys of the same table
  // are still read.
  void KnownKeys(const toml::table& table, std::string_view where,
                 std::initializer_list<std::string_view> keys) {
    for (const auto& [key, value] : table) {
      if (std::find(keys.begin(), keys.end(), key.str()) == keys.end()) {
        findings_.Error(Where(key.source()),
                        "unknown key '" + std::string(key.str()) + "' in " + std::string(where));
      }
    }
  }

  void TypeError(const toml::node& node, std::string_view what, std::string_view kind) {
    findings_.Error(Where(node), std::string(what) + " must be " + std::string(kind));
  }

  // A UTF-8 line in code page 437. In a text block the character 0xEA (capital omega) would
  // end the line, so it is refused there.
  std::string Cp437(std::string_view utf8, SourcePosition at, bool inBlock) {
    std::string out;
    out.reserve(utf8.size());
    SourcePosition where = at;
    for (std::size_t i = 0; i < utf8.size();) {
      const auto [ch, size] = DecodeUtf8(utf8, i);
      i += size;
      const auto byte = Cp437ByteOf(ch);
      std::string shown;
      AppendUtf8(shown, ch);
      // Tabs and line breaks are tested before the missing byte, since Cp437ByteOf gives ASCII
      // controls their own code and would let them through.
      if (ch == '\t') {
        findings_.Error(where, "a tab; write blanks instead");
      } else if (ch == '\n' || ch == '\r') {
        findings_.Error(where, "a line break where one line is expected");
      } else if (!byte) {
        findings_.Error(where, "'" + shown + "' (" + Hex(ch) +
                                   ") is not in code page 437, the player's character set");
      } else if (inBlock && *byte == 0xEA) {
        findings_.Error(
            where, "'" + shown +
                       "' is the line break of the test file's texts and cannot stand in a text");
      } else {
        out += static_cast<char>(*byte);
      }
      // The column moves by one for each character, not for each UTF-8 byte. Column 0 means the
      // place is unknown and stays so.
      if (where.column > 0) {
        ++where.column;
      }
    }
    return out;
  }

  // The pointer leads into the parsed table and is valid only as long as that is. Null means that
  // the type error has already been reported, so callers add no second one.
  const std::string* StringValue(const toml::node& node, std::string_view what) {
    const auto* value = node.as_string();
    if (value == nullptr) {
      TypeError(node, what, "a string");
      return nullptr;
    }
    return &value->get();
  }

  // A one-line string field.
  std::string Line(const toml::node& node, std::string_view what, SourcePosition& place,
                   bool inBlock = false) {
    // Recorded before the type is checked, so the place is known even for a value that is refused.
    // It is the place of the value, while findings about characters start from ContentStart.
    place = Where(node);
    const std::string* value = StringValue(node, what);
    return value ? Cp437(*value, ContentStart(node), inBlock) : std::string{};
  }

  void Field(const toml::table& root, std::string_view key, std::string& field,
             SourcePosition& place) {
    // A missing key is no fault here: the field and its place keep what they had.
    if (const toml::node* node = root.get(key)) {
      field = Line(*node, key, place);
    }
  }

  // A text block written as one string, a line of the block per line of the string.
  BlockLines Text(const toml::node& node, std::string_view what, BlockPlace& place) {
    place.at = Where(node);
    BlockLines lines;
    const std::string* value = StringValue(node, what);
    if (value == nullptr) {
      return lines;
    }
    const SourcePosition start = ContentStart(node);
    std::uint32_t index = 0;
    for (std::string line : SplitLines(*value)) {
      // A carriage return left at the end would be reported by Cp437 as a line break inside the
      // line.
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      const SourcePosition at = index == 0 ? start : SourcePosition{start.line + index, 1};
      place.lines.push_back(at);
      lines.push_back(Cp437(line, at, true));
      ++index;
    }
    return lines;
  }

  // A text block written as an array of one-line strings.
  BlockLines LineList(const toml::node& node, std::string_view what, BlockPlace& place) {
    place.at = Where(node);
    BlockLines lines;
    const toml::array* array = node.as_array();
    if (array == nullptr) {
      TypeError(node, what, "an array of strings, one a line");
      return lines;
    }
    for (const toml::node& element : *array) {
      SourcePosition at;
      // An element that is no string becomes an empty line beside its error, so the lines after it
      // keep their numbers.
      lines.push_back(Line(element, what, at, true));
      place.lines.push_back(at);
    }
    return lines;
  }

  // A wrong type and a number out of range get the same message. The caller chooses what to use in
  // place of a refused value.
  std::optional<std::int64_t> Integer(const toml::node& node, std::string_view what,
                                      std::int64_t low, std::int64_t high) {
    const auto* value = node.as_integer();
    if (value == nullptr || value->get() < low || value->get() > high) {
      TypeError(node, what,
                "a whole number from " + std::to_string(low) + " to " + std::to_string(high));
      return std::nullopt;
    }
    return value->get();
  }

  // Accepts a date with a time, a date alone, which means midnight, or a table of the two stored
  // numbers. In the first two forms the image is written only after the year is checked, so a
  // refused value leaves the stamp that Read put there. An offset from UTC is not looked at.
  void Created(const toml::node& node, TestImage& image) {
    toml::date date{};
    toml::time time{};
    if (const auto* dateTime = node.as_date_time()) {
      date = dateTime->get().date;
      time = dateTime->get().time;
    } else if (const auto* dateOnly = node.as_date()) {
      date = dateOnly->get();
    } else if (const auto* stored = node.as_table()) {
      // A stamp that is no calendar moment, kept as its stored numbers.
      KnownKeys(*stored, "created", {"dos_date", "dos_time"});
      const toml::node* d = stored->get("dos_date");
      const toml::node* t = stored->get("dos_time");
      // In the table form a half that is missing or refused becomes 0; the range given to Integer
      // makes the cast lossless.
      image.createdDate =
          static_cast<std::uint16_t>(d ? Integer(*d, "dos_date", 0, 0xFFFF).value_or(0) : 0);
      image.createdTime =
          static_cast<std::uint16_t>(t ? Integer(*t, "dos_time", 0, 0xFFFF).value_or(0) : 0);
      return;
    } else {
      TypeError(node, "created", "a date or a date and time (2024-03-01T09:30:00)");
      return;
    }
    // A DOS date keeps the year as seven bits counted from 1980, so the last one is 1980 + 127 =
    // 2107.
    if (date.year < 1980 || date.year > 2107) {
      findings_.Error(Where(node),
                      "created must lie in the years 1980 to 2107, which a test file can hold");
      return;
    }
    if (time.second % 2 != 0) {
      findings_.Warning(Where(node),
                        "a test file keeps the seconds in steps of two; the odd second is dropped");
    }
    const DosStamp stamp =
        DosStampOf(date.year, date.month, date.day, time.hour, time.minute, time.second);
    image.createdDate = stamp.date;
    image.createdTime = stamp.time;
  }

  // A colour by name or number. Any byte is read, as a test file may hold it; which colours
  // the screen has is a limit, checked with the others.
  std::optional<std::uint8_t> Colour(const toml::node& node, std::string_view what) {
    // A string is settled in this branch whether or not its name is known, so a wrong name gets
    // one error and not the type error as well.
    if (const auto* name = node.as_string()) {
      if (const auto number = ColourNumber(name->get())) {
        return number;
      }
      findings_.Error(
          Where(node),
          "'" + name->get() +
              "' is not a colour; the colours are black, blue, green, "
              "cyan, red, magenta, brown, light grey, dark grey, light blue, light green, "
              "light cyan, light red, light magenta, yellow and white");
      return std::nullopt;
    }
    if (const auto* value = node.as_integer(); value && value->get() >= 0 && value->get() < 256) {
      return static_cast<std::uint8_t>(value->get());
    }
    TypeError(node, what, "a colour name or a number from 0 to 15");
    return std::nullopt;
  }

  void Colours(const toml::node& node, TestImage& image, SourceMap& map) {
    const toml::table* table = node.as_table();
    if (table == nullptr) {
      TypeError(node, "colours", "a table ([colours])");
      return;
    }
    KnownKeys(*table, "[colours]", {"text", "help", "note"});
    // Both halves of a pair are optional. If text gives only a foreground, its background stays 1
    // from the defaults, and a refused colour likewise keeps the value already in the pair.
    const auto pair = [&](std::string_view key, ColourPair& colours, ColourPlace& place) {
      const toml::node* entry = table->get(key);
      if (entry == nullptr) {
        return;
      }
      const toml::table* given = entry->as_table();
      if (given == nullptr) {
        TypeError(*entry, "colours." + std::string(key),
                  "{ foreground = \"...\", background = \"...\" }");
        return;
      }
      KnownKeys(*given, "colours." + std::string(key), {"foreground", "background"});
      if (const toml::node* f = given->get("foreground")) {
        place.foreground = Where(*f);
        colours.foreground = Colour(*f, "a foreground").value_or(colours.foreground);
      }
      if (const toml::node* b = given->get("background")) {
        place.background = Where(*b);
        colours.background = Colour(*b, "a background").value_or(colours.background);
      }
    };
    pair("text", image.textColours, map.textColours);
    pair("help", image.helpColours, map.helpColours);
    pair("note", image.noteColours, map.noteColours);
  }

  void UnusedHeader(const toml::node& node, TestImage& image) {
    const toml::table* table = node.as_table();
    // Each step passes a null on to the next, so a wrong table, a missing key, a wrong type and a
    // wrong count all end in the one error below. The count must match exactly, as the loop writes
    // to a fixed array by index.
    const toml::node* bytes = table ? table->get("bytes") : nullptr;
    const toml::array* array = bytes ? bytes->as_array() : nullptr;
    if (table == nullptr || array == nullptr || array->size() != image.unusedHeaderBytes.size()) {
      TypeError(node, "unused_header", "a table with bytes = [five numbers 0 to 255]");
      return;
    }
    KnownKeys(*table, "[unused_header]", {"bytes"});
    for (std::size_t i = 0; i < array->size(); ++i) {
      image.unusedHeaderBytes[i] =
          static_cast<std::uint8_t>(Integer((*array)[i], "a header byte", 0, 255).value_or(0));
    }
  }

  BlockLines Thresholds(const toml::node& node, BlockPlace& place) {
    place.at = Where(node);
    BlockLines lines;
    const toml::array* array = node.as_array();
    if (array == nullptr) {
      TypeError(node, "thresholds", "an array of percentages ([50, 70, 90])");
      return lines;
    }
    for (const toml::node& element : *array) {
      place.lines.push_back(Where(element));
      const auto value = Integer(element, "a threshold", 0, 255);
      // Kept as decimal text, as the block is made of lines: 70 becomes "70". A refused element
      // becomes "0", which keeps one line for each element.
      lines.push_back(std::to_string(value.value_or(0)));
    }
    return lines;
  }

  // A table of numbered lines ("2 Exit"), sorted by number as the player reads them in order.
  // A command or text that began with blanks would lose them, so they are refused.
  template <typename NumberOf>
  BlockLines NumberedLines(const toml::node& node, std::string_view what, BlockPlace& place,
                           NumberOf numberOf) {
    place.at = Where(node);
    const toml::table* table = node.as_table();
    if (table == nullptr) {
      TypeError(node, what, "a table");
      return {};
    }
    // In the order of the source, so that the second of two entries for a number is the one named.
    std::vector<std::pair<const toml::key*, const toml::node*>> given;
    // Pointers are enough, since the table is constant and outlives the loop. Its own order is by
    // key text, hence the sort by position below.
    for (const auto& [key, value] : *table) {
      given.emplace_back(&key, &value);
    }
    std::sort(given.begin(), given.end(), [](const auto& a, const auto& b) {
      const auto& x = a.first->source().begin;
      const auto& y = b.first->source().begin;
      return x.line != y.line ? x.line < y.line : x.column < y.column;
    });
    // The map puts entries in order of number, so 2 comes before 10, where sorting the keys as
    // text would put "10" first.
    std::map<int, std::pair<std::string, SourcePosition>> entries;
    for (const auto& [keyPointer, valuePointer] : given) {
      const toml::key& key = *keyPointer;
      const toml::node& value = *valuePointer;
      const std::optional<int> number = numberOf(key);
      if (!number) {
        continue;
      }
      SourcePosition at;
      std::string text = Line(value, std::string(what) + "." + std::string(key.str()), at, true);
      if (!text.empty() && text.front() == ' ') {
        findings_.Error(at, "the player drops the blanks this begins with");
      }
      // TOML refuses a repeated key, but different keys can mean the same number, such as "1" and
      // "01", or a text's name and its number. The first entry is kept, and the error points at
      // the later key.
      if (!entries.emplace(*number, std::pair{std::move(text), at}).second) {
        findings_.Error(Where(key.source()),
                        "entry " + std::to_string(*number) + " is given twice");
      }
    }
    BlockLines lines;
    for (auto& [number, entry] : entries) {
      lines.push_back(NumberField(number) + entry.first);
      place.lines.push_back(entry.second);
    }
    return lines;
  }

  std::optional<int> KeyNumber(const toml::key& key, int low, int high) {
    const std::string s(key.str());
    // At most two digits get through, so stoi can neither fail nor overflow. A sign or a blank is
    // refused, while a leading zero is accepted: "07" is 7.
    if (!s.empty() && s.size() <= 2 &&
        std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      const int n = std::stoi(s);
      if (n >= low && n <= high) {
        return n;
      }
    }
    return std::nullopt;
  }

  BlockLines BandCommands(const toml::node& node, BlockPlace& place) {
    return NumberedLines(node, "band_commands", place, [&](const toml::key& key) {
      auto n = KeyNumber(key, 0, kMaxBand);
      if (!n) {
        findings_.Error(Where(key.source()),
                        "'" + std::string(key.str()) + "' is not a band; the bands are 0 to 10");
      }
      return n;
    });
  }

  BlockLines CustomTexts(const toml::node& node, BlockPlace& place) {
    return NumberedLines(
        node, "custom_texts", place, [&](const toml::key& key) -> std::optional<int> {
          // The key is tried as a number first and then as a name; only a key that is neither is
          // reported.
          if (auto n = KeyNumber(key, 1, kScreenTextCount)) {
            return n;
          }
          if (auto n = ScreenTextNumber(key.str())) {
            return n;
          }
          findings_.Error(
              Where(key.source()),
              "'" + std::string(key.str()) +
                  "' is not a screen text; give its name (txtQuit) or number (1 to 46)");
          return std::nullopt;
        });
  }

  // When this returns an array, each element is a table, and callers rely on that to dereference
  // as_table() without a test. Null means that an error has been reported.
  const toml::array* TableArray(const toml::node& node, std::string_view what) {
    const toml::array* array = node.as_array();
    if (array == nullptr || !array->is_homogeneous(toml::node_type::table)) {
      // An empty array does not count as homogeneous in toml++, yet it is a valid list without
      // entries, so it is let through.
      if (array == nullptr || !array->empty()) {
        TypeError(node, what, "an array of tables ([[" + std::string(what) + "]])");
        return nullptr;
      }
    }
    return array;
  }

  // A missing key has no place of its own, so the error points at the table that should hold it.
  const toml::node* Required(const toml::table& table, std::string_view key,
                             std::string_view what) {
    const toml::node* node = table.get(key);
    if (node == nullptr) {
      findings_.Error(Where(table.source()), std::string(what) + " has no " + std::string(key));
    }
    return node;
  }

  BlockLines Utilities(const toml::node& node, BlockPlace& place) {
    place.at = Where(node);
    BlockLines titles, commands;
    std::vector<SourcePosition> titlePlaces, commandPlaces;
    const toml::array* array = TableArray(node, "utilities");
    if (array == nullptr) {
      return {};
    }
    std::size_t n = 0;
    for (const toml::node& element : *array) {
      const toml::table& utility = *element.as_table();
      const std::string what = "utility " + std::to_string(++n);
      KnownKeys(utility, what, {"title", "command"});
      SourcePosition at;
      const toml::node* title = Required(utility, "title", what);
      // A missing title or command is entered as an empty string. Without it the two halves would
      // differ in length, and a reader that splits the block in the middle would pair titles with
      // the wrong commands.
      titles.push_back(title ? Line(*title, what + " title", at, true) : std::string{});
      titlePlaces.push_back(at);
      const toml::node* command = Required(utility, "command", what);
      commands.push_back(command ? Line(*command, what + " command", at, true) : std::string{});
      commandPlaces.push_back(at);
    }
    // Utilities A and B with commands x and y give the lines A, B, x, y. The places are joined in
    // the same order below, so a line's index finds its place.
    titles.insert(titles.end(), commands.begin(), commands.end());
    place.lines = std::move(titlePlaces);
    place.lines.insert(place.lines.end(), commandPlaces.begin(), commandPlaces.end());
    return titles;
  }

  void HelpTopics(const toml::node& node, TestImage& image, SourceMap& map) {
    const toml::array* array = TableArray(node, "help_topics");
    if (array == nullptr) {
      return;
    }
    for (const toml::node& element : *array) {
      const toml::table& topic = *element.as_table();
      const std::string what = "help topic " + std::to_string(image.helpTopics.size() + 1);
      KnownKeys(topic, what, {"title", "text"});
      // The entry and its place are added together, before anything in the topic is checked, so a
      // faulty topic still takes its number and the later ones stay aligned with the map.
      HelpTopicImage& entry = image.helpTopics.emplace_back();
      HelpTopicPlace& place = map.helpTopics.emplace_back();
      place.at = Where(element);
      if (const toml::node* title = Required(topic, "title", what)) {
        entry.title = Line(*title, what + " title", place.title);
      }
      if (const toml::node* text = Required(topic, "text", what)) {
        entry.text = Text(*text, what + " text", place.text);
      }
    }
  }

  std::uint8_t Answer(const toml::node& node, std::string_view what) {
    if (const auto* letter = node.as_string()) {
      const std::string& s = letter->get();
      if (s.size() == 1 && ((s[0] >= 'A' && s[0] <= 'F') || (s[0] >= 'a' && s[0] <= 'f'))) {
        // Setting bit 0x20 makes an ASCII letter lower case, so 'C' and 'c' both give 3.
        return static_cast<std::uint8_t>((s[0] | 0x20) - 'a' + 1);
      }
    } else if (const auto* number = node.as_integer();
               number && number->get() >= 0 && number->get() <= 255) {
      return static_cast<std::uint8_t>(number->get());
    }
    TypeError(node, what, "a letter A to F or a number 1 to 6");
    return 1;
  }

  void Questions(const toml::node& node, TestImage& image, SourceMap& map) {
    const toml::array* array = TableArray(node, "questions");
    if (array == nullptr) {
      return;
    }
    for (const toml::node& element : *array) {
      const toml::table& question = *element.as_table();
      const std::string what = "question " + std::to_string(image.questions.size() + 1);
      KnownKeys(question, what, {"text", "choices", "answer", "more", "explanation"});
      // Added before the keys are read, like the help topics: question n of the source is element
      // n - 1 of both lists, whatever faults it has.
      QuestionImage& entry = image.questions.emplace_back();
      QuestionPlace& place = map.questions.emplace_back();
      place.at = Where(element);
      if (const toml::node* text = Required(question, "text", what)) {
        entry.text = Text(*text, what + " text", place.text);
      }
      if (const toml::node* choices = Required(question, "choices", what)) {
        place.choices = Where(*choices);
        entry.choiceCount =
            static_cast<std::uint8_t>(Integer(*choices, what + " choices", 0, 255).value_or(1));
      } else {
        // The missing key is the one fault: the count the check then finds is said there.
        place.choices = Where(question.source());
      }
      if (const toml::node* answer = Required(question, "answer", what)) {
        place.answer = Where(*answer);
        // Taken from the type of the value alone, so it is set even for a string that Answer
        // refuses.
        place.answerIsLetter = answer->is_string();
        entry.correctAnswer = Answer(*answer, what + " answer");
      }
      // An empty text still fills the optional, so "present but empty" stays distinct from a key
      // that was not given.
      if (const toml::node* more = question.get("more")) {
        entry.more = Text(*more, what + " more", place.more);
      }
      if (const toml::node* explanation = question.get("explanation")) {
        entry.explanation = Text(*explanation, what + " explanation", place.explanation);
      }
    }
  }

  // The option word: what [options] says, else for the options that belong to a section
  // whether the source has that section, else the default.
  std::uint16_t Options(const toml::table& root, SourceMap& map) {
    // Indexed by bit number, which is the position of the name in kOptionNames. Empty means not
    // given, which differs from false: an explicit false turns an option off even if its section
    // is present.
    std::array<std::optional<bool>, kOptionNames.size()> given{};
    if (const toml::node* node = root.get("options")) {
      if (const toml::table* table = node->as_table()) {
        for (const auto& [key, value] : *table) {
          const auto it = std::find(kOptionNames.begin(), kOptionNames.end(), key.str());
          if (it == kOptionNames.end()) {
            findings_.Error(Where(key.source()), "unknown option '" + std::string(key.str()) + "'");
          } else if (const auto* flag = value.as_boolean()) {
            const auto bit = static_cast<std::size_t>(it - kOptionNames.begin());
            given[bit] = flag->get();
            map.options[bit] = Where(key.source());
          } else {
            // The error leaves the entry empty, so the option falls back to its section or default
            // as if it had not been written.
            TypeError(value, "options." + std::string(key.str()), "true or false");
          }
        }
      } else {
        TypeError(*node, "options", "a table ([options])");
      }
    }
    std::uint16_t options = 0;
    for (std::size_t bit = 0; bit < kOptionNames.size(); ++bit) {
      bool on = IsBitSet(kDefaultOptions, static_cast<int>(bit));
      if (given[bit]) {
        on = *given[bit];
      } else if (const auto section = OptionSection(static_cast<TestOption>(bit))) {
        // Asks whether the key is in the source, not whether it was read well. For an option with
        // a section this replaces the default in both directions.
        on = root.contains(*section);
      }
      if (on) {
        // Bits 0 and 3 switched on give 1 + 8 = 9.
        options = static_cast<std::uint16_t>(options | (1u << bit));
      }
    }
    return options;
  }

  std::string_view text_;
  Diagnostics& findings_;
  std::vector<std::size_t> lineStarts_;
};

}  // namespace

// With errors in the content the result is still filled as far as it could be read, so callers
// must look at the findings too. The parsed flag is cleared here only for a syntax error, where
// there is nothing to check further.
TestSource ReadTestSource(std::string_view text, std::string_view fileName, DosStamp created,
                          Diagnostics& findings) {
  toml::table root;
  try {
    root = toml::parse(text, fileName);
  } catch (const toml::parse_error& error) {
    const auto& begin = error.source().begin;
    findings.Error(
        {static_cast<std::uint32_t>(begin.line), static_cast<std::uint32_t>(begin.column)},
        std::string(error.description()));
    TestSource nothing;
    nothing.parsed = false;
    return nothing;
  }
  // The reader lives only for this call, while text and root outlast it, so its view and the node
  // pointers stay valid throughout.
  return SourceReader(text, findings).Read(root, created);
}

}  // namespace ql

#include "imports/gift_import.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "authoring/cp437_text.hpp"
#include "authoring/toml_text.hpp"
#include "core/test_format.hpp"
#include "imports/bank_import.hpp"
#include "platform/cp437.hpp"

namespace ql {
namespace {

constexpr std::string_view kBlank = "_____";  // where a missing word's answers stand

// One question of the bank: its lines joined by line breaks, and where each line starts.
struct Block {
  std::string text;
  std::vector<std::pair<std::size_t, std::uint32_t>> starts;  // offset in text, line of bank
};

SourcePosition PositionOf(const Block& block, std::size_t offset) {
  auto it = std::upper_bound(block.starts.begin(), block.starts.end(), offset,
                             [](std::size_t at, const auto& start) { return at < start.first; });
  --it;  // the first line starts at 0, so there is always one at or before the offset
  std::uint32_t column = 1;
  const std::string_view text = block.text;
  for (std::size_t i = it->first; i < offset; i += DecodeUtf8(text, i).size) {
    ++column;
  }
  return {it->second, column};
}

// The offset of the first `what` at or after `from` that no backslash escapes.
std::size_t FindUnescaped(std::string_view s, std::string_view what, std::size_t from = 0) {
  for (std::size_t i = from; i < s.size(); ++i) {
    if (s[i] == '\\') {
      ++i;
    } else if (s.substr(i, what.size()) == what) {
      return i;
    }
  }
  return std::string_view::npos;
}

std::string_view TrimSpace(std::string_view s) {
  const auto first = s.find_first_not_of(" \n");
  if (first == std::string_view::npos) {
    return {};
  }
  return s.substr(first, s.find_last_not_of(" \n") - first + 1);
}

// GIFT's escapes resolved: "\n" is a line break, "\~" the character itself.
std::string Unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      const char next = s[++i];
      if (next == 'n') {
        out += '\n';
      } else {
        if (std::strchr("~=#{}:\\", next) == nullptr) {
          out += '\\';  // not an escape: both stay
        }
        out += next;
      }
    } else {
      out += s[i];
    }
  }
  return out;
}

// The character an HTML entity ("amp", "#233", "#xE9") stands for, when the player has it.
std::optional<char32_t> EntityChar(std::string_view name) {
  static constexpr std::pair<std::string_view, char32_t> kNamed[] = {
      {"amp", U'&'}, {"lt", U'<'}, {"gt", U'>'}, {"quot", U'"'}, {"apos", U'\''}, {"nbsp", U' '}};
  for (const auto& [entity, ch] : kNamed) {
    if (name == entity) {
      return ch;
    }
  }
  if (name.size() < 2 || name[0] != '#') {
    return std::nullopt;
  }
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  std::uint32_t code = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
  if (error != std::errc() || end != digits.data() + digits.size() || code < 0x20 ||
      !Cp437ByteOf(code)) {
    return std::nullopt;
  }
  return static_cast<char32_t>(code);
}

// The text of HTML as a screen shows it: tags dropped, the ones that end a line or paragraph
// made line breaks, entities resolved (one the player cannot show stays as written).
std::string HtmlToText(std::string_view html) {
  std::string out;
  for (std::size_t i = 0; i < html.size(); ++i) {
    if (html[i] == '<') {
      const std::size_t end = html.find('>', i);
      if (end == std::string_view::npos) {
        out += html.substr(i);
        break;
      }
      std::string tag;
      for (std::size_t j = i + 1; j < end && (std::isalnum(static_cast<unsigned char>(html[j])) ||
                                              (j == i + 1 && html[j] == '/'));
           ++j) {
        tag += static_cast<char>(std::tolower(static_cast<unsigned char>(html[j])));
      }
      if (tag == "br" || tag == "/p" || tag == "/div" || tag == "/li" || tag == "/tr" ||
          (tag.size() == 3 && tag[0] == '/' && tag[1] == 'h')) {
        out += '\n';
      }
      i = end;
    } else if (html[i] == '&') {
      const std::size_t end = html.find(';', i);
      const auto ch = end == std::string_view::npos || end - i > 10
                          ? std::nullopt
                          : EntityChar(html.substr(i + 1, end - i - 1));
      if (ch) {
        AppendUtf8(out, *ch);
        i = end;
      } else {
        out += '&';
      }
    } else {
      out += html[i];
    }
  }
  return out;
}

// The lines of a text: each trimmed, blank ones at either end dropped and runs of them made one.
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  for (const std::string& raw : SplitLines(text)) {
    const std::string_view line = TrimBlanks(raw);
    if (!line.empty() || (!lines.empty() && !lines.back().empty())) {
      lines.emplace_back(line);
    }
  }
  while (!lines.empty() && lines.back().empty()) {
    lines.pop_back();
  }
  return lines;
}

// An answer as one line, however many lines it took in the bank.
std::string OneLine(const std::string& text) {
  std::string out;
  for (const std::string& line : TextLines(text)) {
    if (!line.empty()) {
      out += (out.empty() ? "" : " ") + line;
    }
  }
  return out;
}

struct Answer {
  std::size_t at = 0;  // offset of its = or ~ in the block
  bool right = false;
  double weight = 0;  // the % weight of a ~ answer, 0 when it has none
  std::string text;
  std::string feedback;
};

class GiftReader : public BankReader {
 public:
  explicit GiftReader(Diagnostics& findings) : findings_(findings) {}

  void Line(std::uint32_t number, std::string_view raw) override {
    const std::string_view line = TrimBlanks(raw);
    if (line.substr(0, 2) == "//") {
      return;  // a comment, also between a question's lines
    }
    if (line.empty() || line.substr(0, 10) == "$CATEGORY:") {
      Flush();  // categories only sort the platform's bank
      return;
    }
    if (tooLong_) {
      return;  // the rest of a question already refused
    }
    if (!block_.starts.empty()) {
      block_.text += '\n';
    }
    block_.starts.emplace_back(block_.text.size(), number);
    block_.text += raw.substr(0, raw.find_last_not_of('\r') + 1);
    if (block_.text.size() > kMaxBankQuestion) {
      findings_.Error({block_.starts.front().second, 1},
                      "a question of more than " + std::to_string(kMaxBankQuestion) +
                          " bytes, far more than a test's question holds (is a blank line "
                          "missing between questions?)");
      block_ = {};
      tooLong_ = true;
    }
  }

  std::string Finish(std::string_view title) override {
    Flush();
    if (questions_.empty() && !findings_.HasErrors()) {
      findings_.Error({}, "the bank holds no multiple-choice questions");
    }
    return ImportedSource("import-gift", title, questions_, findings_);
  }

 private:
  void Flush() {
    if (!block_.starts.empty()) {
      Question(block_);
    }
    block_ = {};
    tooLong_ = false;
  }

  void Skip(const Block& block, std::string_view what) {
    findings_.Warning({block.starts.front().second, 0}, std::string(what) + " skipped");
  }

  void Question(const Block& block) {
    const std::string_view s = block.text;
    std::size_t pos = s.find_first_not_of(' ');
    if (s.substr(pos, 2) == "::") {
      // The title names the question in the platform's bank; the taker never sees it.
      const std::size_t end = FindUnescaped(s, "::", pos + 2);
      if (end == std::string_view::npos) {
        findings_.Error(PositionOf(block, pos), "a title with no closing ::");
        return;
      }
      pos = end + 2;
    }
    const std::size_t open = FindUnescaped(s, "{", pos);
    if (open == std::string_view::npos) {
      Skip(block, "description (a text without answers)");
      return;
    }
    const std::size_t close = FindUnescaped(s, "}", open + 1);
    if (close == std::string_view::npos) {
      findings_.Error(PositionOf(block, open), "answers with no closing }");
      return;
    }
    if (const std::size_t again = FindUnescaped(s, "{", close + 1);
        again != std::string_view::npos) {
      findings_.Error(PositionOf(block, again), "a second { in one question");
      return;
    }

    std::string_view before = TrimSpace(s.substr(pos, open - pos));
    bool html = false;
    for (const std::string_view marker : {"[html]", "[moodle]", "[markdown]", "[plain]"}) {
      if (before.substr(0, marker.size()) == marker) {
        html = marker == "[html]";
        before.remove_prefix(marker.size());
      }
    }
    const auto clean = [html](std::string_view text) {
      const std::string plain = Unescape(text);
      return html ? HtmlToText(plain) : plain;
    };

    std::string_view answersPart = s.substr(open + 1, close - open - 1);
    std::string general;
    if (const std::size_t g = FindUnescaped(answersPart, "####"); g != std::string_view::npos) {
      general = clean(answersPart.substr(g + 4));
      answersPart = answersPart.substr(0, g);
    }
    const std::string_view answersText = TrimSpace(answersPart);
    if (answersText.empty()) {
      Skip(block, "essay question");
      return;
    }
    if (answersText[0] == '#') {
      Skip(block, "numerical question");
      return;
    }
    std::string head(TrimSpace(answersText.substr(0, FindUnescaped(answersText, "#"))));
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (head == "T" || head == "F" || head == "TRUE" || head == "FALSE") {
      Skip(block, "true/false question");
      return;
    }

    std::vector<Answer> answers;
    if (!ReadAnswers(block, open + 1, answersPart, clean, answers)) {
      return;
    }
    if (std::any_of(answers.begin(), answers.end(), [](const Answer& a) {
          return a.right && FindUnescaped(a.text, "->") != std::string::npos;
        })) {
      Skip(block, "matching question");
      return;
    }
    if (std::all_of(answers.begin(), answers.end(), [](const Answer& a) { return a.right; })) {
      Skip(block, "short-answer question");
      return;
    }
    // A wrong mark with full weight is a right answer written the other way.
    for (Answer& a : answers) {
      a.right = a.right || a.weight >= 100;
    }
    const auto rights =
        std::count_if(answers.begin(), answers.end(), [](const Answer& a) { return a.right; });
    const bool partial = std::any_of(answers.begin(), answers.end(),
                                     [](const Answer& a) { return !a.right && a.weight > 0; });
    if (rights == 0 && partial) {
      Skip(block, "question with several right answers (% weights)");
      return;
    }
    if (rights != 1) {
      Skip(block, rights == 0 ? "question with no right answer (=)"
                              : "question with more than one right answer");
      return;
    }
    if (partial) {
      // A test scores an answer right or wrong; the one right answer still is.
      findings_.Warning({block.starts.front().second, 0},
                        "partial credit (~%N%) is not kept; those answers count as wrong");
    }
    if (answers.size() > kMaxChoices) {
      Skip(block, "question with " + std::to_string(answers.size()) +
                      " choices (a test offers at most 6)");
      return;
    }

    ImportedQuestion q;
    q.line = block.starts.front().second;
    std::string text = clean(before);
    if (const std::string_view after = TrimSpace(s.substr(close + 1)); !after.empty()) {
      text += (text.empty() ? "" : " ") + std::string(kBlank) + " " + clean(after);
    }
    for (const std::string& line : TextLines(text)) {
      AppendWrapped(q.text, line, 0);
    }
    if (q.text.empty()) {
      findings_.Error(PositionOf(block, open), "a question with no text before its answers");
      return;
    }
    const Answer* right = nullptr;
    for (const Answer& a : answers) {
      const char letter = static_cast<char>('A' + q.choices++);
      AppendWrapped(q.text, std::string(1, letter) + ". " + a.text, kChoiceIndent);
      if (a.right) {
        q.answer = letter;
        right = &a;
      }
    }
    // What the platform shows every taker explains best; the right answer's own feedback is
    // written for those who chose it, and serves when there is nothing else.
    for (const std::string& line :
         TextLines(TextLines(general).empty() ? right->feedback : general)) {
      AppendWrapped(q.explanation, line, 0);
    }
    KeepQuestion(questions_, std::move(q), findings_);
  }

  // The answers between the braces, each from its = or ~ to the next; false, with the reason
  // reported, when they are broken.
  template <typename Clean>
  bool ReadAnswers(const Block& block, std::size_t base, std::string_view part, const Clean& clean,
                   std::vector<Answer>& answers) {
    std::vector<std::size_t> marks;
    for (std::size_t i = 0; i < part.size(); ++i) {
      if (part[i] == '\\') {
        ++i;
      } else if (part[i] == '=' || part[i] == '~') {
        marks.push_back(i);
      }
    }
    const std::size_t first = marks.empty() ? part.size() : marks.front();
    if (const std::size_t stray = part.substr(0, first).find_first_not_of(" \n");
        stray != std::string_view::npos) {
      findings_.Error(PositionOf(block, base + stray),
                      "text before the first answer; each answer starts with = or ~");
      return false;
    }
    for (std::size_t k = 0; k < marks.size(); ++k) {
      const std::size_t end = k + 1 < marks.size() ? marks[k + 1] : part.size();
      std::string_view body = part.substr(marks[k] + 1, end - marks[k] - 1);
      Answer& a = answers.emplace_back();
      a.at = base + marks[k];
      a.right = part[marks[k]] == '=';
      if (!body.empty() && body[0] == '%') {
        const std::size_t percent = body.find('%', 1);
        const std::string number(
            body.substr(1, percent == std::string_view::npos ? 0 : percent - 1));
        char* stop = nullptr;
        a.weight = std::strtod(number.c_str(), &stop);
        if (percent == std::string_view::npos || number.empty() || *stop != '\0') {
          findings_.Error(PositionOf(block, a.at + 1), "a weight is written %NUMBER%");
          return false;
        }
        body.remove_prefix(percent + 1);
        if (a.right) {
          a.weight = 0;  // a right answer counts whole
        }
      }
      const std::size_t hash = FindUnescaped(body, "#");
      a.text = OneLine(clean(body.substr(0, hash)));
      if (hash != std::string_view::npos) {
        a.feedback = clean(body.substr(hash + 1));
      }
      if (a.text.empty()) {
        findings_.Error(PositionOf(block, a.at), "an answer without text");
        return false;
      }
    }
    return true;
  }

  Diagnostics& findings_;
  Block block_;
  bool tooLong_ = false;  // the question being read passed kMaxBankQuestion
  std::vector<ImportedQuestion> questions_;
};

}  // namespace

std::unique_ptr<BankReader> MakeGiftReader(Diagnostics& findings) {
  return std::make_unique<GiftReader>(findings);
}

std::string ImportGift(std::string_view bank, std::string_view title, Diagnostics& findings) {
  GiftReader reader(findings);
  return ReadWholeBank(reader, bank, title);
}

}  // namespace ql

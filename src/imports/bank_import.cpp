#include "imports/bank_import.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <istream>
#include <map>
#include <memory>

#include "authoring/cp437_text.hpp"
#include "authoring/test_compiler.hpp"
#include "authoring/toml_text.hpp"
#include "core/test_format.hpp"
#include "platform/cp437.hpp"

namespace ql {
namespace {

constexpr std::size_t kWrapWidth = 78;  // leaves the last screen column free

struct Replacement {
  char32_t from;
  const char* to;
};

// What a word processor makes of quotes, dashes, "..." and the blanks it keeps together.
constexpr std::array<Replacement, 19> kTypographic = {{
    {U'\u2018', "'"},  {U'\u2019', "'"},   {U'\u201A', "'"},  {U'\u201B', "'"},  {U'\u2032', "'"},
    {U'\u201C', "\""}, {U'\u201D', "\""},  {U'\u201E', "\""}, {U'\u201F', "\""}, {U'\u2033', "\""},
    {U'\u2010', "-"},  {U'\u2011', "-"},   {U'\u2012', "-"},  {U'\u2013', "-"},  {U'\u2014', "-"},
    {U'\u2212', "-"},  {U'\u2026', "..."}, {U'\u00A0', " "},  {U'\u202F', " "},
}};

const char* PlainFormOf(char32_t ch) {
  for (const Replacement& r : kTypographic) {
    if (r.from == ch) {
      return r.to;
    }
  }
  return nullptr;
}

std::string CodePoint(char32_t ch) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(ch));
  return buffer;
}

std::string Quoted(char32_t ch) {
  std::string out = "'";
  AppendUtf8(out, ch);
  return out + "' (" + CodePoint(ch) + ")";
}

// Byte offset just past the first `chars` characters.
std::size_t ByteOffset(std::string_view utf8, std::size_t chars) {
  std::size_t i = 0;
  while (chars-- > 0 && i < utf8.size()) {
    i += DecodeUtf8(utf8, i).size;
  }
  return i;
}

// Whether the line holds more than `chars` characters; looks at no more of it than that, so
// that wrapping a long line costs its length, not its length times its pieces.
bool LongerThan(std::string_view utf8, std::size_t chars) {
  return ByteOffset(utf8, chars) < utf8.size();
}

}  // namespace

BankText::BankText(bool ascii, Diagnostics& findings) : ascii_(ascii), findings_(findings) {}

std::string BankText::Line(std::uint32_t number, std::string_view bytes) {
  if (number == 1 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bytes.remove_prefix(3);  // byte order mark written by some exporters
  }
  std::string out;
  out.reserve(bytes.size());
  std::uint32_t column = 1;
  bool lineReported = false;  // one error a line: a Latin-1 line would give one per accent
  const auto fault = [&](const std::string& message) {
    if (!lineReported) {
      findings_.Error({number, column}, message);
      lineReported = true;
      refused_ = true;
    }
  };
  for (std::size_t i = 0; i < bytes.size(); ++column) {
    const Utf8Char c = DecodeUtf8(bytes, i);
    const std::string_view character = bytes.substr(i, c.size);
    i += c.size;
    if (c.ch == U'\r') {
      out += '\r';  // line ends of Windows exports; the imports take CR LF as LF
    } else if (c.ch == U'\t') {
      out += ' ';
    } else if (c.ch == 0xFFFD && c.size == 1) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(character[0]));
      fault(std::string("byte ") + hex +
            " is not UTF-8; save the bank as UTF-8 (iconv -f latin1 -t utf-8 converts a Latin-1 "
            "file)");
    } else if (const char* plain = ascii_ ? PlainFormOf(c.ch) : nullptr) {
      Replaced& kind = replaced_[c.ch];
      if (kind.count++ == 0) {
        kind.first = {number, column};
        kind.to = plain;
      }
      out += plain;
    } else if (c.ch < 0x20 || c.ch == 0x7F) {
      fault("a control character (" + CodePoint(c.ch) + ")");
    } else if (!Cp437ByteOf(c.ch)) {
      const char* plain = PlainFormOf(c.ch);
      fault(Quoted(c.ch) + " is not in code page 437, so the player cannot show it" +
            (plain ? std::string("; --ascii replaces it with '") + plain + "'" : std::string()));
    } else {
      out += character;
    }
  }
  return out;
}

bool BankText::Finish() {
  for (const auto& [ch, kind] : replaced_) {
    findings_.Warning(kind.first, "replaced " + Quoted(ch) + " with '" + kind.to + "'" +
                                      (kind.count == 1 ? std::string()
                                                       : ", " + std::to_string(kind.count) +
                                                             " times (first here)"));
  }
  replaced_.clear();
  return !refused_;
}

std::optional<std::string> CheckBankText(std::string_view bank, bool ascii, Diagnostics& findings) {
  BankText text(ascii, findings);
  std::string out;
  out.reserve(bank.size());
  std::uint32_t number = 0;
  for (std::size_t start = 0; start < bank.size();) {
    const std::size_t end = std::min(bank.find('\n', start), bank.size());
    out += text.Line(++number, bank.substr(start, end - start));
    if (end < bank.size()) {
      out += '\n';
    }
    start = end + 1;
  }
  if (!text.Finish()) {
    return std::nullopt;
  }
  return out;
}

std::string ReadWholeBank(BankReader& reader, std::string_view bank, std::string_view title) {
  std::uint32_t number = 0;
  for (const std::string& line : SplitLines(bank)) {
    reader.Line(++number, line);
  }
  return reader.Finish(title);
}

std::optional<std::string> ImportBankLines(std::istream& in, const BankReaderMaker& makeReader,
                                           bool ascii, std::string_view title,
                                           Diagnostics& findings) {
  // The reader's findings wait for the characters to pass: a bank in the wrong encoding is
  // reported as that alone, not as the questions it seems to break.
  Diagnostics imported;
  const std::unique_ptr<BankReader> reader = makeReader(imported);
  BankText text(ascii, findings);
  std::uint32_t number = 0;
  const auto take = [&](std::string_view line) {
    ++number;
    reader->Line(number, text.Line(number, line));
  };
  std::vector<char> chunk(kMaxBankLine);
  std::string line;
  bool tooLong = false;
  while (!tooLong &&
         (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0)) {
    std::string_view piece(chunk.data(), static_cast<std::size_t>(in.gcount()));
    while (!piece.empty()) {
      const std::size_t end = piece.find('\n');
      const std::string_view part = piece.substr(0, end);
      if (line.size() + part.size() > kMaxBankLine) {
        // No question takes a line like this: the file is no bank (a binary file, /dev/zero),
        // so its rest is not read, let alone kept.
        findings.Error({number + 1, 0}, "a line of more than " + std::to_string(kMaxBankLine) +
                                            " bytes, far longer than a question; this is no "
                                            "question bank, and the rest is not read");
        tooLong = true;
        break;
      }
      line += part;
      if (end == std::string_view::npos) {
        break;
      }
      take(line);
      line.clear();
      piece.remove_prefix(end + 1);
    }
  }
  if (in.bad()) {
    return std::nullopt;
  }
  if (!tooLong && !line.empty()) {
    take(line);
  }
  if (!text.Finish() || tooLong) {
    return std::string();
  }
  std::string source = reader->Finish(title);
  findings.AddNew(imported, Severity::kNote);
  return findings.HasErrors() ? std::string() : source;
}

void KeepQuestion(std::vector<ImportedQuestion>& kept, ImportedQuestion question,
                  const Diagnostics& findings) {
  // A bank with errors writes nothing, and a test holds at most 250 questions: past either
  // a question is only read, and kept no longer than it takes (one past the limit is kept,
  // for the error that names where to split the bank).
  if (findings.HasErrors() || kept.size() > static_cast<std::size_t>(kMaxQuestions)) {
    return;
  }
  kept.push_back(std::move(question));
}

std::string_view TrimBlanks(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

void AppendWrapped(std::vector<std::string>& out, std::string_view line, std::size_t indent) {
  std::string prefix;
  while (LongerThan(line, kWrapWidth - prefix.size())) {
    const std::size_t room = kWrapWidth - prefix.size();
    const std::size_t limit = ByteOffset(line, room + 1);
    std::size_t cut = line.substr(0, limit).rfind(' ');
    std::size_t resume = cut + 1;
    if (cut == std::string_view::npos || cut == 0) {
      cut = ByteOffset(line, room);
      resume = cut;
    }
    out.push_back(prefix + std::string(TrimBlanks(line.substr(0, cut))));
    line = TrimBlanks(line.substr(resume));
    prefix.assign(indent, ' ');
  }
  if (!line.empty() || prefix.empty()) {
    out.push_back(prefix + std::string(line));
  }
}

std::string ImportedSource(std::string_view command, std::string_view title,
                           std::span<const ImportedQuestion> questions, Diagnostics& findings) {
  if (questions.size() > static_cast<std::size_t>(kMaxQuestions)) {
    findings.Error({questions[kMaxQuestions].line, 1},
                   "a test holds at most 250 questions; split the bank here");
    questions = questions.first(kMaxQuestions);
  }
  if (LongerThan(title, kTitleLength)) {
    title = title.substr(0, ByteOffset(title, kTitleLength));
    findings.Warning({}, "the title (the bank's name) is cut to " + std::to_string(kTitleLength) +
                             " characters: \"" + std::string(title) + "\"");
  }
  std::string out =
      "# Made by quorlin " + std::string(command) + ". Check the options, then: quorlin build\n";
  out += "title = " + TomlQuote(title) + "\n\n";
  // A class's results are what a teacher imports a bank for; saving them is the default.
  out +=
      "[options]\nletter_labels = true\nsave_results = true\nshow_correct_answer = true\n"
      "show_results = true\n";
  std::vector<std::uint32_t> starts;  // the source's line of each question
  // The lines of out so far, counted piece by piece as they are added.
  auto lines = static_cast<std::uint32_t>(std::count(out.begin(), out.end(), '\n'));
  const auto add = [&](const std::string& piece) {
    lines += static_cast<std::uint32_t>(std::count(piece.begin(), piece.end(), '\n'));
    out += piece;
  };
  for (const ImportedQuestion& q : questions) {
    starts.push_back(lines + 2);  // after the blank line that separates it
    std::string piece = "\n[[questions]]\ntext = " + TomlText(q.text) + "\n";
    piece += "choices = " + std::to_string(q.choices) + "\n";
    piece += "answer = \"" + std::string(1, q.answer) + "\"\n";
    if (!q.explanation.empty()) {
      piece += "explanation = " + TomlText(q.explanation) + "\n";
    }
    add(piece);
  }
  if (findings.HasErrors()) {
    return out;
  }
  Diagnostics check;
  CheckTestSource(out, "import.toml", {}, check);
  for (const Diagnostic& d : check.All()) {
    const auto after = std::upper_bound(starts.begin(), starts.end(), d.where.line);
    const SourcePosition where =
        after == starts.begin()
            ? SourcePosition{}
            : SourcePosition{questions[static_cast<std::size_t>(after - starts.begin() - 1)].line,
                             0};
    if (d.severity == Severity::kError) {
      findings.Error(where, d.message);
    } else {
      findings.Warning(where, d.message);
    }
  }
  return out;
}

}  // namespace ql

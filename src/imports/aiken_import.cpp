#include "imports/aiken_import.hpp"

#include <memory>
#include <optional>
#include <vector>

#include "core/test_format.hpp"
#include "imports/bank_import.hpp"

namespace ql {
namespace {

// "B. Paris" or "B) Paris": the choice letter, when the line is a choice line.
std::optional<char> ChoiceLetter(std::string_view line) {
  if (line.size() < 2 || line[0] < 'A' || line[0] > 'Z' || (line[1] != '.' && line[1] != ')')) {
    return std::nullopt;
  }
  if (line.size() > 2 && line[2] != ' ' && line[2] != '\t') {
    return std::nullopt;
  }
  return line[0];
}

bool IsAnswerLine(std::string_view line) {
  return line.substr(0, 7) == "ANSWER:";
}

struct PendingQuestion {
  std::uint32_t line = 0;  // where the question starts
  std::vector<std::string> text;
  int choices = 0;
  std::size_t bytes = 0;  // of the bank's lines, up to kMaxBankQuestion
  bool tooLong = false;   // reported; its text is no longer kept
};

class AikenReader : public BankReader {
 public:
  explicit AikenReader(Diagnostics& findings) : findings_(findings) {}

  void Line(std::uint32_t number, std::string_view raw) override {
    const std::string_view line = TrimBlanks(raw);
    if (line.empty()) {
      // Blank lines separate questions; before the choices they are only spacing.
      if (question_ && question_->choices > 0) {
        findings_.Error({question_->line, 1}, "question has no ANSWER line");
        question_.reset();
      }
      return;
    }
    if (IsAnswerLine(line)) {
      Answer(number, raw, line);
      return;
    }
    if (const auto letter = ChoiceLetter(line); letter && question_) {
      Choice(number, *letter, line);
      return;
    }
    if (!question_) {
      if (ChoiceLetter(line)) {
        findings_.Error({number, 1}, "a choice with no question before it");
        return;
      }
      question_ = PendingQuestion{number, {}, 0};
    } else if (question_->choices > 0) {
      findings_.Error({number, 1},
                      "text after the choices; expected the next choice or an ANSWER line");
      return;
    }
    Append(line, 0);
  }

  std::string Finish(std::string_view title) override {
    if (question_) {
      findings_.Error({question_->line, 1}, "question has no ANSWER line");
    }
    // A bank without questions would give a test the player cannot run; an empty export or
    // the wrong file is far more likely than a wish for one.
    if (questions_.empty() && !findings_.HasErrors()) {
      findings_.Error({}, "the bank holds no questions (each ends in an ANSWER line)");
    }
    return ImportedSource("import-aiken", title, questions_, findings_);
  }

 private:
  void Choice(std::uint32_t number, char letter, std::string_view line) {
    const char expected = static_cast<char>('A' + question_->choices);
    if (letter != expected) {
      findings_.Error({number, 1},
                      std::string("choice ") + letter + " where " + expected + " was expected");
      return;
    }
    if (question_->choices == kMaxChoices) {
      findings_.Error({number, 1}, "more than 6 choices; a question offers A to F");
      return;
    }
    ++question_->choices;
    Append(line, kChoiceIndent);
  }

  // A question's text is kept up to kMaxBankQuestion bytes of the bank; one longer is an error.
  void Append(std::string_view line, std::size_t indent) {
    PendingQuestion& q = *question_;
    q.bytes += line.size();
    if (q.bytes > kMaxBankQuestion && !q.tooLong) {
      q.tooLong = true;
      q.text.clear();
      findings_.Error({q.line, 1}, "a question of more than " + std::to_string(kMaxBankQuestion) +
                                       " bytes, far more than a test's question holds");
    }
    if (!q.tooLong) {
      AppendWrapped(q.text, line, indent);
    }
  }

  void Answer(std::uint32_t number, std::string_view raw, std::string_view line) {
    if (!question_) {
      findings_.Error({number, 1}, "an ANSWER line with no question before it");
      return;
    }
    PendingQuestion q = std::move(*question_);
    question_.reset();
    const std::string_view value = TrimBlanks(line.substr(7));
    const std::size_t skip = line.substr(7).find_first_not_of(" \t");
    const auto column = static_cast<std::uint32_t>(raw.find("ANSWER:") + 8 +
                                                   (skip == std::string_view::npos ? 0 : skip));
    if (q.choices == 0) {
      findings_.Error({number, 1}, "question has no choices");
      return;
    }
    if (value.size() != 1 || value[0] < 'A' || value[0] >= 'A' + q.choices) {
      const std::string last(1, static_cast<char>('A' + q.choices - 1));
      findings_.Error({number, column}, q.choices == 1
                                            ? "ANSWER must be A, the question's only choice"
                                            : "ANSWER must be one of the letters A to " + last);
      return;
    }
    KeepQuestion(questions_, {q.line, std::move(q.text), q.choices, value[0], {}}, findings_);
  }

  Diagnostics& findings_;
  std::optional<PendingQuestion> question_;
  std::vector<ImportedQuestion> questions_;
};

}  // namespace

std::unique_ptr<BankReader> MakeAikenReader(Diagnostics& findings) {
  return std::make_unique<AikenReader>(findings);
}

std::string ImportAiken(std::string_view bank, std::string_view title, Diagnostics& findings) {
  if (bank.substr(0, 3) == "\xEF\xBB\xBF") {
    bank.remove_prefix(3);  // byte order mark written by some exporters
  }
  AikenReader reader(findings);
  return ReadWholeBank(reader, bank, title);
}

}  // namespace ql

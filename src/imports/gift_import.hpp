#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "authoring/diagnostics.hpp"
#include "imports/bank_import.hpp"

namespace ql {

// Turns the multiple-choice questions of a bank in the GIFT format that learning platforms
// export into the text of a test source:
//
//   // a comment line
//   $CATEGORY: $course$/Geography
//
//   ::Capital:: What is the capital of France? {
//     =Paris #Right: it has been since 987.
//     ~Berlin #No, that is Germany's.
//     ~Madrid
//     ####Paris is also the largest city of France.
//   }
//
// Questions are separated by blank lines. `=` marks the right answer and `~` a wrong one;
// `\~ \= \# \{ \} \: \\` stand for the characters themselves and `\n` for a line break. The
// explanation is the question's general feedback (`####`), else the right answer's feedback
// (`#`); a wrong answer's feedback has no place in a test and is dropped. The title is only
// the bank's name for the question and is dropped too. Text after the answers makes the
// question a missing word: the answers stand where "_____" stands. A format marker ([html],
// [moodle], [markdown], [plain]) is dropped; HTML is reduced to its text.
//
// Every other kind of question (true/false, short answer, matching, numerical, essay,
// description, several right answers by % weights) is reported as a warning at its line and
// skipped; so is a question the player cannot offer (more than six choices). "~%100%" marks a
// right answer too; beside one right answer, partial credit ("~%50%") counts as wrong, with a
// warning. Broken syntax is an error; the source is only worth writing when there are none.
std::string ImportGift(std::string_view bank, std::string_view title, Diagnostics& findings);

// The same reader for a bank read line by line (ImportBankLines).
std::unique_ptr<BankReader> MakeGiftReader(Diagnostics& findings);

}  // namespace ql

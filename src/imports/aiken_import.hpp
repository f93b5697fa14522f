#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "authoring/diagnostics.hpp"
#include "imports/bank_import.hpp"

namespace ql {

// Turns a question bank in the Aiken format that learning platforms export into the text of
// a test source:
//
//   What is the capital of France?
//   A. Berlin
//   B) Paris
//   ANSWER: B
//
// Questions are separated by blank lines; a question may take several lines before its first
// choice; choices run from "A." (or "A)") to at most "F."; the ANSWER line ends the question.
// Lines longer than fit on the player's screen are wrapped at word boundaries. Problems are
// reported with the bank's line numbers; the source is only worth writing when there are none.
std::string ImportAiken(std::string_view bank, std::string_view title, Diagnostics& findings);

// The same reader for a bank read line by line (ImportBankLines).
std::unique_ptr<BankReader> MakeAikenReader(Diagnostics& findings);

}  // namespace ql

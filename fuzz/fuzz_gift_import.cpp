// libFuzzer entry point for the GIFT importer: any bytes as a question bank, read line by line
// and checked as quorlin import-gift reads and checks it (with --ascii on odd-sized inputs).
// Neither may crash; a bank taken holds at least one question, and the source written for it
// is TOML.
#include <toml++/toml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "imports/bank_import.hpp"
#include "imports/gift_import.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream bank(std::string(reinterpret_cast<const char*>(data), size));
  ql::Diagnostics findings;
  const std::optional<std::string> source =
      ql::ImportBankLines(bank, ql::MakeGiftReader, size % 2 == 1, "Fuzz", findings);
  if (!source || findings.HasErrors())
    return 0;
  if (source->find("[[questions]]") == std::string::npos)
    std::abort();  // a bank taken without a question
  try {
    (void)toml::parse(std::string_view(*source), std::string_view("import.toml"));
  } catch (const toml::parse_error&) {
    std::abort();  // the importer wrote a source that is no TOML
  }
  return 0;
}

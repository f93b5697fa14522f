// libFuzzer entry point for the Aiken importer: any bytes as a question bank. The importer must
// never crash; a bank it takes holds at least one question, and from a bank of well-formed
// UTF-8 it writes a source that is TOML.
#include <toml++/toml.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "authoring/cp437_text.hpp"
#include "imports/aiken_import.hpp"

namespace {

bool WellFormedUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const ql::Utf8Char c = ql::DecodeUtf8(text, i);
    if (c.ch == 0xFFFD && c.size == 1 && static_cast<unsigned char>(text[i]) >= 0x80)
      return false;
    i += c.size;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bank(reinterpret_cast<const char*>(data), size);
  ql::Diagnostics findings;
  const std::string source = ql::ImportAiken(bank, "Fuzz", findings);
  if (findings.HasErrors())
    return 0;
  if (source.find("[[questions]]") == std::string::npos)
    std::abort();  // a bank taken without a question
  if (WellFormedUtf8(bank)) {
    try {
      (void)toml::parse(std::string_view(source), std::string_view("import.toml"));
    } catch (const toml::parse_error&) {
      std::abort();  // the importer wrote a source that is no TOML
    }
  }
  return 0;
}

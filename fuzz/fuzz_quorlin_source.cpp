// libFuzzer entry point for the test source reader: any bytes as a source. The reader and the
// checks must never crash, and a source that builds must survive the round trip through its
// dump: building the dump gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "authoring/source_writer.hpp"
#include "authoring/test_compiler.hpp"
#include "authoring/test_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ql::Diagnostics findings;
  const auto bytes = ql::CompileTestSource(text, "fuzz.toml", {0x5861, 0x4BC0}, findings);
  if (!bytes) {
    return 0;
  }
  const std::string dumped = ql::WriteTestSource(ql::ReadTestImage(*bytes));
  ql::Diagnostics again;
  const auto rebuilt = ql::CompileTestSource(dumped, "dump.toml", {0x5861, 0x4BC0}, again);
  if (!rebuilt || *rebuilt != *bytes) {
    std::abort();
  }
  return 0;
}

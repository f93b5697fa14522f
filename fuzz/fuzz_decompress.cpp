// The decompressor on any block and any nibble table (the first 15 bytes), both ways (vector
// steps and portable), held byte for byte to the plain code-by-code decoder of the format: the
// whole line buffer and the line count.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/decompress.hpp"
#include "support/reference_decompress.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ql::NibbleTable table{};
  const std::span input(data, size);
  const std::size_t tableBytes = std::min(size, table.size());
  std::copy_n(input.begin(), tableBytes, table.begin());
  const auto block = input.subspan(tableBytes);

  ql::TextLinesBuffer expected{};
  std::uint16_t expectedCount = 0;
  ql::testing_support::ReferenceDecompress(expected, expectedCount, block, table);
  for (const auto path : {ql::DecodePath::Vector, ql::DecodePath::Portable}) {
    ql::TextLinesBuffer actual{};
    std::uint16_t actualCount = 0xFFFF;
    ql::DecompressWith(actual, actualCount, block, table, path);
    if (actualCount != expectedCount || actual != expected)
      std::abort();
  }
  return 0;
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ql::testing {

inline std::uint64_t Little(const std::vector<std::uint8_t>& bytes, std::size_t at, int width) {
  std::uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i)
    value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

// The file ranges of a 64-bit ELF file's loadable segments, read independently of the code
// under test.
inline std::vector<std::pair<std::size_t, std::size_t>> LoadedRanges(
    const std::vector<std::uint8_t>& elf) {
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  const std::size_t table = Little(elf, 0x20, 8), entry = Little(elf, 0x36, 2);
  for (std::size_t i = 0; i < Little(elf, 0x38, 2); ++i) {
    const std::size_t ph = table + i * entry;
    if (Little(elf, ph, 4) == 1)  // PT_LOAD
      ranges.emplace_back(Little(elf, ph + 8, 8), Little(elf, ph + 32, 8));
  }
  return ranges;
}

}  // namespace ql::testing

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace ql {

// Little-endian fields of the binary formats, read and written one byte at a time so that
// no record layout ever depends on the host's struct packing or byte order. Readers take the
// offset of the field within a buffer the caller has sized for it.

inline std::uint8_t ReadByte(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return bytes[offset];
}

inline std::uint16_t ReadWord(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline std::int32_t ReadLong(std::span<const std::uint8_t> bytes, std::size_t offset) {
  const std::uint32_t value = static_cast<std::uint32_t>(bytes[offset]) |
                              static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
                              static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
                              static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
  return static_cast<std::int32_t>(value);
}

inline void PutByte(std::span<std::uint8_t> bytes, std::size_t offset, std::uint8_t value) {
  bytes[offset] = value;
}

inline void PutWord(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutLong(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF);
}

}  // namespace ql

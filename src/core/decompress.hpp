#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/test_format.hpp"

namespace ql {

// The 15 characters that a block codes in half a byte each (the header's nibbleTable).
using NibbleTable = std::array<std::uint8_t, kNibbleTableSize>;

// TextLines: the decompressed lines of one block, 25 slots of 82 bytes, each a
// length-prefixed string of up to 81 characters. Slots past the line count read as empty
// because the buffer is zero-filled before every decompression.
inline constexpr std::size_t kLineSlotSize = 82;
inline constexpr std::size_t kTextLinesSize = 2075;
using TextLinesBuffer = std::array<std::uint8_t, kTextLinesSize>;

// Decodes a compressed block into lines (which the caller has zero-filled) without
// allocation. Codes are taken high nibble first; code 15 escapes the next two codes as one
// literal byte; 0xEA ends a line. Only complete lines are stored, each cut to its first 81
// characters. A block that ends more than 25 lines keeps the first 25 (lineCount stays 25).
// Never fails. Uses the processor's vector instructions where it has them.
void Decompress(TextLinesBuffer& lines, std::uint16_t& lineCount,
                std::span<const std::uint8_t> data, const NibbleTable& table);

// The same decoding by a chosen way, so that each can be held to the format: Vector (what
// Decompress uses) takes 16 bytes a step with SSSE3 where the processor has it, and is
// Portable elsewhere.
enum class DecodePath { Portable, Vector };
void DecompressWith(TextLinesBuffer& lines, std::uint16_t& lineCount,
                    std::span<const std::uint8_t> data, const NibbleTable& table, DecodePath path);

// Line k (1-based) of the buffer; empty for k outside 1 to 25.
std::string_view TextLine(const TextLinesBuffer& lines, int k);

}  // namespace ql

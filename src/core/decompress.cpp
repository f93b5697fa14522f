#include "core/decompress.hpp"

#include <algorithm>

namespace ql {
namespace {

constexpr unsigned kEscape = 15;

}  // namespace

// One pass over the codes with everything in locals, so nothing the decoder stores (bytes,
// which may alias anything) forces its counters out of registers.
void Decompress(TextLinesBuffer& lines, std::uint16_t& lineCount,
                std::span<const std::uint8_t> data, const NibbleTable& nibbleTable) {
  std::array<std::uint8_t, 16> table{};
  std::copy(nibbleTable.begin(), nibbleTable.end(), table.begin());
  // The codes that stop a byte from being two ordinary characters: the escape, and whatever
  // the table maps to the line end.
  unsigned slowCodes = 1u << kEscape;
  for (unsigned c = 0; c < kNibbleTableSize; ++c) {
    if (table[c] == kLineBreak)
      slowCodes |= 1u << c;
  }

  // Only the first 81 characters of a line are kept: the rest all land on the spare last byte,
  // and only the length goes on counting.
  std::array<std::uint8_t, kMaxLineLength + 1> line{};
  std::size_t length = 0;
  std::size_t count = 0;
  const auto put = [&](std::uint8_t ch) {
    line[std::min(length, kMaxLineLength)] = ch;
    ++length;
  };
  const auto emit = [&](std::uint8_t ch) {
    if (ch != kLineBreak) {
      put(ch);
      return;
    }
    // Lines past the 25th have no slot: they are dropped and the count stays at 25.
    if (count < kMaxLines) {
      const std::size_t kept = std::min(length, kMaxLineLength);
      std::uint8_t* slot = lines.data() + kLineSlotSize * count;
      slot[0] = static_cast<std::uint8_t>(kept);
      std::copy_n(line.begin(), kept, slot + 1);
      ++count;
    }
    length = 0;
  };

  const std::uint8_t* p = data.data();
  const std::size_t size = data.size();
  std::size_t at = 0;
  while (at < size) {
    const unsigned byte = p[at];
    const unsigned high = byte >> 4;
    const unsigned low = byte & 0x0F;
    // Most bytes are two ordinary characters: straight through the table.
    if ((((slowCodes >> high) | (slowCodes >> low)) & 1u) == 0) {
      put(table[high]);
      put(table[low]);
      ++at;
      continue;
    }
    if (high == kEscape) {
      // The literal is this byte's low half and the next byte's high half; the next byte's
      // low half is a code of its own. Without the next byte the escape leaves no trace.
      if (at + 1 >= size)
        break;
      const unsigned next = p[at + 1];
      emit(static_cast<std::uint8_t>(low << 4 | next >> 4));
      const unsigned rest = next & 0x0F;
      at += 2;
      if (rest != kEscape) {
        emit(table[rest]);
        continue;
      }
      // An escape in a low half: the whole next byte is the literal.
      if (at >= size)
        break;
      emit(p[at]);
      ++at;
      continue;
    }
    emit(table[high]);
    ++at;
    if (low != kEscape) {
      emit(table[low]);
      continue;
    }
    if (at >= size)
      break;
    emit(p[at]);
    ++at;
  }
  lineCount = static_cast<std::uint16_t>(count);
}

std::string_view TextLine(const TextLinesBuffer& lines, int k) {
  if (k < 1 || k > kMaxLines)
    return {};
  const std::size_t slot = kLineSlotSize * static_cast<std::size_t>(k - 1);
  const std::size_t length = std::min<std::size_t>(lines[slot], kMaxLineLength);
  return {reinterpret_cast<const char*>(lines.data() + slot + 1), length};
}

}  // namespace ql

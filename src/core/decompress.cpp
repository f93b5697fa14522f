#include "core/decompress.hpp"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QL_DECODE_SSSE3 1
#endif

namespace ql {
namespace {

constexpr unsigned kEscape = 15;

// The codes are decoded a chunk at a time into a flat run of characters, line ends and all,
// which is then cut into lines: the decoding loops carry no line state, and the cutting
// finds the line ends with memchr instead of a test per character.
constexpr std::size_t kChunkBytes = 1024;
// Every character of a chunk, and room past the last one for the vector path's 8-byte
// stores, whose unused lanes may fall beyond it.
constexpr std::size_t kFlatSize = 2 * kChunkBytes + 16;

// Cuts runs of characters into the line slots: a line keeps its first 81 characters, its
// line end stores it, lines past the 25th are not stored.
class LineCutter {
 public:
  explicit LineCutter(TextLinesBuffer& lines) : out_(lines.data() + 1) {}

  // False once the 25th line is stored: nothing after it can change the buffer.
  bool Append(const std::uint8_t* chars, std::size_t size) {
    const std::uint8_t* const end = chars + size;
    for (;;) {
      const auto* lineEnd = static_cast<const std::uint8_t*>(
          std::memchr(chars, kLineBreak, static_cast<std::size_t>(end - chars)));
      const auto length = static_cast<std::size_t>((lineEnd ? lineEnd : end) - chars);
      const std::size_t kept = std::min(length, kMaxLineLength - length_);
      std::memcpy(out_ + length_, chars, kept);
      length_ += kept;
      if (!lineEnd)
        return true;
      out_[-1] = static_cast<std::uint8_t>(length_);
      length_ = 0;
      if (++count_ == kMaxLines)
        return false;
      out_ += kLineSlotSize;
      chars = lineEnd + 1;
    }
  }

  // A line without its line end is not stored: its characters go back to the zero fill.
  std::uint16_t Finish() {
    if (count_ < kMaxLines)
      std::memset(out_, 0, length_);
    return static_cast<std::uint16_t>(count_);
  }

 private:
  std::uint8_t* out_;  // the current line's first character
  std::size_t length_ = 0;
  std::size_t count_ = 0;
};

// The codes that start from nibble `at` up to nibble `limit` (one may read past the limit,
// never past the data), into flat; `at` moves on to the next code. Returns the characters
// written. An aligned byte of two ordinary codes takes one step.
std::size_t DecodeNibbles(std::span<const std::uint8_t> data, std::size_t& at, std::size_t limit,
                          const std::uint8_t (&table)[16], std::uint8_t* flat) {
  const std::uint8_t* const p = data.data();
  const std::size_t nibbles = 2 * data.size();
  const auto nibble = [p](std::size_t j) -> unsigned {
    return (j & 1) ? p[j >> 1] & 0x0Fu : p[j >> 1] >> 4u;
  };
  std::uint8_t* o = flat;
  while (at < limit) {
    if ((at & 1) == 0) {
      const unsigned byte = p[at >> 1];
      if ((byte >> 4) != kEscape && (byte & 0x0F) != kEscape) {
        o[0] = table[byte >> 4];
        o[1] = table[byte & 0x0F];
        o += 2;
        at += 2;
        continue;
      }
    }
    const unsigned code = nibble(at);
    if (code != kEscape) {
      *o++ = table[code];
      ++at;
      continue;
    }
    // An escape cut off by the end of the data leaves no trace.
    if (at + 2 >= nibbles) {
      at = nibbles;
      break;
    }
    *o++ = static_cast<std::uint8_t>(nibble(at + 1) << 4 | nibble(at + 2));
    at += 3;
  }
  return static_cast<std::size_t>(o - flat);
}

#ifdef QL_DECODE_SSSE3

// Where the codes start among 8 nibbles, for each pattern of escapes among them (bit j: nibble
// j is 15, and takes the two after it) and each place of their first code, 0 to 2 nibbles in.
// A place is kept as a shift, 8 times the place, so that finding the next place takes one
// shift of a table entry: `starts` holds the start bits for each first place at its shift,
// `next` the shift of the first code after the 8.
struct CodeStarts {
  std::uint32_t starts[256];
  std::uint32_t next[256];
};

constexpr CodeStarts MakeCodeStarts() {
  CodeStarts t{};
  for (unsigned escapes = 0; escapes < 256; ++escapes) {
    for (unsigned first = 0; first < 3; ++first) {
      unsigned j = first;
      unsigned starts = 0;
      while (j < 8) {
        starts |= 1u << j;
        j += (escapes >> j & 1) ? 3 : 1;
      }
      t.starts[escapes] |= starts << (8 * first);
      t.next[escapes] |= (8 * (j - 8)) << (8 * first);
    }
  }
  return t;
}

constexpr CodeStarts kCodeStarts = MakeCodeStarts();

// For each set of 8 lanes, the shuffle that moves those lanes to the front, and their number.
struct Packing {
  std::uint8_t lanes[256][8];
  std::uint8_t count[256];
};

constexpr Packing MakePacking() {
  Packing t{};
  for (unsigned set = 0; set < 256; ++set) {
    unsigned n = 0;
    for (unsigned lane = 0; lane < 8; ++lane) {
      if (set >> lane & 1)
        t.lanes[set][n++] = static_cast<std::uint8_t>(lane);
    }
    t.count[set] = static_cast<std::uint8_t>(n);
  }
  return t;
}

constexpr Packing kPacking = MakePacking();

// 16 bytes a step, without a branch on the data: each nibble's table character and the
// literal that would follow it if it were an escape are made for all 32 nibbles at once, and
// the lanes where codes start are packed out. Reads the byte after each step, so the caller
// leaves 17 bytes for a step. `first` is the nibble where the first code starts (0 to 2 into
// the data), and on return the one after the last step.
__attribute__((target("ssse3"))) std::size_t DecodeSteps(const std::uint8_t* data,
                                                         std::size_t steps,
                                                         const std::uint8_t (&table)[16],
                                                         unsigned& first, std::uint8_t* flat) {
  const __m128i lookup = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table));
  const __m128i low4 = _mm_set1_epi8(0x0F);
  const __m128i high4 = _mm_set1_epi8(static_cast<char>(0xF0));
  std::uint8_t* o = flat;
  unsigned shift = 8 * first;
  for (std::size_t step = 0; step < steps; ++step, data += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 1));
    // In stream order: nibble 2m is byte m's high half, 2m+1 its low half.
    const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), low4);
    const __m128i low = _mm_and_si128(bytes, low4);
    const __m128i codes0 = _mm_unpacklo_epi8(high, low);
    const __m128i codes1 = _mm_unpackhi_epi8(high, low);
    // The literal after an escape at nibble 2m is byte m's low half and byte m+1's high half;
    // after one at 2m+1 it is byte m+1.
    const __m128i straddling = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(bytes, 4), high4),
                                            _mm_and_si128(_mm_srli_epi16(after, 4), low4));
    const __m128i escape0 = _mm_cmpeq_epi8(codes0, low4);
    const __m128i escape1 = _mm_cmpeq_epi8(codes1, low4);
    const __m128i chars0 =
        _mm_or_si128(_mm_and_si128(escape0, _mm_unpacklo_epi8(straddling, after)),
                     _mm_andnot_si128(escape0, _mm_shuffle_epi8(lookup, codes0)));
    const __m128i chars1 =
        _mm_or_si128(_mm_and_si128(escape1, _mm_unpackhi_epi8(straddling, after)),
                     _mm_andnot_si128(escape1, _mm_shuffle_epi8(lookup, codes1)));
    const unsigned escapes = static_cast<unsigned>(_mm_movemask_epi8(escape0)) |
                             static_cast<unsigned>(_mm_movemask_epi8(escape1)) << 16;
    const __m128i eighths[4] = {chars0, _mm_srli_si128(chars0, 8), chars1,
                                _mm_srli_si128(chars1, 8)};
    for (unsigned q = 0; q < 4; ++q) {
      const unsigned pattern = escapes >> (8 * q) & 0xFF;
      const unsigned starts = kCodeStarts.starts[pattern] >> shift & 0xFF;
      shift = kCodeStarts.next[pattern] >> shift & 0xFF;
      const __m128i pack =
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPacking.lanes[starts]));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(eighths[q], pack));
      o += kPacking.count[starts];
    }
  }
  first = shift / 8;
  return static_cast<std::size_t>(o - flat);
}

#endif

}  // namespace

void DecompressWith(TextLinesBuffer& lines, std::uint16_t& lineCount,
                    std::span<const std::uint8_t> data, const NibbleTable& nibbleTable,
                    DecodePath path) {
  std::uint8_t table[16] = {};
  std::copy(nibbleTable.begin(), nibbleTable.end(), table);
  std::uint8_t flat[kFlatSize];
  LineCutter cutter(lines);
#ifdef QL_DECODE_SSSE3
  const bool vectors = path == DecodePath::Vector && __builtin_cpu_supports("ssse3");
#else
  (void)path;
#endif
  const std::size_t nibbles = 2 * data.size();
  std::size_t at = 0;  // the nibble where the next code starts
  while (at < nibbles) {
    std::size_t chars = 0;
    const std::size_t byte = at / 2;
#ifdef QL_DECODE_SSSE3
    if (vectors && data.size() - byte > 16) {
      const std::size_t steps = std::min((data.size() - byte - 1) / 16, kChunkBytes / 16);
      auto first = static_cast<unsigned>(at - 2 * byte);
      chars = DecodeSteps(data.data() + byte, steps, table, first, flat);
      at = 2 * (byte + 16 * steps) + first;
    } else
#endif
      chars = DecodeNibbles(data, at, std::min(at + 2 * kChunkBytes, nibbles), table, flat);
    if (!cutter.Append(flat, chars))
      break;
  }
  lineCount = cutter.Finish();
}

void Decompress(TextLinesBuffer& lines, std::uint16_t& lineCount,
                std::span<const std::uint8_t> data, const NibbleTable& nibbleTable) {
  DecompressWith(lines, lineCount, data, nibbleTable, DecodePath::Vector);
}

std::string_view TextLine(const TextLinesBuffer& lines, int k) {
  if (k < 1 || k > kMaxLines)
    return {};
  const std::size_t slot = kLineSlotSize * static_cast<std::size_t>(k - 1);
  const std::size_t length = std::min<std::size_t>(lines[slot], kMaxLineLength);
  return {reinterpret_cast<const char*>(lines.data() + slot + 1), length};
}

}  // namespace ql

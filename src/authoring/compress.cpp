/*
 * Packs lines of text into 4-bit codes, with short codes for frequent characters. Counts are
 * gathered first, ChooseNibbleTable derives the table from them, and CompressBlock codes lines
 * with it. Counting and coding both add a line break after every line, so the counts match what is
 * written.
 */
#include "authoring/compress.hpp"

#include <algorithm>
#include <numeric>

namespace ql {
namespace {

// The table's indexes run from 0 to 14, which leaves 15 free to announce a character written out
// in full.
constexpr std::uint8_t kEscape = 15;

// Collects 4-bit codes into bytes, high half first.
class CodeWriter {
 public:
  explicit CodeWriter(std::string& out) : out_(out) {}
  void Code(std::uint8_t c) {
    if (half_) {
      // Codes 3 and 10 become the byte 0x3A.
      out_.push_back(static_cast<char>((high_ << 4) | c));
    } else {
      high_ = c;
    }
    half_ = !half_;
  }
  void Finish() {
    if (half_)
      Code(kEscape);
  }

 private:
  std::string& out_;
  std::uint8_t high_ = 0;
  bool half_ = false;
};

}  // namespace

void CountCharacters(const BlockLines& lines, CharacterCounts& counts) {
  for (const std::string& line : lines) {
    for (const char ch : line)
      ++counts[static_cast<std::uint8_t>(ch)];
    ++counts[kLineBreak];
  }
}

NibbleTable ChooseNibbleTable(const CharacterCounts& counts) {
  std::array<std::uint8_t, 256> bytes{};
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
  // The bytes start in ascending order and the sort is stable, so equal counts, zero included,
  // stay in byte order.
  std::stable_sort(bytes.begin(), bytes.end(),
                   [&](std::uint8_t a, std::uint8_t b) { return counts[a] > counts[b]; });
  NibbleTable table{};
  std::copy_n(bytes.begin(), table.size(), table.begin());
  return table;
}

std::string CompressBlock(const BlockLines& lines, const NibbleTable& table) {
  std::array<int, 256> index;
  index.fill(-1);
  // Runs backwards so that the lowest index is written last and wins when the table repeats a
  // byte.
  for (int i = static_cast<int>(table.size()) - 1; i >= 0; --i)
    index[table[static_cast<std::size_t>(i)]] = i;

  std::string out;
  CodeWriter codes(out);
  const auto put = [&](std::uint8_t ch) {
    if (index[ch] >= 0) {
      codes.Code(static_cast<std::uint8_t>(index[ch]));
    } else {
      // Three codes instead of one: 0x41 outside the table becomes 15, 4, 1.
      codes.Code(kEscape);
      codes.Code(static_cast<std::uint8_t>(ch >> 4));
      codes.Code(static_cast<std::uint8_t>(ch & 0x0F));
    }
  };
  for (const std::string& line : lines) {
    for (const char ch : line)
      put(static_cast<std::uint8_t>(ch));
    put(kLineBreak);
  }
  codes.Finish();
  return out;
}

}  // namespace ql

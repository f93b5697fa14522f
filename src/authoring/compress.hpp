#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "authoring/test_image.hpp"
#include "core/decompress.hpp"

namespace ql {

// How often each byte occurs in the text that a file's blocks code, one line break counted
// after every line.
using CharacterCounts = std::array<std::uint64_t, 256>;
void CountCharacters(const BlockLines& lines, CharacterCounts& counts);

// The 15 most frequent characters, most frequent first, equal counts in byte order; when
// fewer than 15 occur, the table is filled up with the smallest bytes that do not. The same
// counts always give the same table.
NibbleTable ChooseNibbleTable(const CharacterCounts& counts);

// The compressed block of the lines: every character as its table index (the first one when
// the table repeats it) or as code 15 and its two halves, the line break after every line,
// two codes a byte high half first. An odd final code is padded with 15, an escape left
// unfinished, which the reader drops: a pad of a table code could be a line break.
std::string CompressBlock(const BlockLines& lines, const NibbleTable& table);

}  // namespace ql

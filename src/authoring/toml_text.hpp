#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ql {

// The pieces of TOML that the tool writes (dump, Aiken import): strings as they read best.

// A one-line basic string: "Fractions \"and\" decimals".
std::string TomlQuote(std::string_view utf8);

// A multi-line basic string holding the lines, each ended by a line break, so that the text
// stands in the source as it stands on the screen:
//   """
//   What is 1/2 + 1/4?
//   A. 3/4
//   """
// No lines give "".
std::string TomlText(const std::vector<std::string>& utf8Lines);

// The lines of a source text: split at line breaks, a final line break ending the last line
// rather than starting an empty one ("a\nb\n" and "a\nb" are both two lines; "" is none).
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace ql

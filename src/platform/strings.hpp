#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ql {

// Text helpers over code-page-437 bytes. Only the ASCII letters change case, as on DOS;
// positions are 1-based with 0 for "none", as the screens count them.

char UpCase(char c);
std::string UpperCase(std::string_view text);

// n in decimal, at least two digits: a leading zero below 10.
std::string TwoDigits(int n);

// Spaces (or fill) added up to width; a longer text is kept whole.
std::string PadRight(std::string_view text, std::size_t width, char fill = ' ');
std::string PadLeft(std::string_view text, std::size_t width, char fill = ' ');
// Exactly width characters: padded on the right or cut.
std::string PadOrCut(std::string_view text, std::size_t width);

// Blanks are spaces.
std::string_view StripTrailing(std::string_view text);
std::string_view StripLeading(std::string_view text);

// Position of the first occurrence of what in text, 0 when it does not occur (or is empty).
std::size_t FindText(std::string_view text, std::string_view what);
// Position of the first capital letter A-Z, 0 when there is none.
std::size_t FirstCapital(std::string_view text);

std::string IntToText(long long value);
// Decimal text: leading blanks, an optional sign, then only digits. Nothing else, an empty
// text or a value beyond long long gives no value.
std::optional<long long> ParseInteger(std::string_view text);
// A decimal number read in the C locale whatever the user's, correctly rounded: an optional
// "-", digits with an optional point and fraction (at least one digit), an optional exponent
// ("e" or "E", an optional sign, digits); nothing else, the whole text. No value for anything
// else (blanks, "+", "inf", "nan", hexadecimal) nor for a value beyond a double's range
// (infinite, or zero from digits that were not).
std::optional<double> ParseDecimal(std::string_view text);

// A path split the DOS way, "\" and "/" both separators: the directory keeps the drive and
// its trailing separator, the extension its dot. Joined again they give the path.
struct PathParts {
  std::string directory;
  std::string base;
  std::string extension;
};
PathParts SplitPath(std::string_view path);

}  // namespace ql

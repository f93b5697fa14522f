/*
 * Text helpers that pad, trim, search, parse and split without keeping state between calls. The
 * parsers return an empty optional for input they reject, and ParseDecimal has IsDecimal check the
 * whole text before the C library converts it. The strip functions return views into the caller's
 * text, so that text must outlive the result.
 */
#include "platform/strings.hpp"

#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <cmath>
#include <limits>

namespace ql {

char UpCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string TwoDigits(int n) {
  // Negative numbers get no zero: 7 gives "07", -7 stays "-7".
  return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n);
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    c = UpCase(c);
  return result;
}

std::string PadRight(std::string_view text, std::size_t width, char fill) {
  std::string result(text);
  if (result.size() < width)
    result.append(width - result.size(), fill);
  return result;
}

std::string PadLeft(std::string_view text, std::size_t width, char fill) {
  std::string result;
  if (text.size() < width)
    result.assign(width - text.size(), fill);
  result.append(text);
  return result;
}

std::string PadOrCut(std::string_view text, std::size_t width) {
  return PadRight(text.substr(0, width), width);
}

std::string_view StripTrailing(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string_view StripLeading(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::size_t FindText(std::string_view text, std::string_view what) {
  if (what.empty())
    return 0;
  const std::size_t at = text.find(what);
  return at == std::string_view::npos ? 0 : at + 1;
}

std::size_t FirstCapital(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 'A' && text[i] <= 'Z')
      return i + 1;
  }
  return 0;
}

std::string IntToText(long long value) {
  return std::to_string(value);
}

std::optional<long long> ParseInteger(std::string_view text) {
  text = StripLeading(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A sign with no digits after it ends here too.
  if (text.empty())
    return std::nullopt;
  // Digits are gathered as a negative number, so the smallest long long fits too.
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    const int digit = c - '0';
    // Tests before multiplying, as signed overflow is undefined. The division truncates toward
    // zero, which makes the bound exact: after 922337203685477580 a digit 8 still fits, giving the
    // smallest long long, while 9 is refused.
    if (value < (std::numeric_limits<long long>::min() + digit) / 10)
      return std::nullopt;
    value = value * 10 - digit;
  }
  if (!negative) {
    // The smallest long long has no positive counterpart, so 9223372036854775808 without a minus
    // is refused.
    if (value == std::numeric_limits<long long>::min())
      return std::nullopt;
    value = -value;
  }
  return value;
}

namespace {

// True when text is wholly a decimal number of the form ParseDecimal takes.
bool IsDecimal(std::string_view text) {
  std::size_t i = 0;
  // Advances i past a run of digits and returns its length, which may be 0.
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
      ++i;
    return i - from;
  };
  if (i < text.size() && text[i] == '-')
    ++i;
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  // Digits on either side of the point suffice: "5." and ".5" pass, "." and "-" do not.
  if (mantissa == 0)
    return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
      ++i;
    if (digits() == 0)
      return false;
  }
  return i == text.size();
}

}  // namespace

std::optional<double> ParseDecimal(std::string_view text) {
  // strtod_l alone would also take leading blanks, "inf" and hexadecimal, and would stop quietly
  // at trailing text.
  if (!IsDecimal(text))
    return std::nullopt;
  // The C library's conversion, in a C locale of its own: the decimal point is "." whatever
  // locale the process has. (The C++ one would bring the maths library into every start.)
  const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (c == static_cast<locale_t>(0))
    return std::nullopt;
  // A view need not end in a null character, which strtod_l relies on.
  const std::string terminated(text);
  // strtod_l leaves errno alone on success, so an old ERANGE must be cleared first.
  errno = 0;
  const double value = strtod_l(terminated.c_str(), nullptr, c);
  // ERANGE alone is not enough to refuse, since it may also be set for a tiny but nonzero result,
  // which is kept. "1e400" becomes infinite and "1e-400" zero, so both are refused; a plain "0"
  // sets no error.
  const bool outOfRange = errno == ERANGE && (value == 0 || std::isinf(value));
  freelocale(c);
  if (outOfRange)
    return std::nullopt;
  return value;
}

PathParts SplitPath(std::string_view path) {
  PathParts parts;
  const std::size_t separator = path.find_last_of("\\/");
  std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
  // A drive without a separator still counts as directory: "C:FILE.TXT" splits into "C:", "FILE"
  // and ".TXT".
  if (separator == std::string_view::npos && path.size() >= 2 && path[1] == ':')
    nameStart = 2;
  parts.directory = path.substr(0, nameStart);
  const std::string_view name = path.substr(nameStart);
  // Searched in the name alone, so a dot in a directory is no extension. The last dot counts:
  // "A.B.C" gives "A.B" and ".C", and ".C" alone has an empty base.
  const std::size_t dot = name.find_last_of('.');
  parts.base = name.substr(0, dot == std::string_view::npos ? name.size() : dot);
  if (dot != std::string_view::npos)
    parts.extension = name.substr(dot);
  return parts;
}

}  // namespace ql

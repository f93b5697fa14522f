/*
 * Checks the text helpers on fixed tables of cases: letter case, padding, blanks, searching,
 * numbers and paths. Search results count from 1, and 0 means that nothing was found. The two
 * number readers return an empty optional for text they refuse. ParseDecimal is additionally
 * compared with std::from_chars on more than thirty thousand generated texts, under a locale with
 * a decimal comma where the host has one.
 */
#include "platform/strings.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace ql {
namespace {

TEST(Strings, UpperCaseChangesOnlyAsciiLetters) {
  EXPECT_EQ(UpperCase("williams, j. 12"), "WILLIAMS, J. 12");
  EXPECT_EQ(UpperCase("\x82t\x82"), "\x82T\x82");  // é stays é
  EXPECT_EQ(UpperCase(""), "");
}

TEST(Strings, PaddingAndCutting) {
  EXPECT_EQ(PadRight("ab", 5), "ab   ");
  // The padding functions never shorten a text that is already too long. Only PadOrCut gives
  // exactly the width asked for: 8 characters get 4 blanks, and 17 lose their last 5.
  EXPECT_EQ(PadRight("abcdef", 3), "abcdef");
  EXPECT_EQ(PadLeft("42", 6), "    42");
  EXPECT_EQ(PadLeft("1234567", 6), "1234567");
  EXPECT_EQ(PadLeft("7", 3, '0'), "007");
  EXPECT_EQ(PadOrCut("MATH.QLT", 12), "MATH.QLT    ");
  EXPECT_EQ(PadOrCut("AVERYLONGNAME.QLT", 12), "AVERYLONGNAM");
}

TEST(Strings, StrippingBlanks) {
  EXPECT_EQ(StripTrailing("  name  "), "  name");
  EXPECT_EQ(StripLeading("  name  "), "name  ");
  EXPECT_EQ(StripTrailing("    "), "");
  EXPECT_EQ(StripLeading(""), "");
}

TEST(Strings, SearchAndFirstCapital) {
  EXPECT_EQ(FindText("C:\\TESTS\\MATH.QLT", "\\"), 3u);
  EXPECT_EQ(FindText("abc", "d"), 0u);
  // An empty search text counts as not found, unlike std::string::find, which would report a match
  // at the start.
  EXPECT_EQ(FindText("abc", ""), 0u);
  EXPECT_EQ(FirstCapital("  Help  "), 3u);
  // The capital need not start a word: X is the third character here.
  EXPECT_EQ(FirstCapital("e&Xit"), 3u);
  EXPECT_EQ(FirstCapital("none here"), 0u);
}

TEST(Strings, NumberConversions) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(-207), "-207");
  struct Case {
    std::string text;
    std::optional<long long> value;
  };
  // Blanks are accepted before the number but not after it. The limits are those of a 64-bit
  // integer, and one more than the largest is refused, not wrapped. The smallest value comes from
  // numeric_limits because its digits without the minus sign do not fit the type.
  const std::vector<Case> cases = {
      {"12", 12},
      {"  -7", -7},
      {"+3", 3},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"1a", std::nullopt},
      {"12 ", std::nullopt},
      {"9223372036854775807", 9223372036854775807LL},
      {"-9223372036854775808", std::numeric_limits<long long>::min()},
      {"9223372036854775808", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(Strings, ParseDecimalTakesOnlyAWholeDecimalNumber) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // Stricter than ParseInteger: neither a leading blank nor a plus sign is accepted. A number too
  // large for a double is refused, and so is one that would round to zero: 4.9e-324 is the
  // smallest double above zero, while 2e-324 is less than half of it.
  const std::vector<Case> cases = {
      {"3", 3},
      {"2.5", 2.5},
      {".5", 0.5},
      {"5.", 5},
      {"-0.25", -0.25},
      {"1e1", 10},
      {"1E-1", 0.1},
      {"00.1e+3", 100},
      {"1e308", 1e308},
      {"4.9e-324", 4.9e-324},
      {"", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"+1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1,5", std::nullopt},
      {"0x10", std::nullopt},
      {"inf", std::nullopt},
      {"-nan", std::nullopt},
      {"1e400", std::nullopt},
      {"-1e400", std::nullopt},
      {"1e-400", std::nullopt},
      {"2e-324", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseDecimal(c.text), c.value) << '"' << c.text << '"';
}

// The C++ library's reading of a decimal number (as the C locale writes it) is the reference:
// the same value for every text of a few characters from the alphabet of numbers and their
// neighbours, and for long ones that round, except that ParseDecimal refuses the infinities
// and NaNs that it also takes.
TEST(Strings, ParseDecimalReadsAsFromCharsDoes) {
  // These need careful rounding: 9007199254740993, for instance, is 2^53 + 1 and lies exactly
  // halfway between two doubles.
  std::vector<std::string> texts = {
      "0.1000000000000000055511151231257827",
      "2.2250738585072011e-308",
      "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649"
      "017977587207096330286416692887910946555547851940402630657488671505820681908902000708383"
      "676273854845817711531764475730270069855571366959622842914819860834936475292719074168444"
      "365510704342711559699508093042880177904174497791.9999999999999999999999999999999999999",
      "9007199254740993",
      "4.35",
      "0.0015",
      "1e-320",
      "123456789012345678901234567890e-20"};
  const std::string alphabet = "0159.-+eE xin";
  for (std::size_t length = 1; length <= 4; ++length) {
    // Holds one alphabet index for each character and counts like an odometer whose first wheel
    // turns fastest. For length 2 the texts run "00", "10", "50" and so on to "n0", then "01".
    std::vector<std::size_t> at(length, 0);
    for (;;) {
      std::string text;
      for (const std::size_t i : at)
        text += alphabet[i];
      texts.push_back(text);
      std::size_t i = 0;
      // A wheel that reaches the end goes back to 0 and carries into the next. When the carry
      // passes the last wheel, all texts of this length have been made.
      while (i < length && ++at[i] == alphabet.size())
        at[i++] = 0;
      if (i == length)
        break;
    }
  }
  // A locale with a decimal comma, where the host has one, changes nothing.
  const char* const old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied into a string because the next setlocale call may overwrite the text behind the
  // pointer.
  const std::string saved = old != nullptr ? old : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  for (const std::string& text : texts) {
    double expected = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), expected);
    // from_chars stops without an error at the first character it cannot use: "1x" gives 1 with
    // the end before the x. Only a text used up completely counts as a number.
    const bool whole = error == std::errc() && end == text.data() + text.size();
    const std::optional<double> value = ParseDecimal(text);
    if (!whole || std::isinf(expected) || std::isnan(expected)) {
      EXPECT_FALSE(value.has_value()) << '"' << text << '"';
    } else {
      ASSERT_TRUE(value.has_value()) << '"' << text << '"';
      // Compares the bytes because == would take -0.0 and 0.0 for the same value.
      EXPECT_EQ(std::memcmp(&*value, &expected, sizeof expected), 0) << '"' << text << '"';
    }
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Strings, PathSplitAcceptsBothSeparatorsAndADrive) {
  struct Case {
    std::string path, directory, base, extension;
  };
  // The directory keeps its separator or drive colon. Only the last dot after it starts the
  // extension, so the dot in "dir.v2/name" does not count.
  const std::vector<Case> cases = {
      {"C:\\TESTS\\MATH.QLT", "C:\\TESTS\\", "MATH", ".QLT"},
      {"a/b.qlt", "a/", "b", ".qlt"},
      {"C:MATH.QLT", "C:", "MATH", ".QLT"},
      {"MATH", "", "MATH", ""},
      {"dir.v2/name", "dir.v2/", "name", ""},
      {"archive.tar.gz", "", "archive.tar", ".gz"},
      {"\\", "\\", "", ""},
      {"", "", "", ""},
      {"C:", "C:", "", ""},
  };
  for (const auto& c : cases) {
    const PathParts parts = SplitPath(c.path);
    EXPECT_EQ(parts.directory, c.directory) << c.path;
    EXPECT_EQ(parts.base, c.base) << c.path;
    EXPECT_EQ(parts.extension, c.extension) << c.path;
    // Whatever the split, the three parts joined must give the path back, so no character is lost
    // or doubled.
    EXPECT_EQ(parts.directory + parts.base + parts.extension, c.path);
  }
}

}  // namespace
}  // namespace ql

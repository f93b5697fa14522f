#include "platform/strings.hpp"

#include <gtest/gtest.h>

#include <limits>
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
  EXPECT_EQ(FindText("abc", ""), 0u);
  EXPECT_EQ(FirstCapital("  Help  "), 3u);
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

TEST(Strings, PathSplitAcceptsBothSeparatorsAndADrive) {
  struct Case {
    std::string path, directory, base, extension;
  };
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
    EXPECT_EQ(parts.directory + parts.base + parts.extension, c.path);
  }
}

}  // namespace
}  // namespace ql

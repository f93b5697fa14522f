/*
 * Checks the conversion of file names between code page 437 and the host's character set, once for
 * UTF-8 and once for Latin-1. A table drives both directions: host bytes become the shown name and
 * the argument name, and the shown name is sent back where the table holds a result. The
 * conversions and the cutting of names take the character set as a parameter; the tests of the
 * locale check how that set is chosen from the environment.
 */
#include "platform/host_names.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/scoped_env.hpp"

namespace ql {
namespace {

using testing::ScopedEnv;

constexpr auto kUtf8 = HostCharset::kUtf8;
constexpr auto kLatin1 = HostCharset::kLatin1;

// One name in each direction and in both character sets.
struct NameCase {
  const char* what;
  HostCharset charset;
  std::string host;                       // the host's bytes
  std::string shown;                      // HostNameToCp437 of them
  std::optional<std::string> argument;    // ArgumentNameToCp437 of them; nothing: refused
  std::optional<std::string> backToHost;  // Cp437NameToHost of shown, when it is sent back
};

TEST(HostNames, ConvertBetweenCodePage437AndTheHostsCharacterSet) {
  const NameCase cases[] = {
      {"ASCII", kUtf8, "MATH.QLT", "MATH.QLT", "MATH.QLT", "MATH.QLT"},
      {"e acute", kUtf8, "caf\xC3\xA9", "caf\x82", "caf\x82", "caf\xC3\xA9"},
      {"a three-byte character", kUtf8, "\xE2\x96\x93", "\xB2", "\xB2", "\xE2\x96\x93"},
      {"characters code page 437 lacks", kUtf8, "\xC5\xBCo\xE2\x82\xAC\xF0\x9F\x98\x80", "?o??",
       "?o??", std::nullopt},
      {"a stray continuation byte", kUtf8, "a\x80z", "a?z", std::nullopt, std::nullopt},
      {"a cut sequence", kUtf8, "caf\xC3", "caf?", std::nullopt, std::nullopt},
      {"an overlong slash", kUtf8, "\xC0\xAF", "??", std::nullopt, std::nullopt},
      {"a surrogate", kUtf8, "\xED\xA0\x80", "???", std::nullopt, std::nullopt},
      {"Latin-1 e acute", kLatin1, "caf\xE9", "caf\x82", "caf\x82", "caf\xE9"},
      {"Latin-1 has no control glyphs", kLatin1, "a\x85", "a?", "a?", std::nullopt},
      {"Latin-1 takes every byte", kLatin1, "\xC3\xA9", "??", "??", std::nullopt},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HostNameToCp437(c.host, c.charset), c.shown);
    EXPECT_EQ(ArgumentNameToCp437(c.host, c.charset), c.argument);
    // Where a '?' stands in the shown name, the host's bytes cannot be found again, so those rows
    // hold no way back.
    if (c.backToHost) {
      EXPECT_EQ(Cp437NameToHost(c.shown, c.charset), *c.backToHost);
    }
  }
}

TEST(HostNames, EveryCodePage437ByteReachesTheHostAndComesBack) {
  std::string all;
  // Zero is left out because it cannot stand in a file name; the counter is an int so that it can
  // reach 256.
  for (int byte = 1; byte < 256; ++byte)
    all += static_cast<char>(byte);
  EXPECT_EQ(HostNameToCp437(Cp437NameToHost(all, kUtf8), kUtf8), all);
}

TEST(HostNames, ACharacterLatin1LacksBecomesAStandIn) {
  EXPECT_EQ(Cp437NameToHost("\xE0\xC9x", kLatin1), "??x");      // alpha, a box corner
  EXPECT_EQ(Cp437NameToHost("\x81\xE1", kLatin1), "\xFC\xDF");  // u umlaut, sharp s
}

TEST(HostNames, FirstCharactersNeverSplitACharacter) {
  // Four characters are five bytes in UTF-8, where the e acute takes two, but four bytes in
  // Latin-1.
  EXPECT_EQ(FirstHostCharacters("caf\xC3\xA9s", 4, kUtf8), "caf\xC3\xA9");
  EXPECT_EQ(FirstHostCharacters("caf\xC3\xA9s", 4, kLatin1), "caf\xC3");
  // The literal is split because a b right after \xFF would be read as one more hex digit.
  EXPECT_EQ(FirstHostCharacters("a\xFF"
                                "b",
                                2, kUtf8),
            "a\xFF");  // a bad byte is one
  EXPECT_EQ(FirstHostCharacters("abc", 10, kUtf8), "abc");
  EXPECT_EQ(FirstHostCharacters("", 3, kUtf8), "");
}

TEST(HostNames, TheLocaleDecidesAsTheTerminalDoes) {
  struct Case {
    std::optional<std::string> lcAll;
    std::optional<std::string> lang;
    HostCharset charset;
  };
  const Case cases[] = {
      {"C.UTF-8", std::nullopt, kUtf8},
      {std::nullopt, "de_DE.utf8", kUtf8},
      {"C", "en_GB.UTF-8", kLatin1},  // LC_ALL wins
      {std::nullopt, "de_DE.ISO-8859-1", kLatin1},
      {std::nullopt, std::nullopt, kLatin1},
  };
  // LC_CTYPE ranks between LC_ALL and LANG, so a value from the caller's environment would decide
  // the rows that set LANG alone.
  const ScopedEnv noCtype("LC_CTYPE", std::nullopt);
  for (const Case& c : cases) {
    const ScopedEnv all("LC_ALL", c.lcAll), lang("LANG", c.lang);
    EXPECT_EQ(LocaleCharset(), c.charset) << c.lcAll.value_or("-") << " " << c.lang.value_or("-");
  }
}

TEST(LocaleIsUtf8, TheFirstVariableSetDecides) {
  EXPECT_TRUE(LocaleIsUtf8(nullptr, nullptr, "de_DE.UTF-8"));
  // An empty variable counts as not set, so the second one decides.
  EXPECT_TRUE(LocaleIsUtf8("", "C.utf8", "C"));
  EXPECT_FALSE(LocaleIsUtf8("C", nullptr, "en_US.UTF-8"));  // LC_ALL wins
  EXPECT_FALSE(LocaleIsUtf8(nullptr, nullptr, nullptr));
}

}  // namespace
}  // namespace ql

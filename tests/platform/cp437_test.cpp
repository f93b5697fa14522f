#include "platform/cp437.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace ql {
namespace {

TEST(Cp437, ShowsTheControlRangeAndTheDrawingCharactersAsTheirGlyphs) {
  const auto& table = Cp437ToUnicode();
  EXPECT_EQ(table[0x01], U'\u263A');  // smiley
  EXPECT_EQ(table[0x10], U'\u25BA');  // right triangle
  EXPECT_EQ(table[0x11], U'\u25C4');  // left triangle
  EXPECT_EQ(table[0x18], U'\u2191');  // arrow up
  EXPECT_EQ(table[0x19], U'\u2193');  // arrow down
  EXPECT_EQ(table['A'], U'A');
  EXPECT_EQ(table[0x7F], U'\u2302');  // house
  EXPECT_EQ(table[0x82], U'\u00E9');  // e acute
  EXPECT_EQ(table[0xB2], U'\u2593');  // dark shade
  EXPECT_EQ(table[0xC9], U'\u2554');  // double top-left corner
  EXPECT_EQ(table[0xDB], U'\u2588');  // full block
  EXPECT_EQ(table[0xFF], U'\u00A0');
}

TEST(Cp437, InputMapsBackEveryCharacterAboveAsciiAndNothingElse) {
  const auto& table = Cp437ToUnicode();
  for (int i = 0x80; i < 0x100; ++i) {
    EXPECT_EQ(UnicodeToCp437(table[i]), i) << i;
  }
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 0xE1);  // beta typed for the sharp s
  EXPECT_FALSE(UnicodeToCp437(U'A'));
  EXPECT_FALSE(UnicodeToCp437(U'\u263A'));  // the control-range glyphs are not typed keys
  EXPECT_FALSE(UnicodeToCp437(U'\u20AC'));  // euro: not in the code page
}

TEST(Cp437, EncodesUtf8) {
  std::string out;
  for (char32_t cp : {U'A', U'\u00E9', U'\u2593', U'\U0001F600'})
    AppendUtf8(out, cp);
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x96\x93\xF0\x9F\x98\x80");
}

TEST(Cp437, FallbackUsesLineDrawingWhereItExistsAndPrintableAsciiEverywhere) {
  EXPECT_EQ(Cp437FallbackFor(0xC4).acs, 'q');  // horizontal line
  EXPECT_EQ(Cp437FallbackFor(0xCD).acs, 'q');  // double lines draw single
  EXPECT_EQ(Cp437FallbackFor(0xC9).acs, 'l');
  EXPECT_EQ(Cp437FallbackFor(0xB2).acs, 'a');
  EXPECT_EQ(Cp437FallbackFor(0x82).acs, 0);
  EXPECT_EQ(Cp437FallbackFor(0x82).ascii, 'e');
  for (int i = 0; i < 256; ++i) {
    const char a = Cp437FallbackFor(static_cast<std::uint8_t>(i)).ascii;
    EXPECT_TRUE(a >= 0x20 && a < 0x7F) << i;
  }
}

// What a terminal would obey instead of show is written out; printable text stays.
TEST(PrintableText, ControlCharactersAreShownNotSent) {
  struct Case {
    std::string text;
    std::string shown;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"plain caf\u00e9 \u263a", "plain caf\u00e9 \u263a"},
           {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
           {"a\rb\nc\td", "a\\x0db\\x0ac\\x09d"},
           {"del\x7f", "del\\x7f"},
           {"c1 \u009b2J \u0085", "c1 \\u009b2J \\u0085"},
           {"latin1 \xe9 cut \xe2\x82", "latin1 \\xe9 cut \\xe2\\x82"},
           {"back\\slash", "back\\slash"},
       }) {
    EXPECT_EQ(PrintableText(c.text), c.shown) << c.shown;
  }
}

// What a JSON document or a web page holds of a host name: each byte that is no UTF-8 becomes
// U+FFFD, valid text (a U+FFFD of its own too) keeps its bytes.
TEST(ValidUtf8, BytesThatAreNoUtf8BecomeReplacementCharacters) {
  struct Case {
    std::string text;
    std::string valid;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"caf\u00e9 \u263a \ufffd \x1b", "caf\u00e9 \u263a \ufffd \x1b"},
           {"latin1 caf\xe9.QLD", "latin1 caf\ufffd.QLD"},
           {"cut \xe2\x82", "cut \ufffd\ufffd"},
           {"overlong \xc0\xaf, surrogate \xed\xa0\x80",
            "overlong \ufffd\ufffd, surrogate \ufffd\ufffd\ufffd"},
           {"\xff", "\ufffd"},
       }) {
    EXPECT_EQ(ValidUtf8(c.text), c.valid) << c.valid;
  }
}

}  // namespace
}  // namespace ql

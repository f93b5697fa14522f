#include "imports/bank_import.hpp"

#include <gtest/gtest.h>

namespace ql {
namespace {

struct TextCase {
  const char* name;
  std::string bank;
  bool ascii;
  std::string report;  // every finding, as quorlin prints them
  const char* text;    // the text the import reads; nullptr when refused
};

// The finding about a byte that is no UTF-8.
std::string NotUtf8(const std::string& where, const std::string& byte) {
  return "bank.txt:" + where + ": error: byte " + byte +
         " is not UTF-8; save the bank as UTF-8 (iconv -f latin1 -t utf-8 converts a Latin-1 "
         "file)\n";
}

class BankText : public ::testing::TestWithParam<TextCase> {};

TEST_P(BankText, IsUtf8InTheCodePageOrReportedWhereItIsNot) {
  const TextCase& c = GetParam();
  Diagnostics findings;
  const std::optional<std::string> text = CheckBankText(c.bank, c.ascii, findings);
  EXPECT_EQ(findings.Format("bank.txt"), c.report);
  if (c.text == nullptr) {
    EXPECT_EQ(text, std::nullopt);
  } else {
    EXPECT_EQ(text, std::optional<std::string>(c.text));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BankText,
    ::testing::Values(
        TextCase{"PlainAndAccentedPass", "Caf\u00e9 \u00bd \u00ab\u00bb\r\nA. \u00c4\n", false, "",
                 "Caf\u00e9 \u00bd \u00ab\u00bb\r\nA. \u00c4\n"},
        TextCase{"ByteOrderMarkDroppedTabsMadeBlanks", "\xEF\xBB\xBFQ?\tx\n", false, "", "Q? x\n"},
        TextCase{"Latin1", "Q?\nA. Caf\xE9 cr\xE8me\n", false, NotUtf8("2:7", "0xE9"), nullptr},
        TextCase{"WindowsQuoteByte", "It\x92s\n", false, NotUtf8("1:3", "0x92"), nullptr},
        TextCase{"CutSequenceAtTheEnd", "Q\xC3", false, NotUtf8("1:2", "0xC3"), nullptr},
        TextCase{"CurlyQuoteWithoutAscii", "Q?\nA. \u201cyes\u201d\n", false,
                 "bank.txt:2:4: error: '\u201c' (U+201C) is not in code page 437, so the player "
                 "cannot show it; --ascii replaces it with '\"'\n",
                 nullptr},
        TextCase{"OutsideTheCodePage", "Price \u20ac5 \u2192\n", false,
                 "bank.txt:1:7: error: '\u20ac' (U+20AC) is not in code page 437, so the player "
                 "cannot show it\n",
                 nullptr},
        TextCase{"ControlCharacter", "Q\a?\n", false,
                 "bank.txt:1:2: error: a control character (U+0007)\n", nullptr},
        TextCase{"TypographicMadePlain",
                 "\u201cIt\u2019s\u201d \u2013 so\u2026\nA.\u00a0x \u2014 it\u2019s\n", true,
                 "bank.txt:1:1: warning: replaced '\u201c' (U+201C) with '\"'\n"
                 "bank.txt:1:4: warning: replaced '\u2019' (U+2019) with ''', 2 times (first "
                 "here)\n"
                 "bank.txt:1:6: warning: replaced '\u201d' (U+201D) with '\"'\n"
                 "bank.txt:1:8: warning: replaced '\u2013' (U+2013) with '-'\n"
                 "bank.txt:1:12: warning: replaced '\u2026' (U+2026) with '...'\n"
                 "bank.txt:2:3: warning: replaced '\u00a0' (U+00A0) with ' '\n"
                 "bank.txt:2:6: warning: replaced '\u2014' (U+2014) with '-'\n",
                 "\"It's\" - so...\nA. x - it's\n"},
        TextCase{"AsciiStillRefusesTheRest", "\u2018\u20ac\n", true,
                 "bank.txt:1:1: warning: replaced '\u2018' (U+2018) with '''\n"
                 "bank.txt:1:2: error: '\u20ac' (U+20AC) is not in code page 437, so the player "
                 "cannot show it\n",
                 nullptr},
        TextCase{
            "OneErrorPerLine", "\xE9\xE9\n\u201c\n", false,
            NotUtf8("1:1", "0xE9") +
                "bank.txt:2:1: error: '\u201c' (U+201C) is not in code page 437, so the player "
                "cannot show it; --ascii replaces it with '\"'\n",
            nullptr}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ql

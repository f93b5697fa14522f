/*
 * Checks the steps that both bank formats share: judging a bank's characters, and reading a bank
 * from a stream into a format's reader. The first table gives whole texts to CheckBankText and
 * compares both the findings and the text that comes back. The second sends streams through
 * ImportBankLines with the Aiken or the GIFT reader, mainly to pin the caps on the length of a
 * line and of a question. Both compare the complete report, so an extra finding fails a case as
 * surely as a missing one.
 */
#include "imports/bank_import.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "imports/aiken_import.hpp"
#include "imports/gift_import.hpp"

namespace ql {
namespace {

// An error refuses the bank, so such a case has nullptr as its text; warnings alone still let the
// changed text through.
struct TextCase {
  const char* name;
  std::string bank;
  // When set, typographic characters are replaced with plain ones under a warning instead of being
  // refused.
  bool ascii;
  std::string report;  // every finding, as quorlin prints them
  const char* text;    // the text the import reads; nullptr when refused
};

// The finding about a byte that is no UTF-8.
std::string NotUtf8(const std::string& where, const std::string& byte) {
  // The place is written "line:column", as in "2:7", and the byte as "0xE9".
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
  // A refused bank gives no text at all, which differs from an empty one. The branch also keeps
  // the null pointer from being made into a std::string, which is undefined.
  if (c.text == nullptr) {
    EXPECT_EQ(text, std::nullopt);
  } else {
    EXPECT_EQ(text, std::optional<std::string>(c.text));
  }
}

// Columns count characters, not bytes: in the typographic case the opening quote takes three
// bytes, yet the apostrophe after "It" is at column 4. A replaced character is warned about once,
// at its first place, with a count if it comes again. Errors stop at one a line, so in "Caf\xE9
// cr\xE8me" only the first bad byte is reported, but the following lines are still checked.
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

// A bank read as a stream, a line at a time, in either format.
struct StreamCase {
  const char* name;
  // The function that makes the reader, not a reader, so no state passes from one case to the next
  // through the table.
  BankReaderMaker reader;
  std::string bank;
  std::string report;  // every finding
  bool imported;       // a source came out
};

class BankLines : public ::testing::TestWithParam<StreamCase> {};

TEST_P(BankLines, AreCheckedAndImportedAsTheyAreRead) {
  const StreamCase& c = GetParam();
  std::istringstream in(c.bank);
  Diagnostics findings;
  const std::optional<std::string> source = ImportBankLines(in, c.reader, false, "T", findings);
  // A value is there even for banks with errors; those show as an empty source, which the last
  // check looks at.
  ASSERT_TRUE(source.has_value());
  EXPECT_EQ(findings.Format("bank.txt"), c.report);
  EXPECT_EQ(!source->empty(), c.imported);
}

// Lines of 1000 characters without the blank line that ends a question.
std::string Endless(std::string_view first, std::size_t bytes) {
  // Whole lines are added until the size is reached, so the result may run up to 999 bytes over.
  // Each line stays far below the cap on a line, which leaves the cap on a question as the one
  // that is met.
  std::string bank(first);
  while (bank.size() < bytes)
    bank += std::string(999, 'q') + "\n";
  return bank;
}

// One byte over the cap, the shortest line that is refused.
const std::string kLongLine = std::string(kMaxBankLine + 1, 'a');
// Starts after the line number, which each case puts before it; this finding has no column.
const char* const kNoBank =
    ": error: a line of more than 65536 bytes, far longer than a question; this is no question "
    "bank, and the rest is not read\n";

// The endless line has no line feed anywhere, so the cap must act while the line is still being
// read. After the GIFT question that is too long comes a good one, R?, behind a blank line: it
// adds no finding, and still no source comes out, because one error refuses the whole bank. The
// question's error points to its first line, not to where the cap was passed.
INSTANTIATE_TEST_SUITE_P(
    Table, BankLines,
    ::testing::Values(
        StreamCase{"AikenWithByteOrderMarkAndCrLf", MakeAikenReader,
                   "\xEF\xBB\xBFQ?\r\nA. x\r\nB. y\r\nANSWER: B\r\n", "", true},
        StreamCase{"GiftWithoutFinalLineFeed", MakeGiftReader, "Q? {=x ~y}", "", true},
        // Nothing after the line is read: the bad byte of the next line goes unreported.
        StreamCase{"ALineLongerThanTheCapEndsTheReading", MakeAikenReader,
                   "Q?\n" + kLongLine + "\nA. \xE9\n", std::string("bank.txt:2") + kNoBank, false},
        StreamCase{"AnEndlessLineEndsTheReadingToo", MakeGiftReader, kLongLine + kLongLine,
                   std::string("bank.txt:1") + kNoBank, false},
        StreamCase{"AnAikenQuestionLongerThanTheCap", MakeAikenReader,
                   Endless("Q?\n", kMaxBankQuestion + 1000) + "A. x\nANSWER: A\n",
                   "bank.txt:1:1: error: a question of more than 65536 bytes, far more than a "
                   "test's question holds\n",
                   false},
        StreamCase{"AGiftQuestionLongerThanTheCap", MakeGiftReader,
                   Endless("Q? {\n", kMaxBankQuestion + 1000) + "=x ~y}\n\nR? {=a ~b}\n",
                   "bank.txt:1:1: error: a question of more than 65536 bytes, far more than a "
                   "test's question holds (is a blank line missing between questions?)\n",
                   false},
        // A bank in the wrong encoding is reported as that, not as the questions it breaks.
        StreamCase{"TheCharactersComeFirst", MakeAikenReader, "Caf\xE9?\nANSWER: Z\n",
                   NotUtf8("1:4", "0xE9"), false}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ql

// The quotation: the file's quotations and authors, the text as its window shows it.
#include "companions/quotation.hpp"

#include <gtest/gtest.h>

#include "support/headless_rig.hpp"

namespace ql {
namespace {

using testing::HeadlessRig;
using Lines = std::vector<std::string>;

TEST(Quotations, SeparatedByEmptyLinesWithAnAuthorLastWhenItStartsWithADash) {
  const Lines file = {"",
                      "To be or not to be.",
                      "- Shakespeare",
                      "",
                      "   ",
                      "Two lines",
                      "of text",
                      "",
                      "",
                      "-1 is a number",
                      "",
                      "Last one",
                      "  -- Anonymous  "};
  const std::vector<Quotation> quotations = ReadQuotations(file);
  ASSERT_EQ(quotations.size(), 4u);
  EXPECT_EQ(quotations[0], (Quotation{{"To be or not to be."}, "- Shakespeare"}));
  EXPECT_EQ(quotations[1], (Quotation{{"Two lines", "of text"}, ""}));
  EXPECT_EQ(quotations[2], (Quotation{{"-1 is a number"}, ""}));  // a line alone is the text
  EXPECT_EQ(quotations[3], (Quotation{{"Last one"}, "-- Anonymous"}));
  EXPECT_TRUE(ReadQuotations({"", "  "}).empty());
}

TEST(Quotations, LongLinesWrapAtBlanksAndTheAuthorStandsRight) {
  const Quotation q{{"one two three four", std::string(12, 'x')}, "- Me"};
  EXPECT_EQ(QuotationText(q, 10),
            (Lines{"one two", "three four", std::string(10, 'x'), "xx", "      - Me"}));
}

TEST(QuotationScreen, FramedInTheMiddleUntilAKey) {
  HeadlessRig rig;
  rig.display.MoveMouse(3, 3).MoveMouse(4, 4).Keys("q");
  ShowQuotation(rig.tk, Quotation{{"Knowledge is power."}, "- Francis Bacon"});
  // 19 characters wide, at least 20 with the margins and frame 24: columns 29 to 52, rows 10 to 15.
  const int row = 12;
  EXPECT_EQ(rig.TextAt(31, row, 19), "Knowledge is power.");
  EXPECT_EQ(rig.TextAt(31, row + 1, 19), "    - Francis Bacon");
  EXPECT_EQ(rig.CharAt(29, 10), 201);  // the double frame's corner
  EXPECT_EQ(rig.tk.OpenWindows(), 0);
  EXPECT_TRUE(rig.display.ScriptEmpty());
}

}  // namespace
}  // namespace ql

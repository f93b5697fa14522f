#include "core/details.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/test_writer.hpp"
#include "core/run_context.hpp"
#include "platform/key_codes.hpp"
#include "support/headless_rig.hpp"
#include "support/scratch_dir.hpp"

namespace ql {
namespace {

using testing_support::ScratchDir;
using testing_support::WriteFile;

using namespace key;

TEST(AskDetailFields, LabelsAndFieldsStandThreeRowsApart) {
  testing::HeadlessRig rig;
  TakerDetails details;
  const std::vector<std::string> labels = {"Name", "Class", "Teacher", "Room", "Date", "Extra"};
  for (const char* typed : {"Ann  \r", "4B\r", "\r", "12\r", "today\r"})
    rig.display.Keys(typed);
  AskDetailFields(rig.tk, details, labels, 14, 1);
  EXPECT_TRUE(rig.display.ScriptEmpty());
  // The table holds five fields: a sixth label is not asked.
  EXPECT_EQ(details.DetailCount, 5);
  EXPECT_EQ(details.DetailValues[0], "Ann");  // trailing blanks removed
  EXPECT_EQ(details.DetailValues[1], "4B");
  EXPECT_EQ(details.DetailValues[2], "");
  EXPECT_EQ(details.DetailValues[4], "today");
  EXPECT_EQ(details.DetailLabels[3], "Room");
  // The screen while the last field was edited: labels on rows 4 to 16, fields below them.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(rig.TextAt(10, 4 + 3 * i, labels[i].size()), labels[i]);
    EXPECT_EQ(rig.AttrAt(10, 4 + 3 * i), MakeAttr(14, 1));
    EXPECT_EQ(rig.AttrAt(10, 5 + 3 * i), MakeAttr(0, 7));
    EXPECT_EQ(rig.AttrAt(69, 5 + 3 * i), MakeAttr(0, 7));
  }
  EXPECT_EQ(rig.TextAt(10, 19, 5), "     ");
  EXPECT_EQ(rig.display.LastCursor().row, 17);
  EXPECT_FALSE(rig.display.LastCursor().hidden);
  EXPECT_TRUE(rig.tk.GetCursor().hidden);  // off again at the end
}

TEST(EditDetailField, OnlyEnterOrEscLeaveTheField) {
  testing::HeadlessRig rig;
  std::string value = "left over";
  // Other ending keys start the editor again on the value, from the field's first column.
  rig.display.Keys("Xo").Key(kUp).Key(kPgDn).Key(kF10).Keys("B\r");
  EditDetailField(rig.tk, value, 5);
  EXPECT_EQ(value, "Bo");
  // Esc leaves the field empty, whatever was typed.
  rig.display.Keys("Carla").Key(kEsc);
  EditDetailField(rig.tk, value, 5);
  EXPECT_EQ(value, "");
  // A field is 60 columns; the 61st character is typed over the last.
  rig.display.Keys(std::string(61, 'x') + "\r");
  EditDetailField(rig.tk, value, 5);
  EXPECT_EQ(value, std::string(60, 'x'));
}

// AskDetails on a loaded test: which labels are asked, and when none are.
class AskDetailsTest : public ::testing::Test {
 protected:
  void Load(const TestImage& image) {
    WriteFile("DETAILS.QLT", WriteTestFile(image));
    LoadTest(ctx_, "DETAILS");
  }
  ~AskDetailsTest() override { CloseTest(ctx_.test); }

  ScratchDir dir_{"details"};
  testing::HeadlessRig rig_;
  RunContext ctx_{rig_.tk};
};

TEST_F(AskDetailsTest, TheNameFieldByDefault) {
  TestImage image;
  image.SetOption(TestOption::SaveResults, true);
  Load(image);
  rig_.display.Keys("Mary Ann Williamson\r");
  AskDetails(ctx_);
  EXPECT_EQ(rig_.TextAt(10, 4, 27), "Please enter your full name");
  EXPECT_EQ(ctx_.details.DetailCount, 1);
  EXPECT_EQ(ctx_.details.TakerName(), "Mary Ann Williamson");
}

TEST_F(AskDetailsTest, TheTestsOwnLabels) {
  TestImage image;
  image.SetOption(TestOption::SaveResults, true);
  image.SetOption(TestOption::CustomDetails, true);
  image.resultsFileName = "CLASS.DAT";  // the labels are asked all the same
  image.detailLabels = {"Surname", "Form"};
  Load(image);
  rig_.display.Keys("Smith\r").Keys("3\r");
  AskDetails(ctx_);
  EXPECT_EQ(ctx_.details.DetailCount, 2);
  EXPECT_EQ(ctx_.details.DetailLabels[1], "Form");
  EXPECT_EQ(ctx_.details.DetailValues[1], "3");
}

TEST_F(AskDetailsTest, NothingIsAskedWhenTheResultsGoToTheTestsOwnFile) {
  TestImage image;
  image.SetOption(TestOption::SaveResults, true);
  image.resultsFileName = "CLASS.DAT";
  Load(image);
  const ScreenBuffer before = rig_.tk.Screen();
  AskDetails(ctx_);  // would throw ScriptExhausted if it asked
  EXPECT_EQ(ctx_.details.DetailCount, 0);
  EXPECT_EQ(rig_.tk.Screen(), before);
}

}  // namespace
}  // namespace ql

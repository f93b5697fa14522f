// On a monochrome screen the highlighted answer label and the selected button are inverse
// video and the others normal text, so the highlight does not rest on brightness alone.
#include <gtest/gtest.h>

#include "platform/key_codes.hpp"
#include "presentation/button_bar.hpp"
#include "presentation/question_screen.hpp"
#include "support/headless_rig.hpp"

namespace ql {
namespace {

using namespace key;
constexpr std::uint8_t kInverse = MakeAttr(0, 7);     // black on light grey
constexpr std::uint8_t kInverseHot = MakeAttr(8, 7);  // its hot letter, bright
constexpr std::uint8_t kNormal = MakeAttr(7, 0);      // light grey on black
constexpr std::uint8_t kNormalHot = MakeAttr(15, 0);

struct Monochrome : ::testing::Test, testing::HeadlessRig {
  Monochrome() : HeadlessRig(/*colour=*/false) { SetDefaultTexts(texts); }
  ScreenTexts texts;
};

TEST_F(Monochrome, TheCurrentAnswerLabelIsInverseAndTheOthersNormal) {
  AnswerChoiceLook look;
  look.labels = BuildAnswerLabels(texts, kLetterLabelBase);
  look.choose = "Choose";
  display.Key(kRight).Key(kEnter);
  EXPECT_EQ(ChooseAnswer(tk, look, 3, {}), 2);
  for (int n = 1; n <= 3; ++n) {
    const AnswerLabel& label = look.labels[n - 1];
    for (int col = label.column; col < label.column + static_cast<int>(label.label.size()); ++col)
      EXPECT_EQ(AttrAt(col, label.row), n == 2 ? kInverse : kNormal) << "label " << n;
  }
}

TEST_F(Monochrome, TheSelectedButtonIsInverseAndTheOthersNormal) {
  ButtonBar bar = BuildButtonBar(texts, 0);
  bar[kHelpButton - 1].visible = false;
  bar[kUtilitiesButton - 1].visible = false;
  bar[kExplanationButton - 1].visible = false;
  const ButtonBarLook look{texts[txtButtonKeys], texts[txtQuitWarning], texts[txtQuitPrompt]};
  display.Key(kEnter);
  EXPECT_FALSE(RunButtonBar(tk, bar, look, ButtonBarActions{}));
  for (const int n : {kQuitButton, kContinueButton}) {
    const ButtonRecord& b = bar[n - 1];
    const bool selected = n == kContinueButton;
    const int hot = b.column + b.hotkeyPosition - 1;
    for (int col = b.column; col < b.column + static_cast<int>(b.caption.size()); ++col) {
      const std::uint8_t want =
          col == hot ? (selected ? kInverseHot : kNormalHot) : (selected ? kInverse : kNormal);
      EXPECT_EQ(AttrAt(col, b.row), want) << "button " << n << " column " << col;
    }
  }
}

}  // namespace
}  // namespace ql

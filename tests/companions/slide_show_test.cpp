// The slide show: the screens of its file, their colours, the keys that page through them.
#include "companions/slide_show.hpp"

#include <gtest/gtest.h>

#include "platform/key_codes.hpp"
#include "support/headless_rig.hpp"

namespace ql {
namespace {

using testing::HeadlessRig;
using Lines = std::vector<std::string>;

TEST(Slides, SeparatedByAFormFeedOrALineOfThreeDashes) {
  // A form feed inside a line cuts it in two, so "more\fthree" ends the second slide and begins
  // the third. The lone "\f" then closes "three", and the final "---" adds no empty fifth slide.
  const std::vector<Slide> slides =
      ReadSlides({"one", "---", "two", "more\fthree", "\f", "four", "--- not a separator", "---"});
  ASSERT_EQ(slides.size(), 4u);
  EXPECT_EQ(slides[0].lines, (Lines{"one"}));
  EXPECT_EQ(slides[1].lines, (Lines{"two", "more"}));
  EXPECT_EQ(slides[2].lines, (Lines{"three"}));
  EXPECT_EQ(slides[3].lines, (Lines{"four", "--- not a separator"}));
  EXPECT_EQ(ReadSlides({}).size(), 1u);  // an empty file is one empty screen
  // More rows than a screen holds: the first slide keeps only kSlideRows of the 30.
  Lines tall(30, "row");
  EXPECT_EQ(ReadSlides(tall)[0].lines.size(), kSlideRows);
}

TEST(Slides, ColoursLineSetsTheScreensColours) {
  // The keyword and the colour names match in either case, and "Light Grey black" must split after
  // its second word to give 7 on 0. Colours last for one slide only: "plain" is back at 15 on 1.
  const std::vector<Slide> slides =
      ReadSlides({"#COLOURS yellow blue", "a", "---", "#colours Light Grey black", "---",
                  "#COLOURS white light red", "---", "plain"});
  ASSERT_EQ(slides.size(), 4u);
  EXPECT_EQ(slides[0], (Slide{{"a"}, 14, 1}));
  EXPECT_EQ(slides[1], (Slide{{}, 7, 0}));
  // A background must be one of the first eight: the line is shown, so the author sees it.
  EXPECT_EQ(slides[2], (Slide{{"#COLOURS white light red"}, 15, 1}));
  EXPECT_EQ(slides[3], (Slide{{"plain"}, 15, 1}));
}

// Case doesn't matter, and a two-word name may be joined, spaced or dashed. Numbers are taken up
// to 15.
TEST(Slides, PaletteNames) {
  EXPECT_EQ(ColourByName("black"), 0);
  EXPECT_EQ(ColourByName("Brown"), 6);
  EXPECT_EQ(ColourByName("light grey"), 7);
  EXPECT_EQ(ColourByName("LIGHTGRAY"), 7);
  EXPECT_EQ(ColourByName("dark-grey"), 8);
  EXPECT_EQ(ColourByName("light magenta"), 13);
  EXPECT_EQ(ColourByName("white"), 15);
  EXPECT_EQ(ColourByName("12"), 12);
  EXPECT_EQ(ColourByName("16"), std::nullopt);
  EXPECT_EQ(ColourByName("purple"), std::nullopt);
}

std::vector<Slide> ThreeSlides() {
  return ReadSlides({"First", "---", "#COLOURS black cyan", "Second", "---", "Third"});
}

// Six characters fit "Second" exactly, so the shorter "First" and "Third" are compared with a
// trailing blank.
std::string Shown(const HeadlessRig& rig) {
  return rig.display.RowText(1).substr(0, 6);
}

TEST(SlideShowScreen, ShowsTheScreenInItsColoursWithItsNumber) {
  HeadlessRig rig;
  rig.display.Key(key::kPgDn).Key(key::kEsc);
  RunSlideShow(rig.tk, ThreeSlides());
  EXPECT_EQ(Shown(rig), "Second");
  EXPECT_EQ(rig.AttrAt(1, 1), MakeAttr(0, 3));
  // The far corner holds no text, so this shows that the slide's colours fill the screen down to
  // row 24.
  EXPECT_EQ(rig.AttrAt(80, 24), MakeAttr(0, 3));
  EXPECT_EQ(rig.TextAt(1, 25, 7), " 2 / 3 ");
}

TEST(SlideShowScreen, KeysPageForwardAndBack) {
  using namespace key;
  // For example, End, Left, Backspace goes from slide 3 to 2 to 1.
  const struct {
    std::vector<std::uint8_t> keys;
    std::string_view shown;
  } cases[] = {
      {{kSpace}, "Second"},
      {{kRight, kEnter}, "Third "},
      {{kPgDn, kPgDn, kPgDn, kPgDn}, "Third "},  // the last stays
      {{kEnd, kPgUp}, "Second"},
      {{kEnd, kLeft, kBackspace}, "First "},
      {{kBackspace}, "First "},
      {{kEnd, kHome}, "First "},
  };
  for (const auto& c : cases) {
    HeadlessRig rig;
    for (const std::uint8_t k : c.keys)
      rig.display.Key(k);
    // Esc ends the show, so that RunSlideShow returns and the last slide can be read.
    rig.display.Key(kEsc);
    RunSlideShow(rig.tk, ThreeSlides());
    EXPECT_EQ(Shown(rig), c.shown);
  }
}

TEST(SlideShowScreen, LeftButtonNextRightButtonLeaves) {
  HeadlessRig rig;
  // No Esc is scripted: the right click alone must end the show, leaving the slide that the left
  // click reached.
  rig.display.Click(40, 12).Click(40, 12, MouseButton::Right);
  RunSlideShow(rig.tk, ThreeSlides());
  EXPECT_EQ(Shown(rig), "Second");
}

}  // namespace
}  // namespace ql

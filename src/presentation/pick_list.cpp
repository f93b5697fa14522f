/*
 * Runs a framed pick list on the text screen and reports the item highlighted at the end and the
 * code that ended it. PickFromList builds one PickList per call, and Run draws the frame and then
 * loops on key codes. The movement methods set the highlighted item and the first shown item
 * before they draw. Whenever Run waits for a key, the highlighted item is among the shown rows and
 * the rows are filled. PickGeometryOf stands apart so that a caller can work out the same place
 * first, as the help and utilities lists do for the window around theirs.
 */
#include "presentation/pick_list.hpp"

#include <algorithm>
#include <string_view>

#include "platform/colours.hpp"
#include "platform/key_codes.hpp"
#include "platform/strings.hpp"
#include "presentation/step_keys.hpp"

namespace ql {
namespace {

using namespace colour;
constexpr int kDefaultTop = 7;
constexpr int kDefaultRows = 10;

// The low four bits of an attribute are the foreground and bits 4 to 6 the background; bit 7 is
// dropped. So 0x1E gives 14 and 1.
int ForeOf(std::uint8_t attr) {
  return attr & 0x0F;
}
int BackOf(std::uint8_t attr) {
  return (attr >> 4) & 0x07;
}

// The part of an item the list uses.
std::string_view ItemText(const std::string& item) {
  return std::string_view(item).substr(0, kMaxPickItemLength);
}

// One call of the list: its items, where it stands, and PickTop and PickCurrent.
class PickList {
 public:
  // The count is capped as in PickGeometryOf; with a different cap, the rows and the scrolling
  // worked out there would not fit the items walked here.
  PickList(Toolkit& tk, const PickSettings& settings, std::span<const std::string> items)
      : tk_(tk),
        settings_(settings),
        items_(items),
        count_(static_cast<int>(std::min<std::size_t>(items.size(), kMaxPickItems))),
        geometry_(PickGeometryOf(settings, items)) {}

  PickResult Run();

 private:
  // Items are numbered from 1, as PickChoice is, so 1 is taken off for the span.
  std::string_view Item(int i) const { return ItemText(items_[static_cast<std::size_t>(i - 1)]); }
  bool Shown(int i) const { return i >= top_ && i <= LastShown(); }
  // Never past the last item: top_ never passes LastTop().
  int LastShown() const { return top_ + geometry_.rows - 1; }
  int RowOf(int i) const { return geometry_.y1 + 1 + (i - top_); }
  // The highest first item that still fills the rows: 20 items in 10 rows give 11, which shows 11
  // to 20. It is 1 when all items show.
  int LastTop() const { return count_ - geometry_.rows + 1; }

  void DrawNormal(int i);
  void DrawHighlighted(int i);
  void DrawScrollMarks();
  void Redraw();
  // The highlight moves to a shown item.
  void MoveTo(int i);
  void Step(std::uint8_t key, int step);
  void PageUp();
  void PageDown();
  void LetterJump(char letter);
  // The shown item under the pointer, 0 for none.
  int ItemUnderPointer() const;

  Toolkit& tk_;
  // Settings and items are not copied, so both must outlive the list; within PickFromList they do.
  const PickSettings& settings_;
  std::span<const std::string> items_;
  int count_;
  PickGeometry geometry_;
  int top_ = 1;      // PickTop
  int current_ = 1;  // PickCurrent
};

void PickList::DrawNormal(int i) {
  const std::uint8_t normal = settings_.colours.normal;
  const std::string_view text = Item(i);
  // Three cells before the text and one after it make width + 4, the whole inside of the frame, so
  // a normal row also wipes the markers of a highlighted one.
  const std::string row = "   " + PadOrCut(text, static_cast<std::size_t>(geometry_.width)) + " ";
  tk_.PutText(geometry_.x1 + 1, RowOf(i), ForeOf(normal), BackOf(normal), row);
  // The position counts from 1, with 0 for no capital. The text begins at x1 + 4, so character p
  // stands at x1 + 3 + p.
  const std::size_t p = FirstCapital(text);
  // A capital cut off by a narrowed frame has no cell of its own in the row.
  if (p != 0 && p <= static_cast<std::size_t>(geometry_.width))
    tk_.PutText(geometry_.x1 + 3 + static_cast<int>(p), RowOf(i), ForeOf(settings_.colours.hot),
                BackOf(settings_.colours.hot), text.substr(p - 1, 1));
}

// The row has the same length as in DrawNormal, with the markers in its outer cells. The focus
// gets the item text alone, without markers or padding.
void PickList::DrawHighlighted(int i) {
  const std::uint8_t attr = settings_.colours.highlight;
  std::string row(1, static_cast<char>(settings_.leftMarker));
  row += "  ";
  row += PadOrCut(Item(i), static_cast<std::size_t>(geometry_.width));
  row += static_cast<char>(settings_.rightMarker);
  tk_.PutText(geometry_.x1 + 1, RowOf(i), ForeOf(attr), BackOf(attr), row);
  tk_.SetFocus(geometry_.x1 + 1, RowOf(i), StripTrailing(Item(i)));
}

// The marks replace cells of the right border, so when there is nothing more in a direction the
// border line has to be drawn back over an old mark.
void PickList::DrawScrollMarks() {
  if (!geometry_.scrolling)
    return;
  const int fore = ForeOf(settings_.colours.frame), back = BackOf(settings_.colours.frame);
  const int upRow = geometry_.y1 + 1, downRow = geometry_.y2 - 1;
  if (top_ > 1)
    tk_.PutText(geometry_.x2, upRow, fore, back, "\x18");
  else
    tk_.DrawVLine(geometry_.x2, upRow, upRow, fore, back, settings_.frameStyle);
  if (LastShown() < count_)
    tk_.PutText(geometry_.x2, downRow, fore, back, "\x19");
  else
    tk_.DrawVLine(geometry_.x2, downRow, downRow, fore, back, settings_.frameStyle);
}

// Both top_ and current_ must be settled first: the highlight goes wherever RowOf puts current_,
// even outside the frame.
void PickList::Redraw() {
  for (int i = top_; i <= LastShown(); ++i)
    DrawNormal(i);
  DrawHighlighted(current_);
  DrawScrollMarks();
}

void PickList::MoveTo(int i) {
  DrawNormal(current_);
  current_ = i;
  DrawHighlighted(current_);
}

void PickList::Step(std::uint8_t key, int step) {
  DrawNormal(current_);
  // Only the arrow keys come round from one end to the other, and only when all items show.
  const bool wraps = !geometry_.scrolling && (key == key::kDown || key == key::kUp);
  // With 5 items all shown, Down on item 5 goes to item 1, while the mouse code for down stays on
  // 5.
  current_ = wraps ? WrapStep(current_, step, count_) : std::clamp(current_ + step, 1, count_);
  // A step moves by one item, so moving the first row by one brings the highlight back into view.
  if (current_ > LastShown()) {
    ++top_;
    Redraw();
  } else if (current_ < top_) {
    --top_;
    Redraw();
  } else {
    DrawHighlighted(current_);
  }
}

void PickList::PageUp() {
  const int r = geometry_.rows;
  if (!geometry_.scrolling) {
    if (current_ > 1)
      MoveTo(1);
    return;
  }
  // With 10 rows, first item 5 and highlight 12, the highlight goes to 2 and the first item to 1.
  // Further down both move by 10, so the highlight keeps its row.
  if (current_ > r) {
    current_ -= r;
    top_ = top_ <= r ? 1 : top_ - r;
  } else {
    current_ = top_ = 1;
  }
  Redraw();
}

void PickList::PageDown() {
  const int r = geometry_.rows;
  if (!geometry_.scrolling) {
    if (current_ < count_)
      MoveTo(count_);
    return;
  }
  // With 25 items in 10 rows, first item 3 and highlight 5 become 13 and 15. From first item 8 and
  // highlight 10 a full page would run past the end, so the first item becomes 16 and the
  // highlight 20.
  if (current_ + r <= count_) {
    current_ += r;
    top_ = top_ + 2 * r - 1 <= count_ ? top_ + r : LastTop();
  } else {
    current_ = count_;
    top_ = LastTop();
  }
  Redraw();
}

void PickList::LetterJump(char letter) {
  // Starts after the highlighted item and comes round through item 1 until it is back, so
  // repeating a letter cycles through its matches. The modulo needs at least one item, which Run
  // has checked.
  for (int i = current_ % count_ + 1; i != current_; i = i % count_ + 1) {
    const std::string_view text = Item(i);
    const std::size_t p = FirstCapital(text);
    if (p == 0 || text[p - 1] != letter)
      continue;
    if (Shown(i)) {
      MoveTo(i);
    } else {
      current_ = i;
      // A match out of view becomes the first row unless that leaves rows empty: of 20 items in 10
      // rows, item 8 goes to the top, but item 15 shows with 11 first.
      top_ = i + geometry_.rows - 1 > count_ ? LastTop() : i;
      Redraw();
    }
    return;
  }
}

int PickList::ItemUnderPointer() const {
  // The border cells do not count as part of an item.
  const auto cell = tk_.PointerCell();
  if (!cell || cell->first <= geometry_.x1 || cell->first >= geometry_.x2)
    return 0;
  const int i = top_ + (cell->second - (geometry_.y1 + 1));
  return cell->second > geometry_.y1 && cell->second < geometry_.y2 && Shown(i) ? i : 0;
}

PickResult PickList::Run() {
  if (count_ == 0)
    return {key::kEsc, 0};
  const PickColours& c = settings_.colours;
  tk_.DrawFrame(geometry_.x1, geometry_.y1, geometry_.x2, geometry_.y2, ForeOf(c.frame),
                BackOf(c.frame), settings_.frameStyle);
  tk_.ClearArea(geometry_.x1 + 1, geometry_.y1 + 1, geometry_.x2 - 1, geometry_.y2 - 1,
                ForeOf(c.normal), BackOf(c.normal));
  Redraw();
  for (;;) {
    const std::uint8_t k = tk_.ReadKeyCode();
    switch (k) {
      case key::kLeftButton:
        // The pointer is not brought back to the middle of the screen on a terminal: a click
        // picks the item it falls on, as a click on a button or an answer label does.
        if (const int under = tk_.LastCodeFromMouse() ? ItemUnderPointer() : 0;
            under != 0 && under != current_)
          MoveTo(under);
        // A click outside the items, or this code from elsewhere than the mouse, picks the item
        // already highlighted.
        return {k, current_};
      // PickChoice holds the highlighted item even after a cancel, so a caller must ask
      // Cancelled() before using it.
      case key::kEnter:
      case key::kEsc:
      case key::kRightButton:
        return {k, current_};
      case key::kDown:
      case key::kMouseDown:
        Step(k, 1);
        break;
      case key::kUp:
      case key::kMouseUp:
        Step(k, -1);
        break;
      case key::kHome:
        // On item 1 the first row is item 1 as well, so there is nothing to redraw; End relies on
        // the same at the other end.
        if (current_ != 1) {
          current_ = top_ = 1;
          Redraw();
        }
        break;
      case key::kEnd:
        if (current_ != count_) {
          current_ = count_;
          top_ = LastTop();
          Redraw();
        }
        break;
      case key::kPgUp:
        PageUp();
        break;
      case key::kPgDn:
        PageDown();
        break;
      default:
        if (const char letter = UpCase(static_cast<char>(k)); letter >= 'A' && letter <= 'Z')
          LetterJump(letter);
        break;
    }
  }
}

}  // namespace

PickSettings PickStartUp(bool colourFlag) {
  PickSettings s;
  // In monochrome the highlight has the same attribute as the hot letter, so it is the markers and
  // the brightness of the whole row that show it.
  if (colourFlag)
    s.colours = {MakeAttr(kYellow, kBlue), MakeAttr(kLightGrey, kBlue), MakeAttr(kWhite, kBlue),
                 MakeAttr(kWhite, kRed)};
  else
    s.colours = {MakeAttr(kWhite, kBlack), MakeAttr(kLightGrey, kBlack), MakeAttr(kWhite, kBlack),
                 MakeAttr(kWhite, kBlack)};
  return s;
}

PickGeometry PickGeometryOf(const PickSettings& settings, std::span<const std::string> items) {
  const int count = static_cast<int>(std::min<std::size_t>(items.size(), kMaxPickItems));
  std::size_t longest = 0;
  for (int i = 0; i < count; ++i)
    longest = std::max(longest, ItemText(items[static_cast<std::size_t>(i)]).size());
  PickGeometry g;
  // One cell more than the longest text. With the cap of 73 the width is at most 74 and the frame
  // 80, the full screen.
  g.width = static_cast<int>(std::min<std::size_t>(longest, kMaxPickShownLength)) + 1;
  const int frameWidth = g.width + 6;
  // A longest item of 20 gives width 21 and a frame of 27, centred from column 26 to 52.
  g.x1 = settings.left == 0 ? std::max((kColumns - frameWidth) / 2, 1)
                            : std::clamp(settings.left, 1, kColumns - frameWidth + 1);
  g.x2 = g.x1 + g.width + 5;
  // Two rows at least for the frame and one for an item.
  g.y1 = settings.top == 0 ? kDefaultTop : std::clamp(settings.top, 1, kRows - 2);
  g.rows = std::min(settings.rows == 0 ? kDefaultRows : std::max(settings.rows, 1), count);
  g.y2 = g.y1 + g.rows + 1;
  // Top row 20 with 10 rows would end on row 31; the frame then ends on row 25 and shows 4 rows.
  // This must come before the scrolling test, since fewer rows may make the list scroll.
  if (g.y2 > kRows) {
    g.y2 = kRows;
    g.rows = g.y2 - g.y1 - 1;
  }
  g.scrolling = g.rows < count;
  return g;
}

bool PickResult::Cancelled() const {
  return PickLastKey == key::kEsc || PickLastKey == key::kRightButton;
}

PickResult PickFromList(Toolkit& tk, const PickSettings& settings,
                        std::span<const std::string> items) {
  return PickList(tk, settings, items).Run();
}

}  // namespace ql

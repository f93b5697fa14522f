/*
 * Feeds byte strings, as a terminal sends them, to the decoder and checks the key, break and mouse
 * events that come out. The bulk is a table: a row holds bytes and the events wanted, DecodeAll
 * turns the bytes into a list, and the two lists are compared. The DecodeInput tests after it take
 * one event at a time and pin the status and length a caller needs to go on; its second argument
 * says whether the wait for more bytes is over. The mapping from scan codes to key codes is
 * checked on its own at the end.
 */
#include "terminal/key_decoder.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace ql {
namespace {

using Kind = InputEvent::Kind;

// A code alone does not tell a character from a special key: in the table 201 is both a box corner
// sent as UTF-8 and PgUp, and 178 both a shade character and Alt+M.
InputEvent K(std::uint8_t code) {
  return {.kind = Kind::Key, .key = code};
}
// Cells count from 1, as in the mouse reports. The default button matters only for presses and
// releases, since Same ignores it for moves and the wheel.
InputEvent Mouse(Kind kind, int col, int row, MouseButton button = MouseButton::Left) {
  return {.kind = kind, .col = col, .row = row, .button = button};
}

// Compares just the fields that mean something for the kind, so the decoder is free to leave any
// value in the others.
bool Same(const InputEvent& a, const InputEvent& b) {
  if (a.kind != b.kind)
    return false;
  switch (a.kind) {
    case Kind::Key:
      return a.key == b.key;
    case Kind::Break:
      return true;
    case Kind::MousePress:
    case Kind::MouseRelease:
      return a.button == b.button && a.col == b.col && a.row == b.row;
    // Moves and wheel steps land here. A kind added later would too, and a difference in its key
    // or button would go unnoticed.
    default:
      return a.col == b.col && a.row == b.row;
  }
}

// Prints the fields Same skips as well, so two events can look different in a failure message and
// still count as equal.
std::string Show(const std::vector<InputEvent>& events) {
  std::string s;
  for (const auto& e : events) {
    s += "{kind " + std::to_string(static_cast<int>(e.kind)) + " key " + std::to_string(e.key) +
         " at " + std::to_string(e.col) + "," + std::to_string(e.row) + " button " +
         std::to_string(static_cast<int>(e.button)) + "} ";
  }
  return s;
}

struct Case {
  const char* name;
  // A std::string, so that a row can hold a zero byte if it is built with an explicit length.
  // Literals are split where a hex escape is followed by a character that is itself a hex digit:
  // "\xAC" "a" written as one would be read as a single, longer escape.
  std::string bytes;
  std::vector<InputEvent> events;
};

class DecodeAllTest : public ::testing::TestWithParam<Case> {};

TEST_P(DecodeAllTest, Decodes) {
  const Case& c = GetParam();
  const auto events = DecodeAll(c.bytes);
  // The sizes are compared first, which keeps the index below inside both lists; the loop then
  // stops at the first mismatch.
  bool same = events.size() == c.events.size();
  for (std::size_t i = 0; same && i < events.size(); ++i)
    same = Same(events[i], c.events[i]);
  EXPECT_TRUE(same) << c.name << ": got " << Show(events) << "want " << Show(c.events);
}

const Case kCases[] = {
    // Characters.
    {"printable", "aZ 9~", {K('a'), K('Z'), K(' '), K('9'), K('~')}},
    {"utf8 e acute", "\xC3\xA9", {K(130)}},
    {"utf8 shade and box", "\xE2\x96\x93\xE2\x95\x94", {K(178), K(201)}},
    {"utf8 not in code page",
     "\xE2\x82\xAC"
     "a",
     {K('a')}},
    {"utf8 four bytes dropped",
     "\xF0\x9F\x98\x80"
     "b",
     {K('b')}},
    {"enter", "\r", {K(13)}},
    {"tab", "\t", {K(9)}},
    {"backspace del", "\x7F", {K(8)}},
    {"backspace bs", "\x08", {K(8)}},
    {"ctrl letters", "\x01\x1A", {K(1), K(26)}},
    {"ctrl c is break", "\x03", {InputEvent{.kind = Kind::Break}}},
    {"ctrl space dropped", std::string("\0x", 2), {K('x')}},
    {"lone esc", "\x1B", {K(27)}},
    {"two escs", "\x1B\x1B", {K(27), K(27)}},
    // F-keys in every common form.
    {"xterm f1-f4", "\x1BOP\x1BOQ\x1BOR\x1BOS", {K(187), K(188), K(189), K(190)}},
    {"vt f1-f5",
     "\x1B[11~\x1B[12~\x1B[13~\x1B[14~\x1B[15~",
     {K(187), K(188), K(189), K(190), K(191)}},
    {"linux f1-f5",
     "\x1B[[A\x1B[[B\x1B[[C\x1B[[D\x1B[[E",
     {K(187), K(188), K(189), K(190), K(191)}},
    {"f6-f10",
     "\x1B[17~\x1B[18~\x1B[19~\x1B[20~\x1B[21~",
     {K(192), K(193), K(194), K(195), K(196)}},
    {"f11 f12", "\x1B[23~\x1B[24~", {K(139), K(140)}},
    {"shift f1 xterm", "\x1B[1;2P", {K(212)}},
    {"shift f1 old xterm", "\x1BO2P", {K(212)}},
    {"shift f5 xterm", "\x1B[15;2~", {K(216)}},
    {"shift f3 linux", "\x1B[25~", {K(214)}},
    {"ctrl f1", "\x1B[1;5P", {K(222)}},
    {"alt f10", "\x1B[21;3~", {K(241)}},
    {"shift f12", "\x1B[24;2~", {K(142)}},
    {"rxvt shift f5", "\x1B[15$", {K(216)}},
    // Cursor keys, normal and application mode.
    {"arrows csi", "\x1B[A\x1B[B\x1B[C\x1B[D", {K(200), K(208), K(205), K(203)}},
    {"arrows ss3", "\x1BOA\x1BOB\x1BOC\x1BOD", {K(200), K(208), K(205), K(203)}},
    {"home end csi", "\x1B[H\x1B[F", {K(199), K(207)}},
    {"home end ss3", "\x1BOH\x1BOF", {K(199), K(207)}},
    {"home end vt", "\x1B[1~\x1B[4~\x1B[7~\x1B[8~", {K(199), K(207), K(199), K(207)}},
    {"ins del pgup pgdn", "\x1B[2~\x1B[3~\x1B[5~\x1B[6~", {K(210), K(211), K(201), K(209)}},
    {"ctrl home end", "\x1B[1;5H\x1B[1;5F", {K(247), K(245)}},
    {"ctrl home end vt", "\x1B[1;5~\x1B[4;5~", {K(247), K(245)}},
    {"rxvt ctrl home", "\x1B[7^", {K(247)}},
    {"ctrl left right", "\x1B[1;5D\x1B[1;5C", {K(243), K(244)}},
    {"rxvt ctrl arrows", "\x1BOd\x1BOc", {K(243), K(244)}},
    {"ctrl pgup pgdn", "\x1B[5;5~\x1B[6;5~", {K(138), K(246)}},
    {"shift arrow is arrow", "\x1B[1;2A", {K(200)}},
    {"ctrl up dropped",
     "\x1B[1;5A"
     "x",
     {K('x')}},
    {"shift tab", "\x1B[Z", {K(143)}},
    {"keypad enter and digits", "\x1BOM\x1BOp\x1BOy\x1BOk", {K(13), K('0'), K('9'), K('+')}},
    // Alt.
    {"alt letters",
     "\x1Bq\x1Bw\x1B"
     "e\x1Bn\x1Bm",
     {K(144), K(145), K(146), K(177), K(178)}},
    {"alt shifted letter", "\x1BQ", {K(144)}},
    {"alt a s d z",
     "\x1B"
     "a\x1Bs\x1B"
     "d\x1Bz",
     {K(158), K(159), K(160), K(172)}},
    {"alt digits",
     "\x1B"
     "1\x1B"
     "9\x1B"
     "0",
     {K(248), K(134), K(135)}},
    {"alt o alone", "\x1BO", {K(152)}},
    {"meta bit letter", "\xE1", {K(158)}},
    {"meta bit then ascii", "\xEEx", {K(177), K('x')}},
    {"alt punctuation dropped", "\x1B;x", {K('x')}},
    {"alt enter dropped", "\x1B\rx", {K('x')}},
    // Mouse.
    {"sgr press release",
     "\x1B[<0;10;5M\x1B[<0;10;5m",
     {Mouse(Kind::MousePress, 10, 5), Mouse(Kind::MouseRelease, 10, 5)}},
    {"sgr right", "\x1B[<2;1;1M", {Mouse(Kind::MousePress, 1, 1, MouseButton::Right)}},
    {"sgr move",
     "\x1B[<35;80;25M\x1B[<32;3;4M",
     {Mouse(Kind::MouseMove, 80, 25), Mouse(Kind::MouseMove, 3, 4)}},
    {"sgr wheel",
     "\x1B[<64;5;6M\x1B[<65;5;6M",
     {Mouse(Kind::WheelUp, 5, 6), Mouse(Kind::WheelDown, 5, 6)}},
    {"sgr far cell", "\x1B[<0;300;100M", {Mouse(Kind::MousePress, 300, 100)}},
    {"x10 press release",
     "\x1B[M *%\x1B[M#*%",
     {Mouse(Kind::MousePress, 10, 5), Mouse(Kind::MouseRelease, 10, 5)}},
    {"x10 move and wheel",
     "\x1B[MC!!\x1B[Ma!!",
     {Mouse(Kind::MouseMove, 1, 1), Mouse(Kind::WheelDown, 1, 1)}},
    // Bad input is dropped and decoding goes on.
    {"unknown csi", "\x1B[99~\x1B[?1;2c\x1B[200~x", {K('x')}},
    {"focus report", "\x1B[I\x1B[Ox", {K('x')}},
    {"mode report", "\x1B[?1;2$yx", {K('x')}},
    {"osc answers", "\x1B]11;rgb:0000/0000/0000\x1B\\\x1B]0;\xC3\xA9\x07x", {K('x')}},
    {"dcs apc pm sos", "\x1BP1$r0m\x1B\\\x1B_a\x1B\\\x1B^b\x07\x1BXc\x07x", {K('x')}},
    {"alt shift p repeated", "\x1BP\x1BP", {K(153), K(153)}},
    {"alt bracket then a key", "\x1B]\rx", {K(13), K('x')}},
    {"unended osc", "\x1B]0;ti", {K('0'), K(';'), K('t'), K('i')}},
    {"broken sequence", "\x1B[12\x03", {InputEvent{.kind = Kind::Break}}},
    {"unfinished at end", "a\x1B[1;5", {K('a')}},
    {"endless parameters", "\x1B[" + std::string(200, '1') + "~z", {K('z')}},
    {"stray continuation", "\x80\xBFq", {K('q')}},
    {"huge parameter", "\x1B[99999999999999999999~q", {K('q')}},
};

// GoogleTest accepts only letters, digits and underscores here and wants distinct names, so two
// rows must still differ after the replacement: "f6-f10" and "f6 f10" would both become "f6_f10".
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  // The cast is needed because std::isalnum is undefined for negative values, which a plain char
  // can hold.
  for (const char* p = info.param.name; *p; ++p)
    name.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
  return name;
}

// A row runs as a test of its own, so one can be picked with a filter such as
// Table/DecodeAllTest.Decodes/lone_esc.
INSTANTIATE_TEST_SUITE_P(Table, DecodeAllTest, ::testing::ValuesIn(kCases), CaseName);

TEST(DecodeInput, WaitsForTheRestOfASequenceUntilTheDelayHasPassed) {
  using Status = DecodeResult::Status;
  // The X10 mouse entry has its button and column bytes but lacks the row; "\xE2\x96" is two bytes
  // of a three-byte character.
  for (std::string partial : {"\x1B", "\x1B[", "\x1B[1;5", "\x1BO", "\x1B[M !", "\xC3", "\xE2\x96",
                              "\x1B[<0;10", "\x1B]0;x", "\x1BP"}) {
    EXPECT_EQ(DecodeInput(partial, false).status, Status::NeedMore) << partial;
    const auto late = DecodeInput(partial, true);
    EXPECT_NE(late.status, Status::NeedMore) << partial;
    // A caller that drops the reported length and decodes again would never get past these bytes
    // if it were zero.
    EXPECT_GT(late.length, 0u) << partial;
  }
  // Esc is both a key and the start of the longer sequences, so only the passed delay makes it key
  // 27.
  const auto esc = DecodeInput("\x1B", true);
  EXPECT_EQ(esc.status, Status::Event);
  EXPECT_EQ(esc.event.key, 27);
  // With no bytes at all there is nothing to report, so even a passed delay leaves the status at
  // NeedMore.
  EXPECT_EQ(DecodeInput("", true).status, Status::NeedMore);
}

TEST(DecodeInput, ReportsHowManyBytesTheFirstEventTook) {
  // The sequence is Esc, [, 1, ;, 5 and H, six bytes, and "rest" stays for the next call. Being
  // complete, it yields its event without the delay having passed.
  const auto r = DecodeInput("\x1B[1;5Hrest", false);
  EXPECT_EQ(r.status, DecodeResult::Status::Event);
  EXPECT_EQ(r.length, 6u);
  EXPECT_EQ(r.event.key, 247);
}

TEST(DecodeInput, Latin1TerminalsSendAccentsAsSingleBytes) {
  // The same kind of byte means something else by default: the table reads a lone "\xE1" as Alt+A,
  // its top bit standing for Alt.
  const auto events = DecodeAll("\xE9\xC7", {.utf8 = false});
  // ASSERT rather than EXPECT, as the lines below index the list.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].key, 130);
  EXPECT_EQ(events[1].key, 128);
}

// Codes up to 127 have 128 added, so 59 gives 187. From 128 on that sum would no longer fit a
// byte, and 6 is added instead: 128 gives 134 and 140 gives 146.
TEST(KeyCodeFromScanCode, PassesOnlyTheRangesTheKeyboardReports) {
  EXPECT_EQ(KeyCodeFromScanCode(15), 143);
  EXPECT_EQ(KeyCodeFromScanCode(59), 187);
  EXPECT_EQ(KeyCodeFromScanCode(127), 255);
  EXPECT_EQ(KeyCodeFromScanCode(128), 134);
  EXPECT_EQ(KeyCodeFromScanCode(140), 146);
  // Includes the neighbours of the accepted ends, 14 and 141, and values from the gaps between the
  // ranges; for these the result must test as false.
  for (int skipped : {0, 1, 14, 26, 28, 29, 39, 43, 51, 58, 69, 70, 74, 76, 78, 141, 200}) {
    EXPECT_FALSE(KeyCodeFromScanCode(skipped)) << skipped;
  }
}

}  // namespace
}  // namespace ql

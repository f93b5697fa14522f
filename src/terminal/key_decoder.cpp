#include "terminal/key_decoder.hpp"

#include <array>

#include "platform/cp437.hpp"
#include "platform/key_codes.hpp"

namespace ql {
namespace {

using Status = DecodeResult::Status;
using Kind = InputEvent::Kind;

constexpr std::uint8_t kEscByte = 0x1B;  // the byte that starts a sequence

// xterm's modifier parameter minus 1.
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;

// The extended keys a terminal sends as sequences, with their PC scan codes:
// plain, with Shift, with Ctrl, with Alt.
enum class Special : std::uint8_t {
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Home,
  Up,
  PgUp,
  Left,
  Right,
  End,
  Down,
  PgDn,
  Ins,
  Del,
  BackTab,
};
struct Scans {
  int plain, shift, ctrl, alt;
};
constexpr Scans ScansOf(Special key) {
  const int i = static_cast<int>(key);
  if (i <= static_cast<int>(Special::F10))
    return {59 + i, 84 + i, 94 + i, 104 + i};
  switch (key) {
    case Special::F11:
      return {133, 135, 137, 139};
    case Special::F12:
      return {134, 136, 138, 140};
    case Special::Home:
      return {71, 71, 119, 151};
    case Special::Up:
      return {72, 72, 141, 152};
    case Special::PgUp:
      return {73, 73, 132, 153};
    case Special::Left:
      return {75, 75, 115, 155};
    case Special::Right:
      return {77, 77, 116, 157};
    case Special::End:
      return {79, 79, 117, 159};
    case Special::Down:
      return {80, 80, 145, 154};
    case Special::PgDn:
      return {81, 81, 118, 161};
    case Special::Ins:
      return {82, 82, 146, 162};
    case Special::Del:
      return {83, 83, 147, 163};
    default:
      return {15, 15, 148, 165};  // BackTab: Shift-Tab
  }
}

// PC scan codes of the letters a to z.
constexpr std::array<int, 26> kLetterScans = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                              49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

DecodeResult Event(std::size_t length, InputEvent event) {
  return {Status::Event, length, event};
}
DecodeResult Dropped(std::size_t length) {
  return {Status::Dropped, length, {}};
}
DecodeResult NeedMore() {
  return {Status::NeedMore, 0, {}};
}

DecodeResult KeyEvent(std::size_t length, std::uint8_t code) {
  return Event(length, {.kind = Kind::Key, .key = code});
}

DecodeResult ScanEvent(std::size_t length, int scan) {
  auto code = KeyCodeFromScanCode(scan);
  return code ? KeyEvent(length, *code) : Dropped(length);
}

DecodeResult SpecialEvent(std::size_t length, Special key, int mods) {
  const Scans scans = ScansOf(key);
  const int scan = (mods & kAlt)     ? scans.alt
                   : (mods & kCtrl)  ? scans.ctrl
                   : (mods & kShift) ? scans.shift
                                     : scans.plain;
  return ScanEvent(length, scan);
}

// Alt pressed with a plain ASCII key.
DecodeResult AltKey(std::size_t length, std::uint8_t ch) {
  if (ch >= 'A' && ch <= 'Z')
    ch = static_cast<std::uint8_t>(ch - 'A' + 'a');
  if (ch >= 'a' && ch <= 'z')
    return ScanEvent(length, kLetterScans[ch - 'a']);
  if (ch >= '1' && ch <= '9')
    return ScanEvent(length, 120 + (ch - '1'));
  if (ch == '0')
    return ScanEvent(length, 129);
  if (ch == '-')
    return ScanEvent(length, 130);
  if (ch == '=')
    return ScanEvent(length, 131);
  return Dropped(length);
}

// A single byte below 0x80 that is not the start of a sequence.
DecodeResult PlainByte(std::uint8_t b) {
  switch (b) {
    case 0x03:
      return Event(1, {.kind = Kind::Break});
    case 0x7F:
    case 0x08:
      return KeyEvent(1, key::kBackspace);
    case 0x00:
      return Dropped(1);  // Ctrl-Space: the DOS keyboard reports nothing for it
    default:
      return KeyEvent(1, b);
  }
}

// Length of the UTF-8 sequence a lead byte starts, 0 when it cannot start one.
int Utf8Length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF)
    return 2;
  if (lead >= 0xE0 && lead <= 0xEF)
    return 3;
  if (lead >= 0xF0 && lead <= 0xF4)
    return 4;
  return 0;
}

DecodeResult CharacterEvent(std::size_t length, char32_t cp) {
  auto code = UnicodeToCp437(cp);
  return code ? KeyEvent(length, *code) : Dropped(length);
}

// A byte with the meta bit: Alt with the key of the low seven bits.
DecodeResult MetaByte(std::uint8_t b) {
  const auto low = static_cast<std::uint8_t>(b & 0x7F);
  if (low >= 0x20 && low < 0x7F)
    return AltKey(1, low);
  return Dropped(1);
}

DecodeResult HighByte(std::string_view bytes, bool complete, DecodeOptions options) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  if (!options.utf8) {
    if (auto code = UnicodeToCp437(lead); code && lead >= 0xA0)
      return KeyEvent(1, *code);
    return MetaByte(lead);
  }
  const int need = Utf8Length(lead);
  if (need == 0)
    return MetaByte(lead);
  char32_t cp = lead & (0x7F >> need);
  for (int i = 1; i < need; ++i) {
    if (static_cast<std::size_t>(i) >= bytes.size())
      return complete ? MetaByte(lead) : NeedMore();
    const auto next = static_cast<std::uint8_t>(bytes[i]);
    if ((next & 0xC0) != 0x80)
      return MetaByte(lead);
    cp = (cp << 6) | (next & 0x3F);
  }
  return CharacterEvent(static_cast<std::size_t>(need), cp);
}

// The parts of a control sequence: ESC [ (or ESC O) parameters, intermediates, final byte.
struct Sequence {
  std::size_t length = 0;
  char prefix = 0;  // '<', '?' ... the private marker at the start of the parameters
  std::array<int, 4> params{};
  int paramCount = 0;
  char intermediate = 0;
  char final = 0;

  int Param(int i, int fallback) const {
    return i < paramCount && params[static_cast<std::size_t>(i)] > 0
               ? params[static_cast<std::size_t>(i)]
               : fallback;
  }
  int Mods() const { return paramCount >= 2 ? Param(1, 1) - 1 : 0; }
};

enum class Parse : std::uint8_t { Done, Incomplete, Broken };

// Reads the parameters and final byte of a sequence that starts at `start` of bytes.
Parse ParseSequence(std::string_view bytes, std::size_t start, Sequence& seq) {
  std::size_t i = start;
  for (; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= '0' && c <= '9') {
      if (seq.paramCount == 0)
        seq.paramCount = 1;
      auto& p = seq.params[static_cast<std::size_t>(seq.paramCount - 1)];
      if (p < 100000)
        p = p * 10 + (c - '0');
    } else if (c == ';' || c == ':') {
      if (seq.paramCount == 0)
        seq.paramCount = 1;
      if (seq.paramCount < static_cast<int>(seq.params.size()))
        ++seq.paramCount;
    } else if (c >= '<' && c <= '?') {
      if (i == start)
        seq.prefix = static_cast<char>(c);
    } else if (c == '$' && seq.prefix == 0) {
      // rxvt ends Shift-modified keys with it; in a report (private marker) it is an
      // intermediate, as in the mode report ESC [ ? 1 ; 2 $ y.
      seq.final = '$';
      seq.length = i + 1;
      return Parse::Done;
    } else if (c >= 0x20 && c <= 0x2F) {
      seq.intermediate = static_cast<char>(c);
    } else if (c >= 0x40 && c <= 0x7E) {
      seq.final = static_cast<char>(c);
      seq.length = i + 1;
      return Parse::Done;
    } else {
      seq.length = i;  // a control byte or a new ESC cuts the sequence off
      return Parse::Broken;
    }
  }
  seq.length = i;
  return Parse::Incomplete;
}

DecodeResult TildeKey(const Sequence& seq) {
  const int mods = seq.Mods();
  // rxvt marks modifiers in the final byte instead of a parameter.
  const int finalMods = seq.final == '$'   ? kShift
                        : seq.final == '^' ? kCtrl
                        : seq.final == '@' ? (kCtrl | kShift)
                                           : 0;
  const int m = mods | finalMods;
  switch (seq.Param(0, 0)) {
    case 1:
    case 7:
      return SpecialEvent(seq.length, Special::Home, m);
    case 2:
      return SpecialEvent(seq.length, Special::Ins, m);
    case 3:
      return SpecialEvent(seq.length, Special::Del, m);
    case 4:
    case 8:
      return SpecialEvent(seq.length, Special::End, m);
    case 5:
      return SpecialEvent(seq.length, Special::PgUp, m);
    case 6:
      return SpecialEvent(seq.length, Special::PgDn, m);
    case 11:
      return SpecialEvent(seq.length, Special::F1, m);
    case 12:
      return SpecialEvent(seq.length, Special::F2, m);
    case 13:
      return SpecialEvent(seq.length, Special::F3, m);
    case 14:
      return SpecialEvent(seq.length, Special::F4, m);
    case 15:
      return SpecialEvent(seq.length, Special::F5, m);
    case 17:
      return SpecialEvent(seq.length, Special::F6, m);
    case 18:
      return SpecialEvent(seq.length, Special::F7, m);
    case 19:
      return SpecialEvent(seq.length, Special::F8, m);
    case 20:
      return SpecialEvent(seq.length, Special::F9, m);
    case 21:
      return SpecialEvent(seq.length, Special::F10, m);
    case 23:
      return SpecialEvent(seq.length, Special::F11, m);
    case 24:
      return SpecialEvent(seq.length, Special::F12, m);
    // The Linux console and rxvt send Shift-F3 to Shift-F10 as F13 to F20.
    case 25:
      return SpecialEvent(seq.length, Special::F3, m | kShift);
    case 26:
      return SpecialEvent(seq.length, Special::F4, m | kShift);
    case 28:
      return SpecialEvent(seq.length, Special::F5, m | kShift);
    case 29:
      return SpecialEvent(seq.length, Special::F6, m | kShift);
    case 31:
      return SpecialEvent(seq.length, Special::F7, m | kShift);
    case 32:
      return SpecialEvent(seq.length, Special::F8, m | kShift);
    case 33:
      return SpecialEvent(seq.length, Special::F9, m | kShift);
    case 34:
      return SpecialEvent(seq.length, Special::F10, m | kShift);
    default:
      return Dropped(seq.length);
  }
}

// Keys sent as a letter final: CSI A, SS3 P, CSI 1;5H ...
DecodeResult LetterKey(std::size_t length, char final, int mods) {
  switch (final) {
    case 'A':
    case 'a':
      return SpecialEvent(length, Special::Up, mods);
    case 'B':
    case 'b':
      return SpecialEvent(length, Special::Down, mods);
    case 'C':
    case 'c':
      return SpecialEvent(length, Special::Right, mods);
    case 'D':
    case 'd':
      return SpecialEvent(length, Special::Left, mods);
    case 'H':
      return SpecialEvent(length, Special::Home, mods);
    case 'F':
      return SpecialEvent(length, Special::End, mods);
    case 'P':
      return SpecialEvent(length, Special::F1, mods);
    case 'Q':
      return SpecialEvent(length, Special::F2, mods);
    case 'R':
      return SpecialEvent(length, Special::F3, mods);
    case 'S':
      return SpecialEvent(length, Special::F4, mods);
    case 'Z':
      return SpecialEvent(length, Special::BackTab, mods);
    default:
      return Dropped(length);
  }
}

MouseButton ButtonOf(int code) {
  switch (code & 3) {
    case 1:
      return MouseButton::Middle;
    case 2:
      return MouseButton::Right;
    default:
      return MouseButton::Left;
  }
}

// A mouse report: button byte as xterm encodes it, 1-based cell, pressed or released.
DecodeResult MouseEvent(std::size_t length, int code, int col, int row, bool release) {
  if (col < 1 || row < 1)
    return Dropped(length);
  InputEvent event{.col = col, .row = row};
  if (code & 128)
    return Dropped(length);  // buttons 8 to 11
  if (code & 64) {
    if (release || (code & 2))
      return Dropped(length);  // horizontal wheel
    event.kind = (code & 1) ? Kind::WheelDown : Kind::WheelUp;
  } else if (code & 32) {
    event.kind = Kind::MouseMove;
  } else if (release || (code & 3) == 3) {
    event.kind = Kind::MouseRelease;
    event.button = ButtonOf(code);
  } else {
    event.kind = Kind::MousePress;
    event.button = ButtonOf(code);
  }
  return Event(length, event);
}

DecodeResult X10Mouse(std::string_view bytes, bool complete) {
  // ESC [ M and three bytes, each offset by 32.
  if (bytes.size() < 6)
    return complete ? Dropped(bytes.size()) : NeedMore();
  const int code = static_cast<std::uint8_t>(bytes[3]) - 32;
  const int col = static_cast<std::uint8_t>(bytes[4]) - 32;
  const int row = static_cast<std::uint8_t>(bytes[5]) - 32;
  if (code < 0)
    return Dropped(6);
  return MouseEvent(6, code, col, row, false);
}

DecodeResult Csi(std::string_view bytes, bool complete) {
  if (bytes.size() >= 3 && bytes[2] == 'M')
    return X10Mouse(bytes, complete);
  // The Linux console's F1-F5: ESC [ [ A ... ESC [ [ E.
  if (bytes.size() >= 3 && bytes[2] == '[') {
    if (bytes.size() < 4)
      return complete ? Dropped(3) : NeedMore();
    const char c = bytes[3];
    if (c >= 'A' && c <= 'E') {
      return SpecialEvent(4, static_cast<Special>(static_cast<int>(Special::F1) + (c - 'A')), 0);
    }
    return Dropped(4);
  }
  Sequence seq;
  switch (ParseSequence(bytes, 2, seq)) {
    case Parse::Incomplete:
      return complete ? Dropped(seq.length) : NeedMore();
    case Parse::Broken:
      return Dropped(seq.length);
    case Parse::Done:
      break;
  }
  if (seq.prefix == '<' && (seq.final == 'M' || seq.final == 'm') && seq.paramCount == 3) {
    return MouseEvent(seq.length, seq.params[0], seq.params[1], seq.params[2], seq.final == 'm');
  }
  if (seq.prefix != 0 || seq.intermediate != 0)
    return Dropped(seq.length);
  switch (seq.final) {
    case '~':
    case '$':
    case '^':
    case '@':
      return TildeKey(seq);
    default:
      return LetterKey(seq.length, seq.final, seq.Mods());
  }
}

// ESC O: keys in application mode, some F-keys, the keypad.
DecodeResult Ss3(std::string_view bytes, bool complete) {
  Sequence seq;
  switch (ParseSequence(bytes, 2, seq)) {
    case Parse::Incomplete:
      return complete ? AltKey(2, 'O') : NeedMore();
    case Parse::Broken:
      return Dropped(seq.length);
    case Parse::Done:
      break;
  }
  // Old xterms put the modifier as the only parameter: ESC O 2 P is Shift-F1.
  const int mods = seq.paramCount == 1 ? seq.Param(0, 1) - 1 : seq.Mods();
  const char f = seq.final;
  if (f == 'M')
    return KeyEvent(seq.length, key::kEnter);
  if (f == 'X')
    return KeyEvent(seq.length, '=');
  if (f >= 'j' && f <= 'y') {
    static constexpr char kKeypad[] = "*+,-./0123456789";
    return KeyEvent(seq.length, static_cast<std::uint8_t>(kKeypad[f - 'j']));
  }
  // rxvt's Ctrl-arrows.
  if (f >= 'a' && f <= 'd')
    return LetterKey(seq.length, static_cast<char>(f - 'a' + 'A'), kCtrl);
  return LetterKey(seq.length, f, mods);
}

// The strings a terminal sends only as answers: OSC, DCS, SOS, PM and APC, each ended by BEL or
// ESC \. Done gives the whole length; Broken means the bytes are not such a string (ESC P
// alone is also Alt-Shift-P).
bool IsStringIntroducer(std::uint8_t b) {
  return b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_';
}

Parse ParseString(std::string_view bytes, std::size_t& length) {
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(bytes[i]);
    if (c == 0x07) {
      length = i + 1;
      return Parse::Done;
    }
    if (c == kEscByte) {
      if (i + 1 == bytes.size())
        return Parse::Incomplete;
      if (bytes[i + 1] != '\\')
        return Parse::Broken;
      length = i + 2;
      return Parse::Done;
    }
    if (c < 0x20)
      return Parse::Broken;
  }
  return Parse::Incomplete;
}

DecodeResult Escape(std::string_view bytes, bool complete, DecodeOptions options) {
  if (bytes.size() == 1)
    return complete ? KeyEvent(1, key::kEsc) : NeedMore();
  const auto next = static_cast<std::uint8_t>(bytes[1]);
  if (next == '[')
    return Csi(bytes, complete);
  if (next == 'O')
    return Ss3(bytes, complete);
  if (next == kEscByte)
    return KeyEvent(1, key::kEsc);  // two Esc presses in a row
  if (IsStringIntroducer(next)) {
    std::size_t length = 0;
    switch (ParseString(bytes, length)) {
      case Parse::Done:
        return Dropped(length);
      case Parse::Incomplete:
        if (!complete)
          return NeedMore();
        break;
      case Parse::Broken:
        break;
    }
  }
  if (next >= 0x20 && next < 0x7F)
    return AltKey(2, next);
  if (next >= 0x80) {
    // Alt with a character beyond ASCII: the DOS keyboard reports nothing for it.
    DecodeResult inner = HighByte(bytes.substr(1), complete, options);
    if (inner.status == Status::NeedMore)
      return inner;
    return Dropped(1 + inner.length);
  }
  return Dropped(2);  // Alt with a control key
}

}  // namespace

std::optional<std::uint8_t> KeyCodeFromScanCode(int scan) {
  const bool passed = (scan >= 15 && scan <= 25) || (scan >= 30 && scan <= 38) ||
                      (scan >= 44 && scan <= 50) || (scan >= 59 && scan <= 68) ||
                      (scan >= 71 && scan <= 73) || scan == 75 || scan == 77 ||
                      (scan >= 79 && scan <= 127);
  if (passed)
    return static_cast<std::uint8_t>(128 + scan);
  if (scan >= 128 && scan <= 140)
    return static_cast<std::uint8_t>(scan + 6);
  return std::nullopt;
}

DecodeResult DecodeInput(std::string_view bytes, bool complete, DecodeOptions options) {
  if (bytes.empty())
    return NeedMore();
  const auto first = static_cast<std::uint8_t>(bytes[0]);
  if (first == kEscByte)
    return Escape(bytes, complete, options);
  if (first >= 0x80)
    return HighByte(bytes, complete, options);
  return PlainByte(first);
}

std::vector<InputEvent> DecodeAll(std::string_view bytes, DecodeOptions options) {
  std::vector<InputEvent> events;
  while (!bytes.empty()) {
    DecodeResult r = DecodeInput(bytes, true, options);
    if (r.status == Status::Event)
      events.push_back(r.event);
    bytes.remove_prefix(r.length > 0 ? r.length : 1);
  }
  return events;
}

}  // namespace ql

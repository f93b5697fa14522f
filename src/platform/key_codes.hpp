/*
 * Gives names to one-byte key codes so that screens can compare them directly. Codes from 128 up
 * share their numbers with the upper half of code page 437, so the number alone does not tell a
 * key from such a character.
 */
#pragma once

#include <cstdint>

// The KeyCodes the screens compare: ordinary characters as their code, extended keys as
// 128 + PC scan code, and 128 to 133 for the mouse, as ReadKeyCode delivers them.
namespace ql::key {

inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEsc = 27;
inline constexpr std::uint8_t kSpace = 32;
// The key decoder turns a terminal's 0x7F byte into kBackspace, not into this code.
inline constexpr std::uint8_t kCtrlBackspace = 127;

// The mouse: movement beyond the thresholds, then the two buttons.
inline constexpr std::uint8_t kMouseUp = 128;
inline constexpr std::uint8_t kMouseDown = 129;
inline constexpr std::uint8_t kMouseLeft = 130;
inline constexpr std::uint8_t kMouseRight = 131;
inline constexpr std::uint8_t kRightButton = 132;
inline constexpr std::uint8_t kLeftButton = 133;

// Alt with a letter uses the letter's scan code: E is 18, so 128 + 18 = 146.
inline constexpr std::uint8_t kAltE = 146;
inline constexpr std::uint8_t kAltT = 148;
inline constexpr std::uint8_t kAltO = 152;
inline constexpr std::uint8_t kAltS = 159;
inline constexpr std::uint8_t kAltD = 160;
inline constexpr std::uint8_t kAltZ = 172;
inline constexpr std::uint8_t kAltC = 174;
inline constexpr std::uint8_t kAltB = 176;
inline constexpr std::uint8_t kAltN = 177;

// F1 to F10 have the consecutive scan codes 59 to 68.
inline constexpr std::uint8_t kF1 = 187;
inline constexpr std::uint8_t kF2 = 188;
inline constexpr std::uint8_t kF3 = 189;
inline constexpr std::uint8_t kF4 = 190;
inline constexpr std::uint8_t kF5 = 191;
inline constexpr std::uint8_t kF6 = 192;
inline constexpr std::uint8_t kF7 = 193;
inline constexpr std::uint8_t kF8 = 194;
inline constexpr std::uint8_t kF9 = 195;
inline constexpr std::uint8_t kF10 = 196;

// The gaps at 202, 204 and 206 are scan codes 74, 76 and 78, which KeyCodeFromScanCode rejects.
inline constexpr std::uint8_t kHome = 199;
inline constexpr std::uint8_t kUp = 200;
inline constexpr std::uint8_t kPgUp = 201;
inline constexpr std::uint8_t kLeft = 203;
inline constexpr std::uint8_t kRight = 205;
inline constexpr std::uint8_t kEnd = 207;
inline constexpr std::uint8_t kDown = 208;
inline constexpr std::uint8_t kPgDn = 209;
inline constexpr std::uint8_t kIns = 210;
inline constexpr std::uint8_t kDel = 211;
// With Ctrl the scan code itself changes: End goes from 79 to 117, hence 245.
inline constexpr std::uint8_t kCtrlEnd = 245;
inline constexpr std::uint8_t kCtrlHome = 247;

// Relies on the four movement codes being contiguous; the buttons, 132 and 133, fall just outside.
inline constexpr bool IsMouseMove(std::uint8_t code) {
  return code >= kMouseUp && code <= kMouseRight;
}

}  // namespace ql::key

// libFuzzer entry point for the music player: any bytes as the first line of a music file.
// The tune must end, read nothing outside the line, leave the speaker silent, sound only the
// pitches of octaves 1 to 8 with every tone switched off before the next, keep each note's
// silence after its sound, and play a line the same whatever the case of its letters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "commands/music.hpp"
#include "platform/headless.hpp"
#include "platform/toolkit.hpp"

namespace {

constexpr int kLowestHz = 31;     // C of octave 1
constexpr int kHighestHz = 7459;  // B of octave 8
constexpr std::size_t kLine = 255;

// The recorded tones (the record type shares its name with the speaker's Tone call).
using Tones = std::decay_t<decltype(std::declval<const ql::RecordingSpeaker&>().Tones())>;

struct Played {
  Tones tones;
  std::int64_t endMs = 0;
};

Played Play(std::string_view line) {
  ql::VirtualClock clock;
  ql::HeadlessDisplay display(clock);
  ql::RecordingSpeaker speaker(clock);
  ql::Toolkit tk(display, clock, speaker);
  ql::PlayMusic(tk, line);
  return {speaker.Tones(), clock.NowMs()};
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool Same(const Played& a, const Played& b) {
  if (a.endMs != b.endMs || a.tones.size() != b.tones.size())
    return false;
  for (std::size_t i = 0; i < a.tones.size(); ++i) {
    if (a.tones[i].atMs != b.tones[i].atMs || a.tones[i].hz != b.tones[i].hz)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Lines past 255 characters are cut by the reader; a little beyond shows the cut is safe.
  if (size > kLine + 45)
    return 0;
  const std::string line(reinterpret_cast<const char*>(data), size);
  const Played played = Play(line);
  const Tones& tones = played.tones;
  if (tones.size() % 2 != 0 || tones.size() / 2 > kLine)
    std::abort();
  for (std::size_t i = 0; i < tones.size(); ++i) {
    const bool sounding = i % 2 == 0;
    if (sounding != (tones[i].hz != 0))
      std::abort();
    if (sounding && (tones[i].hz < kLowestHz || tones[i].hz > kHighestHz))
      std::abort();
    if (i > 0 && tones[i].atMs < tones[i - 1].atMs)
      std::abort();
  }
  if (!tones.empty() && played.endMs < tones.back().atMs)
    std::abort();
  if (!Same(played, Play(Upper(line))))
    std::abort();
  return 0;
}

#include "terminal/alsa_speaker.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "terminal/system_clock.hpp"

namespace ql {
namespace {

// Whether or not this machine has a sound device, tones never fail and never block, and the
// speaker shuts down cleanly in the middle of a tone.
TEST(AlsaSpeaker, TonesNeverFailWithOrWithoutADevice) {
  SystemClock clock;
  for (const char* setting : {"off", "on"}) {
    setenv("QLPLAY_SOUND", setting, 1);
    AlsaSpeaker speaker;
    speaker.Tone(800);
    clock.SleepMs(30);
    speaker.Tone(600);
    speaker.Off();
    speaker.Off();
    speaker.Tone(0);
    speaker.Tone(-5);
    speaker.Tone(1'000'000);
    speaker.Tone(440);  // still sounding when destroyed
  }
  unsetenv("QLPLAY_SOUND");
}

TEST(AlsaSpeaker, WithoutTheLibraryTonesAreSilent) {
  SystemClock clock;
  setenv("QLPLAY_SOUND", "on", 1);
  AlsaSpeaker speaker("libql-not-installed.so.2");
  speaker.Tone(800);
  clock.SleepMs(20);
  speaker.Off();
  speaker.Tone(440);  // after the audio thread gave up: still no failure
  unsetenv("QLPLAY_SOUND");
}

TEST(SystemClock, IsMonotonicAndSleepsAtLeastAsLongAsAsked) {
  SystemClock clock;
  const auto start = clock.NowMs();
  EXPECT_GE(start, 0);
  clock.SleepMs(25);
  EXPECT_GE(clock.NowMs() - start, 25);
  clock.SleepMs(0);
  clock.SleepMs(-3);
  EXPECT_GE(clock.NowMs(), start);
}

}  // namespace
}  // namespace ql

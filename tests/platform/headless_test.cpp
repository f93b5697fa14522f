/*
 * Plays scripted input through HeadlessDisplay on a virtual clock, so that waits and timeouts are
 * checked without real time passing.
 */
#include "platform/headless.hpp"

#include <gtest/gtest.h>

namespace ql {
namespace {

TEST(HeadlessDisplay, ScriptedEventsArriveInOrderAndTimeoutsMoveTheClock) {
  VirtualClock clock;
  HeadlessDisplay display(clock);
  display.Key('A').After(500).Key('B');

  auto first = display.WaitEvent(-1);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->key, 'A');
  EXPECT_EQ(clock.NowMs(), 0);

  EXPECT_FALSE(display.WaitEvent(100));
  EXPECT_EQ(clock.NowMs(), 100);

  // B is due at 500 on the clock, so this wait ends after 400 of its 1000, not at 1100.
  auto second = display.WaitEvent(1000);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->key, 'B');
  EXPECT_EQ(clock.NowMs(), 500);

  EXPECT_THROW(display.WaitEvent(-1), ScriptExhausted);
}

TEST(HeadlessDisplay, FlushDropsOnlyTypedAheadKeys) {
  VirtualClock clock;
  HeadlessDisplay display(clock);
  display.TypeAhead("xy").Key('z');
  display.FlushInput();
  auto event = display.WaitEvent(-1);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->key, 'z');
}

}  // namespace
}  // namespace ql

/*
 * Checks the fixed table of signal cleanups: eight handles can be held, a ninth request gives -1,
 * and a removed cleanup frees its place for the next.
 */
#include "platform/signal_cleanup.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace ql {
namespace {

void Nothing(int, void*) {}

TEST(SignalCleanups, EightFitAndARemovedOneFreesItsPlace) {
  std::vector<int> handles;
  for (int i = 0; i < 8; ++i) {
    handles.push_back(AddSignalCleanup(Nothing, nullptr));
    EXPECT_GE(handles.back(), 0);
  }
  EXPECT_EQ(AddSignalCleanup(Nothing, nullptr), -1);
  RemoveSignalCleanup(handles[3]);
  EXPECT_EQ(AddSignalCleanup(Nothing, nullptr), handles[3]);
  RemoveSignalCleanup(-1);  // handles that never were: ignored
  RemoveSignalCleanup(99);
  for (int h : handles)
    RemoveSignalCleanup(h);
  // A file removal gets a handle too and is taken back by the same call.
  const int removal = AddSignalFileRemoval("/nonexistent/never-created");
  EXPECT_GE(removal, 0);
  RemoveSignalCleanup(removal);
}

}  // namespace
}  // namespace ql

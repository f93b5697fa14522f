#include "terminal/terminfo.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace ql {
namespace {

TEST(TerminfoPadding, MarksAreDroppedAndAllElseKept) {
  struct Case {
    std::string capability, sent;
  };
  const std::vector<Case> cases = {
      {"\x1b(0$<2>", "\x1b(0"},                         // vt220's smacs
      {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},            // vt100's clear
      {"\x1b[?5h$<200/>\x1b[?5l", "\x1b[?5h\x1b[?5l"},  // mandatory, in the middle
      {"a$<5.5*>b$<.3/*>c", "abc"},                     // tenths, per line, in any order
      {"$<2>$<3>", ""},
      {"$5", "$5"},          // a dollar sign alone
      {"x$<", "x$<"},        // cut short
      {"$<abc>", "$<abc>"},  // no number
      {"$<12", "$<12"},      // no ">"
      {"$<2x>", "$<2x>"},
      {"\x1b[?25h", "\x1b[?25h"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WithoutPadding(c.capability), c.sent) << c.capability;
}

// What the player asks the vt220's entry for comes without its "$<2>", which a terminal would
// show as text.
TEST(TerminfoPadding, TheVt220EntryComesWithoutIt) {
  const char* before = std::getenv("TERM");
  const std::string saved = before ? before : "";
  setenv("TERM", "vt220", 1);
  Terminfo info;
  const bool loaded = info.Load(2);
  if (before)
    setenv("TERM", saved.c_str(), 1);
  else
    unsetenv("TERM");
  if (!loaded)
    GTEST_SKIP() << "no vt220 entry in the terminfo database";
  EXPECT_EQ(info.String("smacs"), "\x1b(0");
  EXPECT_EQ(info.String("rmacs"), "\x1b(B");
}

}  // namespace
}  // namespace ql

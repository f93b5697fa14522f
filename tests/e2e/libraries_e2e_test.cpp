// The libraries only printing and sound need: a start loads neither, and a machine without
// them still plays the test, silently, with the printer not ready.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "authoring/test_writer.hpp"
#include "support/headless_rig.hpp"
#include "terminal/pty_terminal.hpp"

namespace ql {
namespace {

constexpr int kTimeoutMs = 20000;  // generous: the suite also runs loaded and under sanitizers

// The libraries the player has mapped, from the kernel's list of its mappings.
std::string MappedFiles(int pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str();
}

TEST(LibrariesE2E, AStartLoadsNeitherCupsNorAlsa) {
  PtyTerminal player({QL_QLPLAY_PATH}, PtyTerminal::Options{});
  ASSERT_TRUE(player.WaitForText("Enter name of TEST file.", kTimeoutMs)) << player.ScreenText();
  const std::string maps = MappedFiles(player.pid());
  ASSERT_NE(maps.find("libc.so"), std::string::npos) << maps;
  EXPECT_EQ(maps.find("libcups"), std::string::npos) << maps;
  EXPECT_EQ(maps.find("libasound"), std::string::npos) << maps;
  EXPECT_EQ(maps.find("libgnutls"), std::string::npos) << maps;
}

// One question with sound effects, whose report goes to the default CUPS destination.
TestImage PrintedTest() {
  TestImage image;
  image.title = "Printed";
  for (TestOption option :
       {TestOption::AllQuestions, TestOption::SequentialOrder, TestOption::LetterLabels,
        TestOption::SoundEffects, TestOption::PrintResults, TestOption::CustomDetails})
    image.SetOption(option, true);
  image.detailLabels = {"Your name, please"};
  QuestionImage question;
  question.text = {"Which is the capital of Norway?", "", "  A. Bergen", "  B. Oslo"};
  question.choiceCount = 2;
  question.correctAnswer = 2;
  image.questions = {question};
  return image;
}

TEST(LibrariesE2E, WithoutThemTheTestPlaysSilentlyAndThePrinterIsNotReady) {
  testing::TempDirectory dir;
  std::ofstream("PRINTED.QLT", std::ios::binary) << WriteTestFile(PrintedTest());
  PtyTerminal::Options options;
  options.env.emplace_back("LD_PRELOAD", QL_HIDE_LIBRARIES_PATH);
  // A sanitizer build wants its runtime first; the preloaded library does without it.
  options.env.emplace_back("ASAN_OPTIONS", "verify_asan_link_order=0");
  PtyTerminal player({QL_QLPLAY_PATH, "PRINTED"}, options);
  ASSERT_TRUE(player.WaitForText("Your name, please", kTimeoutMs)) << player.ScreenText();
  player.Send("Ann\r");
  ASSERT_TRUE(player.WaitForText("1 / 1", kTimeoutMs)) << player.ScreenText();
  player.Send("b");  // right: the sound of a right answer, which nothing plays
  ASSERT_TRUE(player.WaitForText("Right!", kTimeoutMs)) << player.ScreenText();
  // The tune of a right answer keeps its time although silent, and drops the keys typed in
  // it: Continue until the report is asked for.
  bool asked = false;
  for (int tries = 0; !asked && tries < 40; ++tries) {
    player.Send("c");
    asked = player.WaitForText("Printer not ready.", 500);
  }
  ASSERT_TRUE(asked) << player.ScreenText();
  const std::string maps = MappedFiles(player.pid());
  EXPECT_NE(maps.find("hide_libraries"), std::string::npos) << maps;
  EXPECT_EQ(maps.find("libcups"), std::string::npos) << maps;
  EXPECT_EQ(maps.find("libasound"), std::string::npos) << maps;
  player.Send("1");  // a retry finds it no more ready
  ASSERT_TRUE(player.WaitForText("Printer not ready.", kTimeoutMs)) << player.ScreenText();
  player.Send("0");
  EXPECT_EQ(player.WaitExit(kTimeoutMs), 0) << player.ScreenText();
}

}  // namespace
}  // namespace ql

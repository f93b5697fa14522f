/*
 * Checks how a failed run ends: the text for a run-time error code, the one-line message built
 * from it, and the exits that show this message in a box, give the screen back and return the
 * process's exit code. The first tests call plain functions with a code and compare strings. The
 * later ones run on a HeadlessRig, whose display is given its key presses before the call. A
 * queued event closes the box; with nothing queued the wait throws ScriptExhausted, which leaves
 * the box as the last frame. The err string receives the lines meant for stderr.
 */
#include "errors/error_exit.hpp"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "errors/run_time_error.hpp"
#include "support/headless_rig.hpp"

namespace ql {
namespace {

using testing::HeadlessRig;

// The codes come in blocks with gaps between them: 0 to 13, 15 to 18, 100 to 106, 150 to 158, 160
// to 162 and 200 to 214. The texts are compared letter for letter, so a change of spelling or case
// fails here.
TEST(ErrorText, EveryKnownCode) {
  const std::pair<int, const char*> table[] = {
      {0, "OK"},
      {1, "Invalid function number"},
      {2, "File not found"},
      {3, "Path not found"},
      {4, "Too many open files"},
      {5, "Access denied"},
      {6, "Invalid file handle"},
      {7, "Memory control blocks destroyed"},
      {8, "Not enough memory"},
      {9, "Invalid memory block address"},
      {10, "Invalid DOS environment"},
      {11, "Invalid format"},
      {12, "Invalid file access code"},
      {13, "Invalid access code"},
      {15, "Invalid Drive Specificiation"},
      {16, "Cannot remove current directory"},
      {17, "Cannot rename across drives"},
      {18, "No more files"},
      {100, "Disk read error (end of file?)"},
      {101, "Disk write error (full?)"},
      {102, "File not assigned"},
      {103, "File not open"},
      {104, "File not open for input"},
      {105, "File not open for output"},
      {106, "Invalid numeric format"},
      {150, "Disk is write protected"},
      {151, "Unknown unit"},
      {152, "Drive not Ready"},
      {153, "Unknown command"},
      {154, "CRC error in data"},
      {155, "Bad drive structure length"},
      {156, "Disk seek error"},
      {157, "Unknown media type"},
      {158, "Sector not found"},
      {160, "Device write fault"},
      {161, "Device read fault"},
      {162, "Hardware failure"},
      {200, "Division by zero"},
      {201, "Range check error"},
      {202, "Stack overflow error"},
      {203, "Heap overflow error"},
      {204, "Invalid pointer operation"},
      {205, "Floating point overflow"},
      {206, "Floating point underflow"},
      {207, "Invalid floating point operation"},
      {208, "Overlay manager not installed"},
      {209, "Overlay file read error"},
      {210, "Object not initialized"},
      {211, "Call to abstract method"},
      {212, "Stream registration error"},
      {213, "Collection index out of range"},
      {214, "Collection overflow error"},
  };
  for (const auto& [code, text] : table)
    EXPECT_EQ(ErrorText(code), text) << code;
}

TEST(ErrorText, GapsAndOutsideAreUnknown) {
  // These codes sit in the gaps or just past a block, such as 14 between 13 and 15, or 215 after
  // 214. 255 has no text here either, although AbnormalExitMessage gives it wording of its own.
  for (int code : {14, 19, 99, 107, 159, 163, 199, 215, -1, 255, 32767}) {
    EXPECT_EQ(ErrorText(code), "Unknown Error Condition") << code;
  }
}

TEST(AbnormalExitMessage, Texts) {
  EXPECT_EQ(AbnormalExitMessage(2), "Abnormal exit: - Error: 2 - File not found");
  EXPECT_EQ(AbnormalExitMessage(5), "Abnormal exit: - Error: 5 - Access denied");
  EXPECT_EQ(AbnormalExitMessage(255), "Abnormal exit: - BREAK Key pressed.");
  for (int code : {14, 19, 99, 107, 159, 163, 199, 215}) {
    EXPECT_EQ(AbnormalExitMessage(code),
              "Abnormal exit: - Error: " + std::to_string(code) + " - Unknown Error Condition");
  }
}

// A message holds at most 60 characters. For 207 the lead-in "Abnormal exit: - Error: 207 - "
// takes 30 and the text 32, so the last two letters go. Code 100 fits exactly: 30 + 30 = 60.
TEST(AbnormalExitMessage, OnlyCode207IsCut) {
  EXPECT_EQ(AbnormalExitMessage(207),
            "Abnormal exit: - Error: 207 - Invalid floating point operati");
  EXPECT_EQ(AbnormalExitMessage(207).size(), 60u);
  for (int code = 0; code <= 300; ++code) {
    // 207 would fail the ends_with check because it is cut, and 255 because its message carries
    // neither a number nor an ErrorText.
    if (code == 207 || code == 255)
      continue;
    const std::string message = AbnormalExitMessage(code);
    EXPECT_LE(message.size(), 60u) << code;
    EXPECT_TRUE(message.ends_with(" - " + ErrorText(code))) << code;
  }
}

// The exit code is 1 whatever the error number; the number appears in the message alone. An empty
// script at the end shows that the box really took the key.
TEST(ErrorExit, MessageBoxThenRestoreThenStderr) {
  HeadlessRig rig;
  rig.display.Key('x');
  std::string err;
  EXPECT_EQ(ErrorExit(rig.tk, 2, err), 1);
  // The box was up while it waited (the frame before the restore).
  EXPECT_TRUE(rig.display.restored());
  EXPECT_EQ(err, "Abnormal exit: - Error: 2 - File not found\n");
  EXPECT_TRUE(rig.display.ScriptEmpty());
  // The restored screen is blank in the start-up colours.
  EXPECT_EQ(rig.display.LastFrame(), ScreenBuffer{});
}

TEST(ErrorExit, TheBoxShowsTheMessage) {
  HeadlessRig rig;
  std::string err;
  // Nothing to answer the box with: the last frame is the box.
  EXPECT_THROW(ErrorExit(rig.tk, 255, err), ScriptExhausted);
  // The message is 35 characters long, so centring on 80 columns starts it at 1 + (80 - 35) / 2 =
  // 23. Column 40, whose colours are checked below, therefore lies within the text.
  const std::string message = "Abnormal exit: - BREAK Key pressed.";
  EXPECT_EQ(rig.TextAt(1 + (80 - static_cast<int>(message.size())) / 2, 19, message.size()),
            message);
  EXPECT_EQ(rig.AttrAt(40, 19), MakeAttr(14, 4));
}

// A break that arrives during the wait just closes the box: the message still names error 5 and
// does not turn into the break text.
TEST(ErrorExit, BreakWhileTheBoxWaitsStillRestores) {
  HeadlessRig rig;
  rig.display.Break();
  std::string err;
  EXPECT_EQ(ErrorExit(rig.tk, 5, err), 1);
  EXPECT_TRUE(rig.display.restored());
  EXPECT_EQ(err, "Abnormal exit: - Error: 5 - Access denied\n");
}

// Whatever ends the run early ends readably, with the terminal given back and exit code 1,
// except a handled end, which is silent.
TEST(ExitForException, EveryWayOutHasItsMessageAndCode) {
  // An exception_ptr can hold a thrown value of any type, so one table covers library exceptions,
  // the program's own types and a plain int.
  struct Case {
    const char* name;
    std::exception_ptr error;
    int exitCode;
    std::string err;  // the message box's line, then any description
  };
  // Logic errors, out_of_range among them, become 201, and bad_alloc becomes 203. Other failures
  // become 217, which has no text of its own. Where the code says too little, a second line gives
  // what(), or "an unknown failure" for a value that is no std::exception.
  const std::vector<Case> cases = {
      {"a handled end", std::make_exception_ptr(ProgramEnd{0}), 0, ""},
      {"a run-time error", std::make_exception_ptr(RunTimeError(101)), 1,
       "Abnormal exit: - Error: 101 - Disk write error (full?)\n"},
      {"the break key", std::make_exception_ptr(RunTimeError(kBreakCode)), 1,
       "Abnormal exit: - BREAK Key pressed.\n"},
      {"memory", std::make_exception_ptr(std::bad_alloc()), 1,
       "Abnormal exit: - Error: 203 - Heap overflow error\n"},
      {"an index out of range", std::make_exception_ptr(std::out_of_range("vector::at")), 1,
       "Abnormal exit: - Error: 201 - Range check error\nqlplay: vector::at\n"},
      {"another logic error", std::make_exception_ptr(std::logic_error("no order")), 1,
       "Abnormal exit: - Error: 201 - Range check error\nqlplay: no order\n"},
      {"a system error from a thread",
       std::make_exception_ptr(std::system_error(
           std::make_error_code(std::errc::resource_unavailable_try_again), "thread")),
       1,
       "Abnormal exit: - Error: 217 - Unknown Error Condition\nqlplay: thread: Resource "
       "temporarily unavailable\n"},
      {"something else", std::make_exception_ptr(42), 1,
       "Abnormal exit: - Error: 217 - Unknown Error Condition\nqlplay: an unknown failure\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessRig rig;
    rig.display.Key('x');  // closes the box
    std::string err;
    EXPECT_EQ(ExitForException(rig.tk, c.error, err), c.exitCode);
    EXPECT_EQ(err, c.err);
    // A handled end is expected to return without restoring the display; the cases with exit code
    // 1 must restore it.
    EXPECT_EQ(rig.display.restored(), c.exitCode != 0);
  }
}

}  // namespace
}  // namespace ql

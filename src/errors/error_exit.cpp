/*
 * Maps run-time error codes to text and turns whatever ended the program early into a message and
 * an exit code. ExitForException rethrows the stored exception to learn its type and picks a code.
 * Except for a ProgramEnd, it passes that code to ErrorExit, which builds the line with
 * AbnormalExitMessage, shows it in a box, restores the video state and appends the line to err.
 * The text is collected in err and not printed here.
 */
#include "errors/error_exit.hpp"

#include <new>
#include <stdexcept>
#include <utility>

#include "errors/run_time_error.hpp"
#include "input/prompts.hpp"

namespace ql {
namespace {

constexpr std::size_t kMessageLength = 60;

// ErrorText searches this from the top, so the order is free, but a code listed twice would show
// its first text. Numbers absent from the list, such as 14 or 19, get the unknown text.
constexpr std::pair<int, const char*> kErrorTexts[] = {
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

}  // namespace

std::string ErrorText(int code) {
  for (const auto& [known, text] : kErrorTexts) {
    if (known == code)
      return text;
  }
  return "Unknown Error Condition";
}

std::string AbnormalExitMessage(int code) {
  std::string message = "Abnormal exit: - ";
  if (code == kBreakCode) {
    message += "BREAK Key pressed.";
  } else {
    message += "Error: " + std::to_string(code) + " - " + ErrorText(code);
  }
  // Code 207 gives 17 + 13 + 32 = 62 characters, so the last two are dropped and the line ends in
  // "operati".
  if (message.size() > kMessageLength)
    message.resize(kMessageLength);
  return message;
}

int ErrorExit(Toolkit& toolkit, int code, std::string& err) {
  const std::string message = AbnormalExitMessage(code);
  try {
    ShowMessage(toolkit, message);
  } catch (const RunTimeError&) {
    // A break while the box waits dismisses it like any key; the screen is restored anyway.
  }
  toolkit.RestoreVideo();
  // Appended, so text already in err stays in front.
  err += message;
  err += '\n';
  return 1;
}

int ExitForException(Toolkit& toolkit, std::exception_ptr error, std::string& err) {
  // A failure of the program itself adds a line naming it after the message.
  int code = kUnhandledError;
  std::string detail;
  try {
    // Rethrowing reveals the type behind the exception_ptr, which must not be null. The handlers
    // go from specific to general: bad_alloc and logic_error derive from std::exception, whose
    // handler would take them if it stood first.
    std::rethrow_exception(error);
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  } catch (const RunTimeError& failure) {
    return ErrorExit(toolkit, failure.Code(), err);
  } catch (const std::bad_alloc&) {
    return ErrorExit(toolkit, kHeapOverflowError, err);
  } catch (const std::logic_error& failure) {
    // An index, a length or an argument out of range: damaged input that got past the checks.
    code = kRangeCheckError;
    detail = failure.what();
  } catch (const std::exception& failure) {
    detail = failure.what();
  } catch (...) {
    detail = "an unknown failure";
  }
  ErrorExit(toolkit, code, err);
  // Added after ErrorExit has put its line into err, so the detail comes second. A
  // std::out_of_range, for example, gives the range check message and then its what() text.
  err += "qlplay: " + detail + '\n';
  return 1;
}

}  // namespace ql

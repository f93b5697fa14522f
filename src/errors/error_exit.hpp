#pragma once

#include <exception>
#include <string>

#include "platform/toolkit.hpp"

namespace ql {

// The meaning of a run-time error code; "Unknown Error Condition" for codes without one.
std::string ErrorText(int code);

// "Abnormal exit: - " with the break key or "Error: <code> - <meaning>", cut to 60 characters.
std::string AbnormalExitMessage(int code);

// Ends the program after a run-time error: the message box, the screen found at start back,
// then the same line appended to err, for standard error, so it stays visible in the shell.
// Returns the exit code, 1.
int ErrorExit(Toolkit& toolkit, int code, std::string& err);

// The end of the program for whatever ended the run early: a handled end (ProgramEnd) gives its
// exit code without a word; a run-time error, and every other failure, ends through ErrorExit
// with exit code 1 and the terminal given back. Memory running out is "Heap overflow error", a
// logic error such as an index or a length out of range (damaged input) "Range check error",
// anything else error 217, followed in err by its own description so that it can be reported.
int ExitForException(Toolkit& toolkit, std::exception_ptr error, std::string& err);

}  // namespace ql

#pragma once

#include <ostream>
#include <string>

#include "platform/toolkit.hpp"

namespace ql {

// The meaning of a run-time error code; "Unknown Error Condition" for codes without one.
std::string ErrorText(int code);

// "Abnormal exit: - " with the break key or "Error: <code> - <meaning>", cut to 60 characters.
std::string AbnormalExitMessage(int code);

// Ends the program after a run-time error: the message box, the screen found at start back,
// then the same line on err so it stays visible in the shell. Returns the exit code, 1.
int ErrorExit(Toolkit& toolkit, int code, std::ostream& err);

}  // namespace ql

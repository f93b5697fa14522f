#pragma once

#include <functional>
#include <thread>

namespace ql {

// A thread of the program's own that never runs the terminal guard's handlers for signals from
// outside: terminate, hang-up, quit, stop, continue, resize and Ctrl-C are blocked in it, so
// they reach the main thread, the only one that touches the terminal. Crashes (SEGV, BUS, FPE,
// ILL, ABRT) stay open and are handled on a signal stack of the thread's own, so a crash or a
// stack overflow there still gives the terminal back. The caller's own signal mask is kept.
std::thread StartSignalFreeThread(std::function<void()> body);

}  // namespace ql

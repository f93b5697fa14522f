#pragma once

namespace ql {

// Cleanups that must also run when a signal ends the program (the swap file, a program still
// running, say). They run inside a signal handler, so they may only make async-signal-safe
// calls (unlink, close, kill, waitpid ...). signal is the one that ends the program, or 0 for
// an end at once without one.
using SignalCleanup = void (*)(int signal, void* data);
// Returns a handle for RemoveSignalCleanup, or -1 when the list (eight) is full. Register and
// remove from the program's main thread.
int AddSignalCleanup(SignalCleanup cleanup, void* data);
void RemoveSignalCleanup(int handle);
// A ready-made cleanup: removes the file at path (which must outlive the registration).
int AddSignalFileRemoval(const char* path);
// Runs every registered cleanup, in the order they were added; async-signal-safe, for the
// handlers of a terminating signal (0 for none).
void RunSignalCleanups(int signal);

// Brings the terminal back to the state found at start, now: for the ends that bypass every
// destructor. Async-signal-safe; does nothing while no terminal backend has set a restorer.
void RestoreTerminalAtOnce();
// The terminal backend's restore for RestoreTerminalAtOnce; nullptr takes it away.
using TerminalRestorer = void (*)();
void SetTerminalRestorer(TerminalRestorer restorer);

}  // namespace ql

#include "platform/signal_cleanup.hpp"

#include <unistd.h>

#include <atomic>

namespace ql {
namespace {

constexpr int kMaxCleanups = 8;

struct CleanupSlot {
  std::atomic<SignalCleanup> cleanup{nullptr};
  std::atomic<void*> data{nullptr};
};

// Signal handlers can reach only fixed storage, so the cleanups and the restorer live here,
// the one piece of process-wide state below the terminal backend's own.
CleanupSlot cleanups[kMaxCleanups];
std::atomic<TerminalRestorer> terminalRestorer{nullptr};

}  // namespace

int AddSignalCleanup(SignalCleanup cleanup, void* data) {
  // The data goes in before the function, so a handler never sees a slot half filled.
  for (int i = 0; i < kMaxCleanups; ++i) {
    if (cleanups[i].cleanup.load() != nullptr)
      continue;
    cleanups[i].data.store(data);
    SignalCleanup expected = nullptr;
    if (cleanups[i].cleanup.compare_exchange_strong(expected, cleanup))
      return i;
  }
  return -1;
}

int AddSignalFileRemoval(const char* path) {
  return AddSignalCleanup([](int, void* p) { unlink(static_cast<const char*>(p)); },
                          const_cast<char*>(path));
}

void RemoveSignalCleanup(int handle) {
  if (handle >= 0 && handle < kMaxCleanups)
    cleanups[handle].cleanup.store(nullptr);
}

void RunSignalCleanups(int signal) {
  for (auto& slot : cleanups) {
    if (SignalCleanup f = slot.cleanup.load())
      f(signal, slot.data.load());
  }
}

void RestoreTerminalAtOnce() {
  if (TerminalRestorer restore = terminalRestorer.load())
    restore();
}

void SetTerminalRestorer(TerminalRestorer restorer) {
  terminalRestorer.store(restorer);
}

}  // namespace ql

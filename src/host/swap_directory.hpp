#pragma once

#include <climits>
#include <string>

namespace ql {

// A directory of the player's own for its swap files (~zqtemp.001 to ~zqtemp.009), in the
// temporary directory: made on first use as "qlplay-" and six random characters, readable and
// writable by its owner only. In a temporary directory every user shares, another user (or
// twelve players at once) could otherwise take all nine names, and every swapped run would
// run nothing. The directory is locked while its player lives, and removed, with any swap file
// left in it, when the player ends, also by a signal. One that a player killed outright
// (SIGKILL) left behind is found by its free lock and removed with its swap files when the next
// player of the same user makes its own.
class SwapDirectory {
 public:
  static constexpr const char* kPrefix = "qlplay-";

  explicit SwapDirectory(std::string parent);
  ~SwapDirectory();
  SwapDirectory(const SwapDirectory&) = delete;
  SwapDirectory& operator=(const SwapDirectory&) = delete;

  // The directory's path, made now when it is not there yet; empty when none can be made.
  std::string Path();

  // Removes the directories of this user's players that ended without removing theirs (their
  // lock is free), with the swap files in them; any other file keeps its directory.
  static void ReclaimLeftOvers(const std::string& parent);

 private:
  bool Make();
  // Removes the swap files in the directory, then the directory; async-signal-safe.
  static void Remove(void* self);

  std::string parent_;
  // Fixed storage, so that a signal handler can remove the directory.
  char path_[PATH_MAX] = {};
  // Open, and locked, while the directory is the player's; -1 before it is made.
  int fd_ = -1;
  int signalCleanup_ = -1;
};

}  // namespace ql

#pragma once

#include <string>
#include <vector>

namespace ql {

// What the launcher asks of the swapping executor, always in the order prepare, run, release.
// The real one swaps the player's run-time stores out to expanded memory or a file while the
// child runs; tests put their own in its place.
class SwapExecutor {
 public:
  virtual ~SwapExecutor() = default;
  // Reserves room for the stores: expanded memory pages, else the swap file at this host path
  // (created now, exclusively, readable by the owner only). False when nothing could be
  // reserved, or when something is reserved already.
  virtual bool SwapPrepare(const std::string& swapFilePath) = 0;
  // Writes the stores out, gives their memory back, runs the program with these arguments and
  // waits for it, then brings the stores back. 0 when the program was started, 1 when nothing
  // was reserved or writing the stores out failed (nothing was run), else the start's error.
  // When the stores cannot be brought back the process ends at once (255, 254, 253), with the
  // terminal restored and the swap file removed.
  virtual int SwapRun(const std::string& program, const std::vector<std::string>& arguments) = 0;
  // Frees the pages or removes the swap file; harmless when nothing is reserved.
  virtual void SwapRelease() = 0;
  // The directory the swap files go in, the player's own, made on first use; empty when there
  // is none.
  virtual std::string SwapFileDirectory() = 0;
};

}  // namespace ql

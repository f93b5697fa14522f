#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/expanded_memory.hpp"
#include "host/store_arena.hpp"
#include "host/swap_directory.hpp"
#include "platform/directory_keeper.hpp"
#include "platform/process_launcher.hpp"
#include "platform/swap_executor.hpp"

namespace ql {

// Swaps the run-time stores (the arena) out while a child program runs: to expanded memory in
// 16 KB pages when there is enough, else to the swap file in pieces of 32 KB. The arena's
// memory is really given back meanwhile, and mapped again at the same address afterwards.
// Whatever ends the program (a return, a run-time error, a signal) the swap space is released.
class ImageSwapper final : public SwapExecutor {
 public:
  static constexpr std::size_t kFilePiece = 32768;
  // The immediate ends when the stores cannot be brought back.
  static constexpr int kCannotRemap = 255;
  static constexpr int kFileDamaged = 254;
  static constexpr int kPageMapFailed = 253;

  ImageSwapper(StoreArena& arena, ExpandedMemory& ems, ProcessLauncher& launcher);
  ~ImageSwapper() override;
  ImageSwapper(const ImageSwapper&) = delete;
  ImageSwapper& operator=(const ImageSwapper&) = delete;

  bool SwapPrepare(const std::string& swapFilePath) override;
  int SwapRun(const std::string& program, const std::vector<std::string>& arguments) override;
  void SwapRelease() override;
  // A directory of the player's own in the temporary directory (TMPDIR, else /tmp).
  std::string SwapFileDirectory() override { return swapDirectory_.Path(); }

  // Free bytes on the file system of a directory, -1 when it cannot be told; tests put their
  // own in place of the host's.
  using FreeSpaceQuery = std::function<std::int64_t(const std::string& directory)>;
  void SetFreeSpaceQuery(FreeSpaceQuery query) { freeSpace_ = std::move(query); }
  static std::int64_t HostFreeSpace(const std::string& directory);

  bool EmsReserved() const { return emsReserved_; }
  bool FileReserved() const { return fileReserved_; }
  std::size_t ReservedPages() const;
  // The sizes of the pieces the last swap wrote to the file, in order.
  const std::vector<std::size_t>& LastPieces() const { return pieces_; }

 private:
  // Copies the stores to (out) or back from the reserved pages, one page at a time through
  // the first page of the frame; false when a page cannot be mapped.
  bool CopyThroughFrame(bool out);
  bool WriteOut();
  void ReadBack();
  [[noreturn]] void EndAtOnce(int code);

  // Destroyed after the swap file is removed, and removed with it.
  SwapDirectory swapDirectory_{TemporaryDirectory()};
  StoreArena& arena_;
  ExpandedMemory& ems_;
  ProcessLauncher& launcher_;
  FreeSpaceQuery freeSpace_ = HostFreeSpace;
  bool emsReserved_ = false;
  bool fileReserved_ = false;
  std::size_t size_ = 0;
  ExpandedMemory::Handle emsHandle_ = 0;
  int file_ = -1;
  // Fixed storage, so that the signal handlers can remove the file.
  char path_[PATH_MAX] = {};
  int signalCleanup_ = -1;
  std::vector<std::size_t> pieces_;
};

}  // namespace ql

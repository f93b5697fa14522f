#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/descriptor.hpp"

namespace ql {

// An expanded memory of our own, shaped like the EMS driver the player once used: a pool of
// 16 KB pages, allocated under a handle and seen four at a time through a 64 KB page frame.
// The pages are a memory file; mapping one places it in the frame, so no copy is made.
class ExpandedMemory {
 public:
  static constexpr std::size_t kPageSize = 16384;
  static constexpr int kFramePages = 4;
  using Handle = std::uint16_t;

  // A pool of this many kilobytes, whole pages; 0: no expanded memory at all.
  explicit ExpandedMemory(std::size_t kilobytes);
  ~ExpandedMemory();
  ExpandedMemory(const ExpandedMemory&) = delete;
  ExpandedMemory& operator=(const ExpandedMemory&) = delete;

  // The pool's size from QLPLAY_EMS_KB (a whole number of kilobytes); unset or not a number: 0.
  static std::size_t ConfiguredKilobytes();

  // The driver check: is there expanded memory.
  bool Present() const { return poolPages_ > 0; }
  std::size_t FreePages() const;
  // Pages for a new handle; none when the pool has too few free (or count is 0).
  std::optional<Handle> Allocate(std::size_t count);
  std::size_t PagesOf(Handle handle) const;
  // The 64 KB through which mapped pages are seen; null without expanded memory.
  std::uint8_t* PageFrame() const { return frame_; }
  // Shows logical page `logical` of the handle in physical page `physical` (0 to 3) of the
  // frame. False for an unknown handle, a page it does not have, or a failed mapping.
  bool Map(Handle handle, std::size_t logical, int physical);
  // Gives the handle's pages back to the pool; they leave the frame.
  void Release(Handle handle);
  // The frame's mapping, kept and put back around a copy.
  void SaveMap();
  void RestoreMap();

 private:
  struct Mapped {
    std::optional<Handle> handle;
    std::size_t logical = 0;
  };
  bool Show(int physical, const Mapped& what);

  std::size_t poolPages_ = 0;
  Descriptor memory_;  // the memory file holding the pool
  std::uint8_t* frame_ = nullptr;
  std::vector<bool> taken_;  // per pool page
  std::vector<std::vector<std::size_t>>
      handles_;  // per handle: its pool pages, in order (none: free)
  std::array<Mapped, kFramePages> frameMap_{};
  std::array<Mapped, kFramePages> savedMap_{};
};

}  // namespace ql

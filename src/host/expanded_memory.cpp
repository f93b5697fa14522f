/*
 * Hands out pages of a memory file and remaps them into one fixed window of address space.
 * Allocate picks pool pages for a handle; Map checks its arguments and leaves the remapping to
 * Show, which records each success in frameMap_. Release and RestoreMap change the frame through
 * Show too, so that record keeps up with them. When setup fails the pool has zero pages, and
 * Allocate and Map then refuse every request.
 */
#include "host/expanded_memory.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace ql {
namespace {

constexpr std::size_t kFrameBytes = ExpandedMemory::kPageSize * ExpandedMemory::kFramePages;
// The driver's handles were 16-bit and few; the pool allows no more than this many at once.
constexpr std::size_t kMaxHandles = 255;

}  // namespace

ExpandedMemory::ExpandedMemory(std::size_t kilobytes)
    : memory_(kilobytes * 1024 / kPageSize > 0 ? memfd_create("qlplay-ems", MFD_CLOEXEC) : -1) {
  // Rounds down to whole pages: 40 KB gives 40960 / 16384 = 2 pages, and less than 16 KB gives
  // none.
  const std::size_t pages = kilobytes * 1024 / kPageSize;
  if (memory_.get() < 0)
    return;
  if (ftruncate(memory_.get(), static_cast<off_t>(pages * kPageSize)) != 0) {
    memory_.Close();
    return;
  }
  void* frame =
      mmap(nullptr, kFrameBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (frame == MAP_FAILED) {
    memory_.Close();
    return;
  }
  frame_ = static_cast<std::uint8_t*>(frame);
  // Set only once both the file and the frame exist, so Present() stays false after a failure
  // above.
  poolPages_ = pages;
  taken_.assign(pages, false);
}

ExpandedMemory::~ExpandedMemory() {
  if (frame_ != nullptr)
    munmap(frame_, kFrameBytes);
}

std::size_t ExpandedMemory::ConfiguredKilobytes() {
  const char* text = std::getenv("QLPLAY_EMS_KB");
  if (text == nullptr || *text == '\0')
    return 0;
  std::size_t value = 0;
  for (const char c : std::string_view(text)) {
    // One bad character voids the whole setting: "64K" gives 0, not 64.
    if (c < '0' || c > '9' || value > (std::size_t{1} << 40))
      return 0;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

std::size_t ExpandedMemory::FreePages() const {
  return static_cast<std::size_t>(std::count(taken_.begin(), taken_.end(), false));
}

std::optional<ExpandedMemory::Handle> ExpandedMemory::Allocate(std::size_t count) {
  if (count == 0 || count > FreePages())
    return std::nullopt;
  // A handle in use holds at least one page: an empty one is free.
  std::size_t handle = 0;
  while (handle < handles_.size() && !handles_[handle].empty())
    ++handle;
  if (handle >= kMaxHandles)
    return std::nullopt;
  if (handle == handles_.size())
    handles_.emplace_back();
  std::vector<std::size_t>& pages = handles_[handle];
  // The pages need not be adjacent: with only page 1 of four taken, a count of 2 gets pages 0 and
  // 2.
  for (std::size_t page = 0; page < poolPages_ && pages.size() < count; ++page) {
    if (!taken_[page]) {
      taken_[page] = true;
      pages.push_back(page);
    }
  }
  return static_cast<Handle>(handle);
}

std::size_t ExpandedMemory::PagesOf(Handle handle) const {
  return handle < handles_.size() ? handles_[handle].size() : 0;
}

bool ExpandedMemory::Show(int physical, const Mapped& what) {
  std::uint8_t* at = frame_ + static_cast<std::size_t>(physical) * kPageSize;
  void* mapped;
  if (what.handle) {
    // For a handle holding pool pages 0 and 2, logical page 1 lies at 2 * 16384 = 32768 in the
    // file.
    const off_t offset = static_cast<off_t>(handles_[*what.handle][what.logical] * kPageSize);
    mapped =
        mmap(at, kPageSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, memory_.get(), offset);
  } else {
    mapped =
        mmap(at, kPageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
  }
  if (mapped == MAP_FAILED)
    return false;
  frameMap_[static_cast<std::size_t>(physical)] = what;
  return true;
}

bool ExpandedMemory::Map(Handle handle, std::size_t logical, int physical) {
  if (physical < 0 || physical >= kFramePages || logical >= PagesOf(handle))
    return false;
  return Show(physical, Mapped{handle, logical});
}

void ExpandedMemory::Release(Handle handle) {
  if (PagesOf(handle) == 0)
    return;
  // The frame lets go first, or it would still show pages that a later handle may own.
  for (int physical = 0; physical < kFramePages; ++physical) {
    if (frameMap_[static_cast<std::size_t>(physical)].handle == handle)
      Show(physical, Mapped{});
  }
  // An entry left here would make RestoreMap index the page list emptied below.
  for (Mapped& saved : savedMap_) {
    if (saved.handle == handle)
      saved = Mapped{};
  }
  for (const std::size_t page : handles_[handle]) {
    taken_[page] = false;
    // The pages' content goes with them: the next owner starts from zeros.
    fallocate(memory_.get(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE,
              static_cast<off_t>(page * kPageSize), static_cast<off_t>(kPageSize));
  }
  // The slot itself stays, so other handles keep their numbers and Allocate can reuse this one.
  handles_[handle].clear();
}

void ExpandedMemory::SaveMap() {
  // Keeps which pages are shown, not their contents; a second save replaces the first.
  savedMap_ = frameMap_;
}

void ExpandedMemory::RestoreMap() {
  for (int physical = 0; physical < kFramePages; ++physical)
    Show(physical, savedMap_[static_cast<std::size_t>(physical)]);
}

}  // namespace ql

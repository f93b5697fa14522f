#include "host/store_arena.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace ql {
namespace {

std::size_t RoundUp(std::size_t n, std::size_t to) {
  return (n + to - 1) / to * to;
}

std::size_t PageSize() {
  return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Reserves address space only: pages cost memory once they are first written.
void* MapRegion(void* at, std::size_t bytes) {
  int flags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
  if (at != nullptr)
    flags |= MAP_FIXED_NOREPLACE;
  return mmap(at, bytes, PROT_READ | PROT_WRITE, flags, -1, 0);
}

// The stores come back in huge pages: getting and clearing memory 2 MB at a time is several
// times faster than page by page, and the swap is then about as fast as the file it uses.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// A region whose start is on a huge-page boundary: more is reserved and the ends cut off.
void* MapAligned(std::size_t bytes) {
  void* raw = MapRegion(nullptr, bytes + kHugePage);
  if (raw == MAP_FAILED)
    return MAP_FAILED;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start)
    munmap(raw, aligned - start);
  const std::uintptr_t end = aligned + bytes;
  if (start + bytes + kHugePage > end)
    munmap(reinterpret_cast<void*>(end), start + bytes + kHugePage - end);
  return reinterpret_cast<void*>(aligned);
}

}  // namespace

StoreArena::StoreArena(std::size_t capacity)
    : capacity_(RoundUp(capacity == 0 ? 1 : capacity, PageSize())) {
  void* region = MapAligned(capacity_);
  if (region == MAP_FAILED)
    throw std::bad_alloc();
  base_ = static_cast<std::byte*>(region);
  mapped_ = true;
}

StoreArena::~StoreArena() {
  if (mapped_)
    munmap(base_, capacity_);
}

bool StoreArena::Unmap() {
  if (!mapped_ || munmap(base_, capacity_) != 0)
    return false;
  mapped_ = false;
  return true;
}

bool StoreArena::Remap(std::size_t populate) {
  if (mapped_)
    return true;
  void* region = MapRegion(base_, capacity_);
  if (region == MAP_FAILED)
    return false;
  if (region != base_) {
    // A kernel that does not know the flag takes the address as a hint only.
    munmap(region, capacity_);
    return false;
  }
  mapped_ = true;
  // Both only speed-ups: a kernel without them faults the pages in one by one.
  if (populate > 0 && capacity_ >= kHugePage)
    madvise(base_, capacity_, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  if (populate > 0)
    madvise(base_, std::min(RoundUp(populate, kHugePage), capacity_), MADV_POPULATE_WRITE);
#endif
  return true;
}

void* StoreArena::do_allocate(std::size_t bytes, std::size_t alignment) {
  const std::size_t start = RoundUp(top_, alignment);
  if (!mapped_ || start > capacity_ || bytes > capacity_ - start)
    throw std::bad_alloc();
  top_ = start + bytes;
  ++live_;
  return base_ + start;
}

void StoreArena::do_deallocate(void* p, std::size_t bytes, std::size_t) {
  if (live_ == 0)
    return;
  if (static_cast<std::byte*>(p) + bytes == base_ + top_)
    top_ = static_cast<std::size_t>(static_cast<std::byte*>(p) - base_);
  if (--live_ == 0)
    top_ = 0;
}

}  // namespace ql

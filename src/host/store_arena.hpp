#pragma once

#include <cstddef>
#include <memory_resource>

namespace ql {

// The memory of the player's run-time stores: one region of its own, handed out from the
// bottom up, so that the swapping executor can write it out, give it back to the system while
// a child program runs, and map it again at the same address. Freeing the last block handed
// out gives its room back, and once every block is freed the region is empty again. More than
// the region holds is std::bad_alloc.
class StoreArena final : public std::pmr::memory_resource {
 public:
  explicit StoreArena(std::size_t capacity);
  ~StoreArena() override;
  StoreArena(const StoreArena&) = delete;
  StoreArena& operator=(const StoreArena&) = delete;

  std::byte* base() const { return base_; }
  std::size_t capacity() const { return capacity_; }
  // The bytes from the base to the end of the highest block in use: what a swap must save.
  std::size_t Used() const { return top_; }
  bool Mapped() const { return mapped_; }

  // Gives the whole region back to the system; nothing in it may be touched until Remap.
  bool Unmap();
  // Maps the region again at the same address, zero-filled, with the first `populate` bytes
  // backed at once (one call rather than a fault per page); false when the address is taken.
  bool Remap(std::size_t populate = 0);

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }

  std::byte* base_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t top_ = 0;
  std::size_t live_ = 0;  // blocks handed out and not freed
  bool mapped_ = false;
};

}  // namespace ql

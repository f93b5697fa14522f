#pragma once

#include <memory>
#include <memory_resource>
#include <new>

namespace ql {

// A store of the run, given back to the memory it came from: the player's arena, which a
// swapped run writes out and gives back while its child runs, or the ordinary heap.
template <class T>
struct StoreDeleter {
  std::pmr::memory_resource* memory = nullptr;
  void operator()(T* store) const {
    store->~T();
    memory->deallocate(store, sizeof(T), alignof(T));
  }
};
template <class T>
using StorePtr = std::unique_ptr<T, StoreDeleter<T>>;

// A zero-filled store in that memory; std::bad_alloc when it has no room.
template <class T>
StorePtr<T> MakeStore(std::pmr::memory_resource* memory) {
  void* room = memory->allocate(sizeof(T), alignof(T));
  return StorePtr<T>(new (room) T{}, StoreDeleter<T>{memory});
}

}  // namespace ql

#pragma once

#include <cstddef>

#include "host/child_launcher.hpp"
#include "host/expanded_memory.hpp"
#include "host/image_swapper.hpp"
#include "host/store_arena.hpp"

namespace ql {

// The real program's children and the swapping of its run-time stores: the stores' arena,
// the expanded memory QLPLAY_EMS_KB asks for, the host launcher and the executor over them.
// It must outlive whatever allocates from the arena.
struct HostPlatform {
  // Room for the stores of the largest test, with plenty to spare; only what is used costs.
  static constexpr std::size_t kArenaBytes = std::size_t{16} << 20;

  StoreArena arena{kArenaBytes};
  ExpandedMemory ems{ExpandedMemory::ConfiguredKilobytes()};
  ChildLauncher launcher;
  ImageSwapper executor{arena, ems, launcher};
};

}  // namespace ql

#pragma once

#include <cstddef>

#include "platform/expanded_memory.hpp"
#include "platform/swap_arena.hpp"
#include "platform/swapping_executor.hpp"
#include "platform/system_launcher.hpp"

namespace ql {

// The real program's children and the swapping of its run-time stores: the stores' arena,
// the expanded memory QLPLAY_EMS_KB asks for, the host launcher and the executor over them.
// It must outlive whatever allocates from the arena.
struct ProcessPlatform {
  // Room for the stores of the largest test, with plenty to spare; only what is used costs.
  static constexpr std::size_t kArenaBytes = std::size_t{16} << 20;

  SwapArena arena{kArenaBytes};
  ExpandedMemory ems{ExpandedMemory::ConfiguredKilobytes()};
  SystemLauncher launcher;
  SwappingExecutor executor{arena, ems, launcher};
};

}  // namespace ql

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace ql {

// SHA-256 (FIPS 180-4), small and dependency-free: the executable checks its own image with it.
class Sha256 {
 public:
  using Digest = std::array<std::uint8_t, 32>;

  Sha256();
  void Update(std::span<const std::uint8_t> bytes);
  // Finishes the hash; the object must not be updated afterwards.
  Digest Finish();

  static Digest Of(std::span<const std::uint8_t> bytes);
  static std::string Hex(const Digest& digest);

 private:
  void Compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> block_{};
  std::size_t blockUsed_ = 0;
  std::uint64_t totalBytes_ = 0;
};

}  // namespace ql

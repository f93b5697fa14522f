#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace ql {

// SHA-256 (FIPS 180-4), small and dependency-free: the executable checks its own image with it.
// Where the processor has SHA instructions they compress the blocks, else portable code does;
// both give the same digests.
class Sha256 {
 public:
  using Digest = std::array<std::uint8_t, 32>;
  // kBest: the processor's SHA instructions where it has them, else the portable code.
  enum class Engine { kBest, kPortable };

  explicit Sha256(Engine engine = Engine::kBest);
  void Update(std::span<const std::uint8_t> bytes);
  // Finishes the hash; the object must not be updated afterwards.
  Digest Finish();
  // Whether this object compresses with the processor's instructions.
  bool UsesHardware() const { return compress_ != &CompressPortable; }

  static Digest Of(std::span<const std::uint8_t> bytes);
  // The digests of two messages. With the processor's instructions their common length is
  // compressed in one interleaved stream, about twice as fast as one after the other.
  static std::array<Digest, 2> OfPair(std::span<const std::uint8_t> first,
                                      std::span<const std::uint8_t> second,
                                      Engine engine = Engine::kBest);
  static std::string Hex(const Digest& digest);
  static bool HardwareAvailable();

 private:
  using State = std::array<std::uint32_t, 8>;
  using CompressFn = void (*)(State& state, const std::uint8_t* blocks, std::size_t count);
  static void CompressPortable(State& state, const std::uint8_t* blocks, std::size_t count);

  CompressFn compress_;
  State state_;
  std::array<std::uint8_t, 64> block_{};
  std::size_t blockUsed_ = 0;
  std::uint64_t totalBytes_ = 0;
};

}  // namespace ql

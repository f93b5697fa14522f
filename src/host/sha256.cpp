/*
 * Hashes bytes by running 64-byte blocks through one compression function, chosen in the
 * constructor and called through a pointer. Update keeps an unfinished block in block_ between
 * calls, and Finish pads through Update itself before reading the digest out of state_. OfPair
 * compresses the whole blocks two messages have in common side by side, then lets each object
 * finish alone.
 */
#include "host/sha256.hpp"

#include <algorithm>
#include <bit>

#include "host/sha256_rounds.hpp"

namespace ql {
namespace {

using sha256::kInitial;
using sha256::kRound;

// Built from single bytes, so neither the host's byte order nor the pointer's alignment matters.
std::uint32_t LoadBigEndian(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

void CompressBlock(std::array<std::uint32_t, 8>& state, const std::uint8_t* block) {
  std::array<std::uint32_t, 64> w{};
  for (int i = 0; i < 16; ++i)
    w[i] = LoadBigEndian(block + 4 * i);
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  // These are copies: state must keep its old values for the additions at the end.
  auto [a, b, c, d, e, f, g, h] = state;
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t s1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
    const std::uint32_t choose = (e & f) ^ (~e & g);
    const std::uint32_t t1 = h + s1 + choose + kRound[i] + w[i];
    const std::uint32_t s0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
    const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const std::uint32_t t2 = s0 + majority;
    // Shifted from h down, so that each variable takes its neighbour's value from before this
    // round.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  const std::array<std::uint32_t, 8> add = {a, b, c, d, e, f, g, h};
  for (int i = 0; i < 8; ++i)
    state[i] += add[i];
}

}  // namespace

Sha256::Sha256(Engine engine)
    : compress_(engine != Engine::kPortable && HardwareAvailable() ? &sha256::CompressHardware
                                                                   : &CompressPortable),
      state_(kInitial) {}

bool Sha256::HardwareAvailable() {
  // The processor does not change while the program runs: ask it once.
  static const bool available = sha256::HardwareAvailable();
  return available;
}

void Sha256::CompressPortable(State& state, const std::uint8_t* blocks, std::size_t count) {
  for (std::size_t b = 0; b < count; ++b)
    CompressBlock(state, blocks + 64 * b);
}

void Sha256::Update(std::span<const std::uint8_t> bytes) {
  totalBytes_ += bytes.size();
  std::size_t at = 0;
  if (blockUsed_ > 0) {
    // With 60 bytes held and 10 arriving, 4 complete the block and the other 6 are buffered below.
    const std::size_t taken = std::min(bytes.size(), block_.size() - blockUsed_);
    std::copy_n(bytes.begin(), taken, block_.begin() + static_cast<std::ptrdiff_t>(blockUsed_));
    blockUsed_ += taken;
    at = taken;
    if (blockUsed_ < block_.size())
      return;
    compress_(state_, block_.data(), 1);
    blockUsed_ = 0;
  }
  // Whole blocks straight from the input; only the ragged end goes through block_.
  const std::size_t whole = (bytes.size() - at) / block_.size();
  if (whole > 0) {
    compress_(state_, bytes.data() + at, whole);
    at += whole * block_.size();
  }
  // block_ holds nothing pending here, so the tail, always under 64 bytes, goes to its front.
  std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), block_.begin());
  blockUsed_ = bytes.size() - at;
}

Sha256::Digest Sha256::Finish() {
  // Taken before padding, because Update counts the padding bytes too.
  const std::uint64_t bits = totalBytes_ * 8;
  const std::uint8_t one = 0x80;
  Update({&one, 1});
  const std::uint8_t zero = 0;
  // A 60-byte message stands at 61 after the marker: 3 zeros complete that block and 56 more start
  // the next. The 8 length bytes then fill it, so Update compresses it and nothing stays buffered.
  while (blockUsed_ != 56)
    Update({&zero, 1});
  std::array<std::uint8_t, 8> length{};
  for (int i = 0; i < 8; ++i)
    length[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
  Update(length);
  Digest digest{};
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 4; ++j)
      digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * j));
  }
  return digest;
}

Sha256::Digest Sha256::Of(std::span<const std::uint8_t> bytes) {
  Sha256 hash;
  hash.Update(bytes);
  return hash.Finish();
}

std::array<Sha256::Digest, 2> Sha256::OfPair(std::span<const std::uint8_t> first,
                                             std::span<const std::uint8_t> second, Engine engine) {
  Sha256 a(engine), b(engine);
  if (a.UsesHardware()) {
    // Lengths of 200 and 130 give 2 shared blocks, leaving 72 and 2 bytes for the separate
    // updates.
    const std::size_t together = std::min(first.size(), second.size()) / a.block_.size();
    sha256::CompressHardwarePair(a.state_, first.data(), b.state_, second.data(), together);
    const std::size_t done = together * a.block_.size();
    // The pair call bypasses Update, so the count that Finish encodes is set here; blockUsed_ is
    // still 0, as whole blocks were taken.
    a.totalBytes_ = b.totalBytes_ = done;
    first = first.subspan(done);
    second = second.subspan(done);
  }
  a.Update(first);
  b.Update(second);
  return {a.Finish(), b.Finish()};
}

std::string Sha256::Hex(const Digest& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t byte : digest) {
    // High half first, with leading zeros kept: 0x0A becomes "0a".
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0x0F]);
  }
  return text;
}

}  // namespace ql

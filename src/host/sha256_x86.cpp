// SHA-256 block compression with the x86 SHA extensions. Built with -msha -msse4.1 -mssse3;
// nothing here runs unless the processor reports those features at run time.
#include "host/sha256_rounds.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace ql::sha256 {

#if defined(__x86_64__) || defined(__i386__)

namespace {

// Compresses count blocks of each of Lanes messages. The round instruction's latency, not its
// throughput, bounds one message: the rounds of independent messages interleave in the gaps.
template <int Lanes>
void CompressLanes(std::array<std::uint32_t, 8>* const (&states)[Lanes],
                   const std::uint8_t* const (&blocks)[Lanes], std::size_t count) {
  // Big-endian words from the message bytes.
  const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  // The instructions keep the state as ABEF and CDGH.
  __m128i abef[Lanes], cdgh[Lanes];
  for (int l = 0; l < Lanes; ++l) {
    const __m128i dcba = _mm_shuffle_epi32(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(&(*states[l])[0])), 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(&(*states[l])[4])), 0x1B);
    abef[l] = _mm_alignr_epi8(dcba, efgh, 8);
    cdgh[l] = _mm_blend_epi16(efgh, dcba, 0xF0);
  }

  for (std::size_t b = 0; b < count; ++b) {
    __m128i abefSaved[Lanes], cdghSaved[Lanes];
    // w[l][g % 4] holds the message words 4g to 4g+3 of lane l's group of four rounds g.
    __m128i w[Lanes][4];
    for (int l = 0; l < Lanes; ++l) {
      abefSaved[l] = abef[l];
      cdghSaved[l] = cdgh[l];
    }
#pragma GCC unroll 16
    for (int g = 0; g < 16; ++g) {
      const __m128i round = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kRound[4 * g]));
#pragma GCC unroll 4
      for (int l = 0; l < Lanes; ++l) {
        __m128i& words = w[l][g & 3];
        if (g < 4) {
          words = _mm_shuffle_epi8(
              _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks[l] + 64 * b + 16 * g)),
              byteSwap);
        } else {
          const __m128i& previous = w[l][(g - 1) & 3];
          const __m128i sum = _mm_add_epi32(_mm_sha256msg1_epu32(words, w[l][(g - 3) & 3]),
                                            _mm_alignr_epi8(previous, w[l][(g - 2) & 3], 4));
          words = _mm_sha256msg2_epu32(sum, previous);
        }
        __m128i message = _mm_add_epi32(words, round);
        cdgh[l] = _mm_sha256rnds2_epu32(cdgh[l], abef[l], message);
        message = _mm_shuffle_epi32(message, 0x0E);
        abef[l] = _mm_sha256rnds2_epu32(abef[l], cdgh[l], message);
      }
    }
    for (int l = 0; l < Lanes; ++l) {
      abef[l] = _mm_add_epi32(abef[l], abefSaved[l]);
      cdgh[l] = _mm_add_epi32(cdgh[l], cdghSaved[l]);
    }
  }

  for (int l = 0; l < Lanes; ++l) {
    const __m128i feba = _mm_shuffle_epi32(abef[l], 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh[l], 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&(*states[l])[0]),
                     _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&(*states[l])[4]), _mm_alignr_epi8(dchg, feba, 8));
  }
}

}  // namespace

bool HardwareAvailable() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0)
    return false;
  const bool sse = (ecx & bit_SSSE3) != 0 && (ecx & bit_SSE4_1) != 0;
  if (!sse || __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0)
    return false;
  return (ebx & bit_SHA) != 0;
}

void CompressHardware(std::array<std::uint32_t, 8>& state, const std::uint8_t* blocks,
                      std::size_t count) {
  CompressLanes<1>({&state}, {blocks}, count);
}

void CompressHardwarePair(std::array<std::uint32_t, 8>& first, const std::uint8_t* firstBlocks,
                          std::array<std::uint32_t, 8>& second, const std::uint8_t* secondBlocks,
                          std::size_t count) {
  CompressLanes<2>({&first, &second}, {firstBlocks, secondBlocks}, count);
}

#else

bool HardwareAvailable() {
  return false;
}

void CompressHardware(std::array<std::uint32_t, 8>&, const std::uint8_t*, std::size_t) {}

void CompressHardwarePair(std::array<std::uint32_t, 8>&, const std::uint8_t*,
                          std::array<std::uint32_t, 8>&, const std::uint8_t*, std::size_t) {}

#endif

}  // namespace ql::sha256

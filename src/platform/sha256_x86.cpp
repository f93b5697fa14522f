// SHA-256 block compression with the x86 SHA extensions. Built with -msha -msse4.1 -mssse3;
// nothing here runs unless the processor reports those features at run time.
#include "platform/sha256_rounds.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace ql::sha256 {

#if defined(__x86_64__) || defined(__i386__)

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
  // Big-endian words from the message bytes.
  const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  // The instructions keep the state as ABEF and CDGH.
  __m128i tmp =
      _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0])), 0xB1);
  __m128i state1 =
      _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4])), 0x1B);
  __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);
  state1 = _mm_blend_epi16(state1, tmp, 0xF0);

  for (std::size_t b = 0; b < count; ++b) {
    const std::uint8_t* data = blocks + 64 * b;
    const __m128i abefSaved = state0;
    const __m128i cdghSaved = state1;
    // w[g % 4] holds the message words 4g to 4g+3 of the group of four rounds g.
    __m128i w[4];
#pragma GCC unroll 16
    for (int g = 0; g < 16; ++g) {
      __m128i& words = w[g & 3];
      if (g < 4) {
        words = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * g)),
                                 byteSwap);
      } else {
        const __m128i& previous = w[(g - 1) & 3];
        const __m128i sum = _mm_add_epi32(_mm_sha256msg1_epu32(words, w[(g - 3) & 3]),
                                          _mm_alignr_epi8(previous, w[(g - 2) & 3], 4));
        words = _mm_sha256msg2_epu32(sum, previous);
      }
      __m128i message =
          _mm_add_epi32(words, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kRound[4 * g])));
      state1 = _mm_sha256rnds2_epu32(state1, state0, message);
      message = _mm_shuffle_epi32(message, 0x0E);
      state0 = _mm_sha256rnds2_epu32(state0, state1, message);
    }
    state0 = _mm_add_epi32(state0, abefSaved);
    state1 = _mm_add_epi32(state1, cdghSaved);
  }

  tmp = _mm_shuffle_epi32(state0, 0x1B);
  state1 = _mm_shuffle_epi32(state1, 0xB1);
  state0 = _mm_blend_epi16(tmp, state1, 0xF0);
  state1 = _mm_alignr_epi8(state1, tmp, 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), state0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), state1);
}

#else

bool HardwareAvailable() {
  return false;
}

void CompressHardware(std::array<std::uint32_t, 8>&, const std::uint8_t*, std::size_t) {}

#endif

}  // namespace ql::sha256

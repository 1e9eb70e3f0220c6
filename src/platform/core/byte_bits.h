#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvantic {

// Bytes are looked for 64 at a time, as one bit per byte, so that the many short lines of a
// listing are cut with a bit scan each instead of a library call each.
inline constexpr std::size_t kByteBitsChunk = 64;

// Bit i is set where chunk[i] equals byte, for the 64 bytes from chunk (all readable, at any
// alignment).
inline std::uint64_t byteBits(const char* chunk, char byte) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(byte);
  std::uint64_t bits = 0;
  for (std::ptrdiff_t part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + 16 * part));
    const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
    bits |= static_cast<std::uint64_t>(found) << (16 * part);
  }
  return bits;
#else
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < kByteBitsChunk; ++i)
    bits |= static_cast<std::uint64_t>(chunk[i] == byte) << i;
  return bits;
#endif
}

// The bits of two bytes in one chunk, found in one pass over it.
struct ByteBitsPair {
  std::uint64_t first = 0;
  std::uint64_t second = 0;
};

// byteBits of both bytes, with one load of each part of the chunk.
inline ByteBitsPair byteBitsPair(const char* chunk, char first, char second) {
#if defined(__SSE2__)
  const __m128i wantedFirst = _mm_set1_epi8(first);
  const __m128i wantedSecond = _mm_set1_epi8(second);
  ByteBitsPair bits;
  for (std::ptrdiff_t part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + 16 * part));
    const auto foundFirst =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wantedFirst)));
    const auto foundSecond =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wantedSecond)));
    bits.first |= static_cast<std::uint64_t>(foundFirst) << (16 * part);
    bits.second |= static_cast<std::uint64_t>(foundSecond) << (16 * part);
  }
  return bits;
#else
  return {byteBits(chunk, first), byteBits(chunk, second)};
#endif
}

// Bit i is set where bytes[i] equals byte, for 16 bytes at any alignment.
inline unsigned byteBits16(const char* bytes, char byte) {
#if defined(__SSE2__)
  const __m128i loaded = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(loaded, _mm_set1_epi8(byte))));
#else
  unsigned bits = 0;
  for (unsigned i = 0; i < 16; ++i) bits |= static_cast<unsigned>(bytes[i] == byte) << i;
  return bits;
#endif
}

}  // namespace morvantic

// Finding the next of a few delimiter bytes, sixteen bytes at a time where the
// processor has SSE2: the table is scanned twice per run, byte by byte it is
// the largest cost of a conversion.
#pragma once

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrinok {

// The first byte in [p, stop) equal to one of `Bytes`, or stop.
template <char... Bytes>
inline const char* FindAny(const char* p, const char* stop) {
#if defined(__SSE2__)
  for (; stop - p >= 16; p += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hits = _mm_setzero_si128();
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(Bytes)))), ...);
    if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits)))
      return p + std::countr_zero(mask);
  }
#endif
  while (p != stop && ((*p != Bytes) && ...)) ++p;
  return p;
}

}  // namespace tavrinok

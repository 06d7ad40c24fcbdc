// Finding delimiter bytes sixteen at a time where the processor has SSE2: the
// table is scanned twice per run, and byte by byte that scan is the largest
// cost of a conversion.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrinok {

constexpr std::size_t kScanWidth = 16;

// Bit i is set when p[i] is one of `Bytes`, for i below 16.
template <char... Bytes>
inline unsigned MatchMask(const char* p) {
#if defined(__SSE2__)
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i hits = _mm_setzero_si128();
  ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(Bytes)))), ...);
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
#else
  unsigned mask = 0;
  for (std::size_t i = 0; i < kScanWidth; ++i)
    if (((p[i] == Bytes) || ...)) mask |= 1u << i;
  return mask;
#endif
}

// The same for a text shorter than sixteen bytes, which must not be read past.
template <char... Bytes>
inline unsigned TailMatchMask(const char* p, std::size_t size) {
  unsigned mask = 0;
  for (std::size_t i = 0; i < size; ++i)
    if (((p[i] == Bytes) || ...)) mask |= 1u << i;
  return mask;
}

// Calls `onMatch(offset)` for each byte of [p, p + size) that is one of
// `Bytes`, in order, until it returns true; returns whether one did.
template <char... Bytes, typename OnMatch>
inline bool ForEachMatch(const char* p, std::size_t size, OnMatch onMatch) {
  std::size_t offset = 0;
  const auto visit = [&](unsigned mask) {
    for (; mask != 0; mask &= mask - 1)
      if (onMatch(offset + static_cast<std::size_t>(std::countr_zero(mask)))) return true;
    return false;
  };
  for (; size - offset >= kScanWidth; offset += kScanWidth)
    if (visit(MatchMask<Bytes...>(p + offset))) return true;
  const std::size_t rest = size - offset;
  if (rest == 0) return false;
  // The last sixteen bytes again, shifted past those already seen, saves a
  // byte loop over the rest.
  return visit(size >= kScanWidth
                   ? MatchMask<Bytes...>(p + size - kScanWidth) >> (kScanWidth - rest)
                   : TailMatchMask<Bytes...>(p + offset, rest));
}

// Bits set in a sixteen-byte mask. std::popcount is a library call where the
// processor's POPCNT cannot be assumed.
inline std::size_t MatchCount(unsigned mask) {
  mask = mask - ((mask >> 1) & 0x5555u);
  mask = (mask & 0x3333u) + ((mask >> 2) & 0x3333u);
  mask = (mask + (mask >> 4)) & 0x0F0Fu;
  return (mask + (mask >> 8)) & 0x1Fu;
}

// Stores the offsets of the first `limit` bytes of [p, p + size) that are one
// of `Bytes` into `out`, which has room for `limit + kScanWidth - 1`; returns
// how many were found, up to `limit`. Each sixteen bytes' offsets are stored
// four at a time, whatever their number: a branch per match would mispredict
// on every cell of every line.
template <char... Bytes>
inline std::size_t CollectMatches(const char* p, std::size_t size, std::size_t* out,
                                  std::size_t limit) {
  std::size_t found = 0;
  const auto store = [&](unsigned mask, std::size_t offset) {
    std::size_t* slot = out + found;
    found += MatchCount(mask);
    do {
      for (int i = 0; i < 4; ++i, mask &= mask - 1)
        *slot++ = offset + static_cast<std::size_t>(std::countr_zero(mask));
    } while (mask != 0);
  };
  std::size_t offset = 0;
  for (; size - offset >= kScanWidth && found < limit; offset += kScanWidth)
    store(MatchMask<Bytes...>(p + offset), offset);
  const std::size_t rest = size - offset;
  if (found < limit && rest != 0)
    store(size >= kScanWidth ? MatchMask<Bytes...>(p + size - kScanWidth) >> (kScanWidth - rest)
                             : TailMatchMask<Bytes...>(p + offset, rest),
          offset);
  return found < limit ? found : limit;
}

constexpr std::size_t kWideScanWidth = 64;

// Bit i is set when p[i] is one of `Bytes`, for i below 64: a block of a
// buffer scanned once for every line it holds.
template <char... Bytes>
inline std::uint64_t WideMatchMask(const char* p) {
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < kWideScanWidth; i += kScanWidth)
    mask |= std::uint64_t{MatchMask<Bytes...>(p + i)} << i;
  return mask;
}

}  // namespace tavrinok

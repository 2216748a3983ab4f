// Bytes sixteen at a time, where the target holds them in one register.
#ifndef ZELMAN_BYTE_LANES_H_
#define ZELMAN_BYTE_LANES_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

// Sixteen bytes, compared and combined lane by lane; a comparison gives FFh
// in each lane where it holds. Passed by reference: a target without such
// registers would pass them otherwise.
using byte_lanes = unsigned char __attribute__((vector_size(16)));
// Sums of many lanes' values, in two halves that a block's bytes cannot
// overflow.
using lane_sums = long long __attribute__((vector_size(16)));
inline std::size_t total(const lane_sums& sums) {
  return static_cast<std::size_t>(sums[0] + sums[1]);
}

// The program's one choice made by the compiler's own macros: SSE2, which
// every x86-64 has. Elsewhere, as on the 386 that DOS runs on, the compiler
// would take the lanes a byte at a time, slower than the plain code its
// callers use then.
#if defined(__SSE2__)
constexpr bool whole_lanes = true;
// The lanes of `mask` that are not zero, as the bits of a number from the
// lowest, lane 0.
inline unsigned lane_bits(const byte_lanes& mask) {
  using char_lanes = char __attribute__((vector_size(16)));
  return static_cast<unsigned>(__builtin_ia32_pmovmskb128(reinterpret_cast<char_lanes>(mask)));
}
// Adds the sum of the sixteen lanes' values to `sums`, kept in halves.
inline void add_lane_sum(const byte_lanes& lanes, lane_sums& sums) {
  using char_lanes = char __attribute__((vector_size(16)));
  sums += __builtin_ia32_psadbw128(reinterpret_cast<char_lanes>(lanes), char_lanes{});
}
#else
constexpr bool whole_lanes = false;
inline unsigned lane_bits(const byte_lanes&) {
  return 0;
}
inline void add_lane_sum(const byte_lanes&, lane_sums&) {}
#endif

inline void load_lanes(const char* bytes, byte_lanes& lanes) {
  std::memcpy(&lanes, bytes, sizeof lanes);
}

// The first lane of `mask` that is not zero; 16 for none.
inline unsigned first_lane(const byte_lanes& mask) {
  const unsigned bits = lane_bits(mask);
  return bits != 0 ? static_cast<unsigned>(__builtin_ctz(bits)) : 16;
}

// How many lanes `bits` (as lane_bits gives them) holds: counted by halves,
// as a target without a counting instruction would call a function for it.
inline unsigned lane_count(unsigned bits) {
  bits -= bits >> 1 & 0x5555U;
  bits = (bits & 0x3333U) + (bits >> 2 & 0x3333U);
  bits = (bits + (bits >> 4)) & 0x0F0FU;
  return (bits + (bits >> 8)) & 0x1FU;
}

// The first `c` among the `size` bytes at `bytes`, or null: for a few
// bytes, where a call of memchr would cost more than the search.
inline const char* find_near(const char* bytes, char c, std::size_t size) {
  // Two vectors a step, lines being longer than one.
  std::size_t at = 0;
  for (; whole_lanes && size - at >= 32; at += 32) {
    byte_lanes low;
    byte_lanes high;
    load_lanes(bytes + at, low);
    load_lanes(bytes + at + 16, high);
    low = reinterpret_cast<byte_lanes>(low == c);
    high = reinterpret_cast<byte_lanes>(high == c);
    if (first_lane(low | high) == 16) continue;
    const unsigned lane = first_lane(low);
    return bytes + at + (lane != 16 ? lane : 16 + first_lane(high));
  }
  return static_cast<const char*>(std::memchr(bytes + at, c, size - at));
}

#endif  // ZELMAN_BYTE_LANES_H_

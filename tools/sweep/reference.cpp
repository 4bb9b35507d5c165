// SPDX-License-Identifier: BSL-1.0
#include "reference.h"

namespace {

constexpr uint64_t kPowersOfTen[10] = {1,      10,      100,      1000,      10000,
                                       100000, 1000000, 10000000, 100000000, 1000000000};

unsigned BitLength(uint64_t x) {
  return x == 0 ? 0 : 64 - static_cast<unsigned>(__builtin_clzll(x));
}

// x rounded to 24 significant bits, nearest, ties to even.
uint64_t RoundTo24Bits(uint64_t x) {
  const unsigned length = BitLength(x);
  if (length <= 24) return x;
  const unsigned drop = length - 24;
  uint64_t kept = x >> drop;
  const uint64_t rest = x & ((uint64_t{1} << drop) - 1);
  const uint64_t half = uint64_t{1} << (drop - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;  // 2^24 is still exact
  return kept << drop;
}

}  // namespace

char* WriteDecimal(uint32_t value, unsigned width, char* out) {
  if (width == 0) {  // as many digits as the value has
    width = 1;
    for (uint32_t rest = value / 10; rest != 0; rest /= 10) ++width;
  }
  for (unsigned i = width; i-- > 0; value /= 10) out[i] = static_cast<char>('0' + value % 10);
  return out + width;
}

ExactSplit SplitExactly(uint32_t bits) {
  if (bits > 0x7F800000u) return {0, 0, 0};             // NaN, and every negative (sign bit)
  if (bits >= 0x4F800000u) return {0xFFFFFFFFu, 0, 0};  // 2^32 and above, infinity
  const uint32_t biased = bits >> 23;
  const uint32_t significand = biased == 0 ? (bits & 0x7FFFFF) : ((bits & 0x7FFFFF) | 0x800000);
  // value = significand * 2^(exponent), with exponent = biased - 150 (subnormals: -149)
  const int exponent = biased == 0 ? -149 : static_cast<int>(biased) - 150;
  if (exponent >= 0) return {significand << exponent, 0, 0};
  const uint32_t shift = static_cast<uint32_t>(-exponent);
  if (shift >= 24) return {0, significand, shift};
  return {significand >> shift, significand & ((1u << shift) - 1), shift};
}

uint32_t FractionDigits(const ExactSplit& split, uint32_t decimals) {
  // Below 2^24 * 10^9 < 2^54: exact. A product that is subnormal as a single is far below 1, and
  // its digits are 0 however it rounds.
  const uint64_t rounded = RoundTo24Bits(uint64_t{split.numerator} * kPowersOfTen[decimals]);
  return split.shift >= 64 ? 0 : static_cast<uint32_t>(rounded >> split.shift);
}

char* WriteFraction(const ExactSplit& split, uint32_t decimals, char* point) {
  if (decimals == 0) return point;
  *point = '.';
  return WriteDecimal(FractionDigits(split, decimals), decimals, point + 1);
}

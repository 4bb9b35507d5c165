// SPDX-License-Identifier: BSL-1.0
#include "double_cases.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint64_t kSignBit = uint64_t{1} << 63;
constexpr uint64_t kFractionMask = (uint64_t{1} << 52) - 1;
constexpr uint32_t kBias = 1023;
constexpr uint32_t kExponentMax = 2047;  // the infinities' and NaNs'

// SplitMix64: each draw's generator starts from the seed and the draw's index alone.
constexpr uint64_t kGolden = 0x9E3779B97F4A7C15u;
uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}
struct Random {
  uint64_t state;
  uint64_t Next() { return Mix(state += kGolden); }
  uint32_t Below(uint32_t bound) { return static_cast<uint32_t>(Next() % bound); }
};

uint64_t Compose(bool negative, uint32_t biased, uint64_t fraction) {
  return (negative ? kSignBit : 0) | (uint64_t{biased} << 52) | (fraction & kFractionMask);
}

uint64_t Bits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// k / 2^(d + 1) for an odd k of `length` bits (1 to 53) and d from 0 to 1073: d + 1 fraction
// digits, the last a 5, so a tie at d decimals.
uint64_t Tie(uint64_t k, uint32_t length, uint32_t d) {
  const int exponent = static_cast<int>(length) - 2 - static_cast<int>(d);  // the leading bit's
  if (exponent >= 1 - static_cast<int>(kBias))
    return Compose(false, static_cast<uint32_t>(exponent + static_cast<int>(kBias)),
                   k << (53 - length));
  return k << (1073 - d);  // a subnormal, k * 2^(1073 - d) units of 2^-1074, below 2^52
}

// An odd number of `length` bits, its top bit set.
uint64_t OddOfLength(uint64_t random, uint32_t length) {
  const uint64_t top = uint64_t{1} << (length - 1);
  return ((random & (top - 1)) | top | 1);
}

}  // namespace

void StructuredDecimals(uint32_t fraction_digits, uint32_t decimals[kStructuredCounts]) {
  uint32_t count = 0;
  for (const uint32_t d : kStructuredDecimals) decimals[count++] = d;
  decimals[count++] = fraction_digits > 0 ? fraction_digits - 1 : 0;
  decimals[count++] = fraction_digits;
  decimals[count] = fraction_digits + 1;
}

DoubleCases MakeDoubleCases(uint64_t seed) {
  DoubleCases cases;
  cases.seed = seed;
  for (int n = -323; n <= 308; ++n) {
    char text[8];
    std::snprintf(text, sizeof text, "1e%d", n);
    cases.powers_of_ten[n + 323] = Bits(std::strtod(text, nullptr));
  }
  auto add = [&](uint64_t bits) {
    cases.structured.push_back(bits);
    cases.structured.push_back(bits ^ kSignBit);
  };
  // The values whose digits are known hard or extreme.
  const uint64_t two53 = Bits(9007199254740992.0), two64 = Bits(18446744073709551616.0),
                 e23 = Bits(1e23);
  const uint64_t specials[] = {
      0, 1, kFractionMask, kFractionMask + 1, Bits(DBL_MAX),  // 0, the subnormals' ends, DBL_MIN
      two53 - 1, two53, two53 + 1, Bits(4503599627370496.0), Bits(4503599627370495.5),
      Bits(9223372036854775808.0), two64 - 1, two64, two64 + 1, e23 - 1, e23, e23 + 1, Bits(1e22),
      Bits(9.995), Bits(0.9999999999999999), Bits(0.1), Bits(0.5), Bits(1.5), Bits(2.5),
      Bits(0.125), Bits(0.375), Bits(1e-5), Bits(123.456), Bits(1.0 / 3), Bits(2.0 / 3),
      Bits(1e308), Bits(1e-308), Bits(5e-324),
      Compose(false, kExponentMax, 0),                   // infinity
      Compose(false, kExponentMax, uint64_t{1} << 51),   // the quiet NaN
      Compose(false, kExponentMax, 1),                   // signalling NaNs
      Compose(false, kExponentMax, (uint64_t{1} << 51) - 1), Compose(false, kExponentMax, ~0u),
      ~kSignBit};                                        // every bit but the sign
  for (const uint64_t bits : specials) add(bits);
  // Around each power of ten from 10^-323 to 10^308: the double nearest it and its two
  // neighbours, one of them nextafter(10^n, 0) when the nearest is above.
  for (const uint64_t power : cases.powers_of_ten)
    for (const uint64_t bits : {power - 1, power, power + 1}) add(bits);
  // The ties at every decimals d from 0 to 1073 (the smallest subnormal has 1074 digits): k
  // of 1, 2, 53 bits and seeded lengths.
  Random random{Mix(seed ^ 0x7469657321u)};
  for (uint32_t d = 0; d <= 1073; ++d) {
    const uint32_t lengths[] = {1, 2, 53, 1 + random.Below(53), 1 + random.Below(53),
                                1 + random.Below(53), 1 + random.Below(53)};
    for (const uint32_t length : lengths) {
      const uint64_t k = length == 53 && d % 2 == 0 ? (uint64_t{1} << 53) - 1
                                                    : OddOfLength(random.Next(), length);
      add(Tie(k, length, d));
    }
  }
  // Every biased exponent, with the significand's fraction bits 0, 1, 2^51, 2^52 - 1 and seeded.
  for (uint32_t biased = 0; biased <= kExponentMax; ++biased) {
    const uint64_t fractions[] = {0, 1, uint64_t{1} << 51, kFractionMask};
    for (const uint64_t fraction : fractions)
      add(Compose(false, biased, fraction));
    for (uint32_t i = 0; i < kRandomSignificands; ++i)
      add(Compose(false, biased, random.Next()));
  }
  return cases;
}

DoubleDraw DoubleCases::Draw(uint64_t index) const {
  Random random{Mix(seed + Mix(index))};
  const uint64_t r = random.Next();
  const bool negative = (r >> 63) != 0;
  uint64_t bits;
  switch (r % 16) {
    default:  // 0 to 4: any encoding
      bits = random.Next();
      break;
    case 5:
    case 6: {  // within two steps of the double nearest 10^n, -323 <= n <= 308
      const uint64_t power = powers_of_ten[random.Below(308 + 323 + 1)];
      bits = Compose(negative, 0, 0) | (power + random.Below(5) - 2);
      break;
    }
    case 7:
    case 8: {  // a tie at d decimals, d mostly small
      const uint32_t d = random.Below(2) != 0 ? random.Below(30) : random.Below(1074);
      const uint32_t length = 1 + random.Below(53);
      bits = Compose(negative, 0, 0) | Tie(OddOfLength(random.Next(), length), length, d);
      break;
    }
    case 9: {  // the magnitudes most programs print: 2^-40 to 2^70
      const uint32_t biased = kBias - 40 + random.Below(111);
      bits = Compose(negative, biased, random.Next());
      break;
    }
    case 10: {  // 2^-12 to 2^116, around where the last fraction bit goes, often a short fraction
      const uint32_t biased = kBias + 52 - 64 + random.Below(129);
      const uint32_t cleared = random.Below(53);  // low fraction bits set to 0
      bits = Compose(negative, biased, random.Next() & ~((uint64_t{1} << cleared) - 1));
      break;
    }
    case 11: {  // few significant bits at any exponent
      const uint32_t biased = random.Below(kExponentMax);
      const uint32_t kept = random.Below(53);  // fraction bits kept from the top
      bits = Compose(negative, biased, kept == 0 ? 0 : random.Next() << (52 - kept));
      break;
    }
    case 12: {  // the subnormals and the smallest normals, often with few bits
      const uint32_t biased = random.Below(3);
      const uint32_t shift = random.Below(52);
      bits = Compose(negative, biased, random.Next() >> shift);
      break;
    }
    case 13: {  // the largest finite values
      const uint32_t biased = kExponentMax - 1 - random.Below(8);
      bits = Compose(negative, biased, random.Next());
      break;
    }
    case 14: {  // the integers from 1 to 2^53
      const uint32_t places = random.Below(53);  // bits after the leading one
      const uint64_t fraction = places == 0 ? 0 : (random.Next() & kFractionMask) >> (52 - places);
      bits = Compose(negative, kBias + places, fraction << (52 - places));
      break;
    }
    case 15: {  // zeros, the ends of the range, infinities and NaNs
      const uint64_t ends[] = {0, 1, Compose(false, kExponentMax - 1, kFractionMask),
                               Compose(false, kExponentMax, 0),
                               Compose(false, kExponentMax, random.Next() | 1)};
      bits = Compose(negative, 0, 0) | ends[random.Below(5)];
      break;
    }
  }
  return {bits, random.state};
}

void DoubleCases::DrawCalls(DoubleDraw draw, uint32_t fraction_digits,
                            DecimalsAndRounding calls[kDrawCalls]) {
  Random random{draw.state};
  const uint32_t last = fraction_digits > 0 ? fraction_digits - 1 : 0;
  for (uint32_t rounding = 0; rounding < 4; ++rounding) calls[rounding] = {last, rounding};
  for (uint32_t i = 4; i < 8; ++i) calls[i] = {random.Below(21), random.Below(4)};
  calls[8] = {random.Below(fraction_digits + 3), random.Below(4)};
  calls[9] = {random.Below(kDoubleDecimalsMax + 1), random.Below(4)};
  calls[10] = {fraction_digits, random.Below(4)};
  calls[11] = {21 + random.Below(40), random.Below(4)};
}

// SPDX-License-Identifier: BSL-1.0
// decimal_text_double_fast_bounds: the bounds the double's fast paths (format/double_fixed_fast.h)
// rely on that no static_assert can check cheaply, checked with the library's own internal code
// as the target's compiler builds it:
//   - the long path's limbs: for every number of places p a fraction below one has (53 to 1074),
//     the significand times 5^z for the z zeros skipped at once, and after every count k of digits
//     taken the product of the step that can follow, below both 2^53 * 5^(k + c) and
//     2^(p - k) * 5^c, stay within kLongLimbs limbs (5^n's bit length counted exactly);
//   - the zeros a tiny double certainly begins with: 10^Log10Of2Times(p - 53) at most 2^(p - 53),
//     for every p;
//   - the product of four 32-bit products (what 32-bit processors run) against the compiler's
//     where there is one, and against a reconstruction from 16-bit pieces elsewhere, on edge and
//     random operands;
//   - the division of two words by 10^19 (WideText's): quotient * 10^19 + remainder gives the
//     dividend back, and the remainder is below 10^19, on edge and random dividends;
//   - the split at 10^152 of the integers from 2^505 up: the quotient and the remainder give X
//     back, the remainder below 10^152, on random values of every limb offset and on one that
//     takes the estimate's correction;
//   (the long path, the division and the split where they are compiled: with a 128-bit product)
//   - DigitCountWide and WriteWide at every power of ten below 2^64 and about it, and WriteWide on
//     random values of every digit count, against the digits from divisions.
// Prints one line per check and a final "decimal_text_double_fast_bounds: N checks, 0 failed".
#include <stdint.h>
#include <stdio.h>

#include "bounds_report.h"
#include "double_fixed_fast.h"

namespace {

using namespace decimal_text::double_fast;
using decimal_text::Binary64;
using decimal_text::Log10Of2Times;

// A small generator of its own (xorshift64*), the same sequence on every target.
uint64_t state = 0x9E3779B97F4A7C15u;
uint64_t Random() {
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  return state * 0x2545F4914F6CDD1Du;
}

#ifdef DECIMAL_TEXT_DOUBLE_LIMB_PATHS
// The bit lengths of 5^n for n up to kFiveMax, from 5^n in 32-bit limbs.
constexpr uint32_t kFiveMax = Binary64::kPlacesMax + kSkipStepDigits;
uint32_t five_bits[kFiveMax + 1];
void CountFiveBits() {
  uint32_t limbs[84] = {1};  // 5^1101 < 2^2558: 80 limbs
  uint32_t used = 1;
  for (uint32_t n = 0; n <= kFiveMax; ++n) {
    uint32_t length = 32 * (used - 1);
    for (uint32_t top = limbs[used - 1]; top != 0; top >>= 1) ++length;
    five_bits[n] = length;
    uint64_t carry = 0;
    for (uint32_t i = 0; i < used; ++i) {
      const uint64_t product = uint64_t{limbs[i]} * 5 + carry;
      limbs[i] = static_cast<uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs[used++] = static_cast<uint32_t>(carry);
  }
}

bool LongLimbsSuffice() {
  const uint32_t width = Binary64::kSignificandBits + 1;
  const uint32_t room = kLongLimbs * kWordBits;
  for (uint32_t places = width; places <= Binary64::kPlacesMax; ++places) {
    // The zeros skipped at once: the significand times 5^zeros, up to the certain zeros.
    const uint32_t certain = Log10Of2Times(places - width);
    if (width + five_bits[certain] > room) {
      printf("%u places, %u zeros skipped: %u bits\n", static_cast<unsigned>(places),
             static_cast<unsigned>(certain), static_cast<unsigned>(width + five_bits[certain]));
      return false;
    }
    // Then steps of 16 digits at most, after any count k of digits taken.
    for (uint32_t k = 0; k < places; ++k) {
      const uint32_t step = kLongStepDigits < places - k ? kLongStepDigits : places - k;
      const uint32_t by_value = width + five_bits[k + step];
      const uint32_t by_places = places - k + five_bits[step];
      const uint32_t bits = by_value < by_places ? by_value : by_places;
      if (bits > room) {
        printf("%u places, %u digits taken, a step of %u: %u bits\n", static_cast<unsigned>(places),
               static_cast<unsigned>(k), static_cast<unsigned>(step), static_cast<unsigned>(bits));
        return false;
      }
    }
  }
  return true;
}

bool LeadingZerosHold() {
  const uint32_t width = Binary64::kSignificandBits + 1;
  for (uint32_t places = width; places <= Binary64::kPlacesMax; ++places) {
    const uint32_t zeros = Log10Of2Times(places - width);
    // 10^zeros = 5^zeros * 2^zeros, at most 2^(places - 53) when its bit length is at most that
    // (it is a power of two only for zeros 0).
    if (zeros != 0 && five_bits[zeros] + zeros > places - width) {
      printf("%u places: 10^%u is above 2^%u\n", static_cast<unsigned>(places),
             static_cast<unsigned>(zeros), static_cast<unsigned>(places - width));
      return false;
    }
  }
  return true;
}

#endif  // DECIMAL_TEXT_DOUBLE_LIMB_PATHS

// a * b from 16-bit pieces, each product of two below 2^32, summed column by column.
Product MultiplyByPieces(uint64_t a, uint64_t b) {
  uint64_t columns[8] = {};
  for (uint32_t i = 0; i < 4; ++i)
    for (uint32_t j = 0; j < 4; ++j)
      columns[i + j] += ((a >> (16 * i)) & 0xFFFF) * ((b >> (16 * j)) & 0xFFFF);
  uint64_t words[2] = {};
  uint64_t carry = 0;
  for (uint32_t i = 0; i < 8; ++i) {
    const uint64_t column = columns[i] + carry;  // below 2^35 + 2^20
    words[i / 4] |= (column & 0xFFFF) << (16 * (i % 4));
    carry = column >> 16;
  }
  return {words[1], words[0]};
}

const uint64_t kEdges[] = {0,
                           1,
                           2,
                           0xFFFFFFFFu,
                           0x100000000u,
                           0x1FFFFFFFFu,
                           0x7FFFFFFFFFFFFFFFu,
                           0x8000000000000000u,
                           0xFFFFFFFF00000000u,
                           0xFFFFFFFFFFFFFFFEu,
                           0xFFFFFFFFFFFFFFFFu,
                           kTen19 - 1,
                           kTen19,
                           kTen16Reciprocal.scale};

bool HalvesMultiplyRight() {
  for (uint32_t n = 0; n < 2000000; ++n) {
    const uint64_t a = n < 196 ? kEdges[n / 14] : Random() >> (Random() % 64);
    const uint64_t b = n < 196 ? kEdges[n % 14] : Random() >> (Random() % 64);
    const Product halves = MultiplyByHalves(a, b), pieces = MultiplyByPieces(a, b);
    const Product compiler = Multiply(a, b);
    if (halves.high != pieces.high || halves.low != pieces.low || compiler.high != pieces.high ||
        compiler.low != pieces.low) {
      printf("%016llx * %016llx\n", static_cast<unsigned long long>(a),
             static_cast<unsigned long long>(b));
      return false;
    }
  }
  return true;
}

#ifdef DECIMAL_TEXT_DOUBLE_LIMB_PATHS
bool DivisionRight() {
  for (uint32_t n = 0; n < 2000000; ++n) {
    uint64_t high = n < 196 ? kEdges[n / 14] % kTen19 : Random() % kTen19;
    const uint64_t low = n < 196 ? kEdges[n % 14] : Random();
    if (n >= 196 && n % 3 == 0) high = kTen19 - 1 - (Random() % 4096);  // near the largest
    uint64_t remainder = high;
    const uint64_t quotient = DivideByTen19(remainder, low);
    const Product back = Multiply(quotient, kTen19);
    const uint64_t back_low = back.low + remainder;
    const uint64_t back_high = back.high + (back_low < remainder ? 1u : 0u);
    if (remainder >= kTen19 || back_low != low || back_high != high) {
      printf("(%016llx, %016llx) / 10^19\n", static_cast<unsigned long long>(high),
             static_cast<unsigned long long>(low));
      return false;
    }
  }
  return true;
}

// Whether SplitAtTen152 gives X = (low + high * 2^64) * 2^(64 * at) back as quotient * 10^152 +
// remainder, the remainder below 10^152.
bool SplitsExactly(uint64_t low, uint64_t high, uint32_t at) {
  uint64_t limbs[kWideLimbs];
  SplitAtTen152(limbs, low, high, at);
  const uint64_t* const power = kSplitTables.power;
  uint64_t back[kWideLimbs + 1] = {};  // quotient * 10^152 + remainder
  for (uint32_t i = 0; i < kSplitPowerLimbs; ++i) back[i] = limbs[kSplitHighLimbs + i];
  for (uint32_t i = 0; i < kSplitHighLimbs; ++i) {
    uint64_t carry = 0;
    for (uint32_t j = 0; j < kSplitPowerLimbs; ++j) {
      const Product product = Multiply(limbs[i], power[j]);
      uint64_t sum = back[i + j] + product.low;
      uint64_t next = product.high + (sum < product.low ? 1u : 0u);
      sum += carry;
      next += sum < carry ? 1u : 0u;
      back[i + j] = sum;
      carry = next;
    }
    for (uint32_t k = i + kSplitPowerLimbs; carry != 0 && k <= kWideLimbs; ++k) {
      back[k] += carry;
      carry = back[k] < carry ? 1u : 0u;
    }
  }
  for (uint32_t i = 0; i <= kWideLimbs; ++i) {
    const uint64_t of_x = i == at ? low : i == at + 1 ? high : 0;
    if (back[i] != of_x) return false;
  }
  for (uint32_t i = kSplitPowerLimbs; i-- > 0;) {  // the remainder below 10^152
    const uint64_t limb = limbs[kSplitHighLimbs + i];
    if (limb != power[i]) return limb < power[i];
  }
  return false;
}

bool SplitRight() {
  // One that takes the correction (the estimate one too many), found by lattice reduction: no
  // double's 53 bits are known to.
  if (!SplitsExactly(0xC003DBD7EE95AB56u, 0x234FB60F4u, 14)) return false;
  for (uint32_t n = 0; n < 400000; ++n) {
    const uint32_t at = kSplitShift / kWordBits + n % 8;  // 7 to 14
    uint64_t low = Random(), high = Random();
    const uint32_t room = kWideExponentBits - kWordBits * (at + 1);  // X below 2^1024
    high = room >= kWordBits ? high : high >> (kWordBits - room);
    if (n % 5 == 0) low = 0;
    if (n % 7 == 0) high &= 0x1FFFFFFFFFFFFFu;             // a double's
    if (high == 0 && low < (uint64_t{1} << 52)) high = 1;  // from 2^505 up
    if (!SplitsExactly(low, high, at)) {
      printf("split of (%016llx, %016llx) * 2^(64 * %u)\n", static_cast<unsigned long long>(low),
             static_cast<unsigned long long>(high), static_cast<unsigned>(at));
      return false;
    }
  }
  return true;
}

#endif  // DECIMAL_TEXT_DOUBLE_LIMB_PATHS

// Whether WriteWide(value, count) writes value's count lowest digits, taken by divisions.
bool WritesDigits(uint64_t value, uint32_t count) {
  char text[24] = {};
  char* const end = WriteWide(value, count, text);
  uint64_t rest = value;
  for (uint32_t i = count; i-- > 0; rest /= 10) {
    if (text[i] != static_cast<char>('0' + rest % 10)) return false;
  }
  return end == text + count && rest == 0;
}

bool DigitWritersRight() {
  for (uint32_t digits = 1; digits <= kWidePowers; ++digits) {
    const uint64_t power = kWidePowersOfTen[digits - 1];  // the smallest of `digits` digits
    const uint64_t largest = digits < kWidePowers ? power * 10 - 1 : ~uint64_t{0};
    const uint64_t values[] = {power, power + 1, largest, power - 1};
    for (uint32_t i = 0; i < 3; ++i) {
      if (DigitCountWide(values[i]) != digits || !WritesDigits(values[i], digits)) return false;
    }
    if (digits > 1 && DigitCountWide(values[3]) != digits - 1) return false;
  }
  if (DigitCountWide(0) != 1 || DigitCountWide(~uint64_t{0}) != kWideDigitsMax ||
      !WritesDigits(~uint64_t{0}, kWideDigitsMax) || !WritesDigits(0, 0))
    return false;
  for (uint32_t n = 0; n < 1000000; ++n) {
    const uint32_t count = 1 + n % kWideDigitsMax;
    uint64_t value = Random();
    if (count < kWidePowers) value %= kWidePowersOfTen[count];
    // Zeros in the middle and at the ends, which the pieces must keep.
    if (n % 7 == 0) value -= value % kWidePowersOfTen[(n / 7) % count];
    if (!WritesDigits(value, count)) {
      printf("WriteWide(%llu, %u)\n", static_cast<unsigned long long>(value),
             static_cast<unsigned>(count));
      return false;
    }
  }
  return true;
}

// The paths themselves are the unit tables' and the random checks' (the header defines them with
// internal linkage: named here, they are used).
using Path = char* (*)(uint64_t, char*, uint32_t, uint32_t, uint32_t) noexcept;
const Path kPaths[] = {ShortText, WordText, GeneralText,
#ifdef DECIMAL_TEXT_DOUBLE_LIMB_PATHS
                       LongText, WideText
#endif  // DECIMAL_TEXT_DOUBLE_LIMB_PATHS
};

}  // namespace

int main() {
  static_cast<void>(kPaths);
#ifdef DECIMAL_TEXT_DOUBLE_LIMB_PATHS
  CountFiveBits();
  Report("the long path's limbs, at every number of places, digit and step", LongLimbsSuffice());
  Report("a tiny double's leading zeros, at every number of places", LeadingZerosHold());
  Report("the division of two words by 10^19", DivisionRight());
  Report("the split at 10^152", SplitRight());
#endif  // DECIMAL_TEXT_DOUBLE_LIMB_PATHS
  Report("the product of four 32-bit products", HalvesMultiplyRight());
  Report("DigitCountWide and WriteWide", DigitWritersRight());
  return Finish("decimal_text_double_fast_bounds");
}

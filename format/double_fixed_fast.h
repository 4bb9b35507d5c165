// SPDX-License-Identifier: BSL-1.0
// DoubleToFixed's fast method: the paths that double_to_fixed.cpp's dispatch enters, each a
// routine of its own. Internal to the library: not installed.
//   - ShortText: a value below 2^53 (one with binary places) at up to 19 decimals: the digits,
//     the integer part and the rounding come from one product of 64 by 64 bits, the fraction's
//     bits times 10^decimals;
//   - LongText: the same values at more decimals: the fraction as 64-bit limbs over a moving
//     binary point, 16 digits a multiplication by 5^16, after the zeros a tiny value certainly
//     begins with, skipped in one product by a power of 5^27 from a table of 528 bytes;
//   - WordText: the integers from 2^52 up to 2^64, written as they are;
//   - WideText: the integers from 2^64 up, in base 10^19 by divisions of two limbs by one with a
//     reciprocal, one product each, where a 128-bit division would call a helper routine;
//   - GeneralText: the infinities and NaNs, through the general conversion (fixed_general.h).
// Every path decides its rounding through fixed_rounding.h and writes through fixed_digits.h, as
// the float's paths do. The products of 64 by 64 bits are the compiler's where it has a 128-bit
// type (GCC and Clang on 64-bit processors), and four of 32 by 32 bits elsewhere: every path runs
// on every processor, with integer operations alone and no helper routine.
#ifndef DECIMAL_TEXT_DOUBLE_FIXED_FAST_H
#define DECIMAL_TEXT_DOUBLE_FIXED_FAST_H

#include <stdint.h>

#include "binary_format.h"
#include "decimal_text.h"
#include "fixed_digits.h"
#include "fixed_general.h"
#include "fixed_rounding.h"

// The digit writers go into each path that calls them, where the compiler would make a routine
// of them that the short path calls twice, with the registers it saves each time; not where 64-bit
// numbers take two registers each, where GCC gives the copies' halves slots of their own (376
// bytes of frame for the short path on 32-bit x86, where 152 do).
#if (defined(__GNUC__) || defined(__clang__)) && defined(__SIZEOF_INT128__)
#define DECIMAL_TEXT_FIXED_INLINE __attribute__((always_inline)) inline
#else
#define DECIMAL_TEXT_FIXED_INLINE inline
#endif  // __GNUC__ || __clang__
// A loop of a count the compiler knows, unrolled: its variables in registers, not in memory.
#if defined(__GNUC__) || defined(__clang__)
#define DECIMAL_TEXT_FIXED_UNROLL _Pragma("GCC unroll 8")
#else
#define DECIMAL_TEXT_FIXED_UNROLL
#endif  // __GNUC__ || __clang__

namespace decimal_text {
namespace double_fast {
namespace {

constexpr uint32_t kWordBits = 64;

// A product of two 64-bit numbers, or a number of two 64-bit words.
struct Product {
  uint64_t high, low;
};

// The product from four of 32 by 32 bits, which every 32-bit processor multiplies in one or two
// instructions: the low halves' product, the two cross products into the middle, and the high
// halves' product. The middle sum is below 3 * 2^32.
constexpr Product MultiplyByHalves(uint64_t a, uint64_t b) noexcept {
  const uint32_t a_low = static_cast<uint32_t>(a), a_high = static_cast<uint32_t>(a >> 32);
  const uint32_t b_low = static_cast<uint32_t>(b), b_high = static_cast<uint32_t>(b >> 32);
  const uint64_t low_low = uint64_t{a_low} * b_low, low_high = uint64_t{a_low} * b_high;
  const uint64_t high_low = uint64_t{a_high} * b_low, high_high = uint64_t{a_high} * b_high;
  const uint64_t middle =
      (low_low >> 32) + static_cast<uint32_t>(low_high) + static_cast<uint32_t>(high_low);
  return {high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
          (middle << 32) | static_cast<uint32_t>(low_low)};
}

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 WideProduct;
constexpr Product Multiply(uint64_t a, uint64_t b) noexcept {
  const WideProduct product = WideProduct{a} * b;
  return {static_cast<uint64_t>(product >> kWordBits), static_cast<uint64_t>(product)};
}
// The halves' product against the compiler's, at the ends of the range and about the carries of
// the middle sum; decimal_text_fixed_bounds compares them on random operands too.
constexpr bool HalvesMultiply(uint64_t a, uint64_t b) noexcept {
  return MultiplyByHalves(a, b).high == Multiply(a, b).high &&
         MultiplyByHalves(a, b).low == Multiply(a, b).low;
}
static_assert(HalvesMultiply(~uint64_t{0}, ~uint64_t{0}) && HalvesMultiply(0, ~uint64_t{0}) &&
                  HalvesMultiply(0xFFFFFFFFu, 0xFFFFFFFF00000000u) &&
                  HalvesMultiply(0x1FFFFFFFFu, 0x80000000FFFFFFFFu) &&
                  HalvesMultiply(10000000000000000000u, 15581492618384294730u),
              "the product of four 32-bit products");
#else
constexpr Product Multiply(uint64_t a, uint64_t b) noexcept { return MultiplyByHalves(a, b); }
#endif  // __SIZEOF_INT128__
static_assert(MultiplyByHalves(~uint64_t{0}, ~uint64_t{0}).high == ~uint64_t{0} - 1 &&
                  MultiplyByHalves(~uint64_t{0}, ~uint64_t{0}).low == 1,
              "(2^64 - 1)^2 = (2^64 - 2) * 2^64 + 1");

// 10^0 to 10^19, the powers of ten below 2^64: the scales of the short path and of a step of the
// long one, and the bounds of DigitCountWide.
constexpr uint32_t kWidePowers = 20;
constexpr uint64_t kWidePowersOfTen[kWidePowers] = {1u,
                                                    10u,
                                                    100u,
                                                    1000u,
                                                    10000u,
                                                    100000u,
                                                    1000000u,
                                                    10000000u,
                                                    100000000u,
                                                    1000000000u,
                                                    10000000000u,
                                                    100000000000u,
                                                    1000000000000u,
                                                    10000000000000u,
                                                    100000000000000u,
                                                    1000000000000000u,
                                                    10000000000000000u,
                                                    100000000000000000u,
                                                    1000000000000000000u,
                                                    10000000000000000000u};
constexpr bool WidePowersHold() noexcept {
  for (uint32_t i = 1; i < kWidePowers; ++i)
    if (kWidePowersOfTen[i] / 10 != kWidePowersOfTen[i - 1] || kWidePowersOfTen[i] % 10 != 0)
      return false;
  return kWidePowersOfTen[0] == 1 && kWidePowersOfTen[kWidePowers - 1] > ~uint64_t{0} / 10;
}
static_assert(WidePowersHold(), "10^0 to 10^19, and 10^20 beyond 64 bits");
constexpr uint64_t kTen16 = kWidePowersOfTen[16];
constexpr uint64_t kTen19 = kWidePowersOfTen[19];
constexpr uint32_t kWideDigitsMax = 20;  // 2^64 - 1 has 20 digits

// 2^power / divisor, and its remainder, bit by bit as the compiler can work it out in 64-bit
// arithmetic: for the reciprocals' static_asserts. The quotient must be below 2^64 and the
// divisor above 1; the remainder may pass 2^63 (its double then wraps, and so does the
// subtraction that brings it back below the divisor).
struct Division {
  uint64_t quotient, remainder;
};
constexpr Division DividePowerOfTwo(uint32_t power, uint64_t divisor) noexcept {
  uint64_t quotient = 0, remainder = 1;
  for (uint32_t i = 0; i < power; ++i) {
    const bool over = (remainder >> 63) != 0;
    remainder <<= 1;
    quotient <<= 1;
    if (over || remainder >= divisor) {
      remainder -= divisor;
      quotient |= 1;
    }
  }
  return {quotient, remainder};
}

// x / d for every 64-bit x as the upper word of x * m, shifted: m = ceil(2^(64 + shift) / d)
// below 2^64, whose excess over 2^(64 + shift) / d, e / d with e = m * d - 2^(64 + shift), keeps
// the quotient while x * e < 2^(64 + shift) (as for fixed_digits.h's reciprocals): for every x
// below 2^64 when e <= 2^shift.
struct Reciprocal {
  uint64_t scale;
  uint32_t shift;
};
constexpr bool ReciprocalOfEveryWord(Reciprocal reciprocal, uint64_t divisor) noexcept {
  const Division division = DividePowerOfTwo(kWordBits + reciprocal.shift, divisor);
  const uint64_t excess = division.remainder == 0 ? 0 : divisor - division.remainder;
  return reciprocal.scale == division.quotient + (division.remainder != 0 ? 1 : 0) &&
         reciprocal.shift < kWordBits && excess <= uint64_t{1} << reciprocal.shift;
}
constexpr Reciprocal kTen8Reciprocal = {12379400392853802749u, 26};
constexpr Reciprocal kTen16Reciprocal = {4153837486827862103u, 51};
static_assert(ReciprocalOfEveryWord(kTen8Reciprocal, kTen8), "x / 10^8 for every 64-bit x");
static_assert(ReciprocalOfEveryWord(kTen16Reciprocal, kTen16), "x / 10^16 for every 64-bit x");
constexpr uint64_t Quotient(uint64_t value, Reciprocal reciprocal) noexcept {
  return Multiply(value, reciprocal.scale).high >> reciprocal.shift;
}

// The number of decimal digits of value (one for 0).
inline uint32_t DigitCountWide(uint64_t value) noexcept {
#if (defined(__GNUC__) || defined(__clang__)) &&                         \
    (defined(__x86_64__) || defined(__i386__) || defined(__aarch64__) || \
     defined(__ARM_FEATURE_CLZ))
  // As DigitCount does: floor(bits * log10(2)) digits or one more (DigitGuessHoldsWide).
  const uint64_t least = value | 1;
  const uint32_t bits = kWordBits - static_cast<uint32_t>(__builtin_clzll(least));
  const uint32_t guess = Log10Of2Times(bits);
  return guess + (least >= kWidePowersOfTen[guess] ? 1 : 0);
#else
  uint32_t count = 1;
  while (count < kWidePowers && value >= kWidePowersOfTen[count]) ++count;
  return count;
#endif  // (__GNUC__ || __clang__) && a leading-zero count instruction
}
// Whether every value of `bits` bits has Log10Of2Times(bits) digits or one more, for every bits
// from 1 to 64, and the guess indexes the table.
constexpr bool DigitGuessHoldsWide() noexcept {
  for (uint32_t bits = 1; bits <= kWordBits; ++bits) {
    const uint32_t guess = Log10Of2Times(bits);
    const uint64_t smallest = uint64_t{1} << (bits - 1);
    const uint64_t largest = smallest + (smallest - 1);
    if (guess >= kWidePowers || (guess > 0 && smallest < kWidePowersOfTen[guess - 1]) ||
        (guess + 1 < kWidePowers && largest >= kWidePowersOfTen[guess + 1]))
      return false;
  }
  return true;
}
static_assert(DigitGuessHoldsWide(),
              "a value of b bits has floor(b * log10(2)) digits or one more");

// Writes the `count` (at most 8) lowest decimal digits of value, below 10^count, at p, leading
// zeros included; returns the address after them. From four digits on all at once in the lanes
// of a 64-bit number (EightDigits, of value * 10^(8 - count): the count digits, then zeros that
// are not stored); fewer one after another, which is as fast for them.
DECIMAL_TEXT_FIXED_INLINE char* WriteFew(uint32_t value, uint32_t count, char* p) noexcept {
  constexpr uint32_t kLanesFrom = 4;
  if (count < kLanesFrom) return WriteChunk(value, count, p);
  return StoreCharacters(EightDigits(value * kPowersOfTen[8 - count]), count, p);
}

// Writes the `count` (at most 20) lowest decimal digits of value, below 10^count, at p, leading
// zeros included; returns the address after them: the last eight as a piece of their own past
// eight, split off by the reciprocal of 10^8, and past 16 the digits above 10^16 before them, by
// the reciprocal of 10^16; each writer once in the code.
DECIMAL_TEXT_FIXED_INLINE char* WriteWide(uint64_t value, uint32_t count, char* p) noexcept {
  if (count > 16) {  // the digits above 10^16 first: below 2^64 / 10^16 < 10^4
    // In lanes, never a loop: where the compiler knows the value below 10^16 (an integer part
    // below 2^53), such a loop stores zeros, which it would make a call of memset.
    const uint64_t top = Quotient(value, kTen16Reciprocal);
    const uint32_t top_count = count - 16;
    p = StoreCharacters(EightDigits(static_cast<uint32_t>(top) * kPowersOfTen[8 - top_count]),
                        top_count, p);
    value -= top * kTen16;
    count = 16;
  }
  const bool tail = count > 8;
  uint32_t last = 0;
  if (tail) {
    const uint64_t high = Quotient(value, kTen8Reciprocal);  // below 10^(count - 8) <= 10^8
    last = static_cast<uint32_t>(value - high * kTen8);
    value = high;
    count -= 8;
  }
  p = WriteFew(static_cast<uint32_t>(value), count, p);
  return tail ? WriteEight(last, p) : p;
}

// WriteWide as a routine of its own, for the paths that write many pieces (the long expansions,
// the integers from 2^64 up) or one (the integers below 2^64): a call costs little beside their
// arithmetic, where a copy in each place would double the fast method's code.
DECIMAL_TEXT_FIXED_APART char* WritePiece(uint64_t value, uint32_t count, char* p) noexcept {
  return WriteWide(value, count, p);
}

// What lies below the last digit kept, when it is a 64-bit word of a unit of 2^64 and whether
// anything lies below that word (rest): in parts of 2^63, for RoundsUp, the word halved and its
// lowest bit and the rest kept as a sticky lowest bit. That changes neither whether anything lies
// below nor where it lies against half: half a unit, 2^62, is even, so only an exact half gives
// it, and below it the lowest bit is already one.
constexpr uint64_t kWordHalfUnit = uint64_t{1} << 63;
constexpr uint64_t BelowOfWord(uint64_t word, bool rest) noexcept {
  return (word >> 1) | (word & 1) | (rest ? 1u : 0u);
}
// RoundsUp on it against the directions' definition (fixed_rounding.h), for the words about
// half and at the ends of the range, with and without a rest, in every direction, sign and parity.
constexpr bool WordRoundingHolds() noexcept {
  constexpr uint64_t kHalf = uint64_t{1} << 63;
  constexpr uint64_t kWords[] = {0, 1, 2, kHalf - 2, kHalf - 1, kHalf, kHalf + 1, ~uint64_t{0}};
  for (uint32_t rounding = 0; rounding <= DECIMAL_TEXT_DOWNWARD; ++rounding) {
    for (uint32_t sign = 0; sign < 2; ++sign) {
      for (uint32_t parity = 0; parity < 2; ++parity) {
        for (const uint64_t word : kWords) {
          for (uint32_t rest = 0; rest < 2; ++rest) {
            const BelowPlace place = word == 0 && rest == 0       ? BelowPlace::kNothing
                                     : word < kHalf               ? BelowPlace::kUnderHalf
                                     : word == kHalf && rest == 0 ? BelowPlace::kHalf
                                                                  : BelowPlace::kOverHalf;
            if (RoundsUp(rounding, sign != 0, BelowOfWord(word, rest != 0), kWordHalfUnit,
                         parity != 0) != RoundsUpAsDefined(rounding, sign != 0, place, parity != 0))
              return false;
          }
        }
      }
    }
  }
  return true;
}
static_assert(WordRoundingHolds(), "a word and a rest decide as the exact remainder would");

// The values the short path takes: those with binary places (below 2^53) at up to 19 decimals
// (10^19 < 2^64: the scale within a word). Where 64-bit numbers take two registers each, those
// below 2^29 at up to nine decimals, whose parts, even the integer part after a carry, are below
// 10^9 and take the 32-bit digit writers: the 64-bit ones would take the short path's chain of
// calls to 368 bytes of stack on 32-bit x86. The others take the general conversion there.
constexpr uint32_t kSignificandWidth = Binary64::kSignificandBits + 1;  // 53
#ifdef __SIZEOF_INT128__
constexpr uint32_t kShortDecimalsMax = 19;
constexpr uint32_t kShortExponentEnd = Binary64::kIntegerExponent;
#else
#define DECIMAL_TEXT_DOUBLE_SHORT_NARROW 1
constexpr uint32_t kShortDecimalsMax = kChunkDigits;
constexpr uint32_t kShortIntegerBits = 29;
constexpr uint32_t kShortExponentEnd = Binary64::kBias + kShortIntegerBits;  // below 2^29
static_assert((uint64_t{1} << kShortIntegerBits) < kPowersOfTen[kChunkDigits],
              "the integer part, and one more, within a chunk");
#endif  // __SIZEOF_INT128__
static_assert(kShortDecimalsMax <= kWidePowers - 1 &&
                  kShortExponentEnd <= Binary64::kIntegerExponent,
              "the scale within a word, and only values with places");

// The text of a value whose parts are known: sign, integer part, the `decimals` digits of the
// fraction (below 10^decimals), decimals at most kShortDecimalsMax.
inline char* WriteNumber(bool negative, uint64_t integer, uint64_t digits, char* dest,
                         uint32_t capacity, uint32_t decimals) noexcept {
  const uint32_t integer_length = DigitCountWide(integer);
  const uint32_t length = (negative ? 1u : 0u) + integer_length + (decimals != 0 ? 1u : 0u);
  if (!Fits(length, decimals, capacity)) return Fail(dest, capacity);
  char* p = dest;
  if (negative) *p++ = '-';
#ifdef DECIMAL_TEXT_DOUBLE_SHORT_NARROW
  p = WriteChunk(static_cast<uint32_t>(integer), integer_length, p);
  if (decimals != 0) {
    *p++ = '.';
    p = WriteChunk(static_cast<uint32_t>(digits), decimals, p);
  }
#else
  p = WriteWide(integer, integer_length, p);
  if (decimals != 0) {
    *p++ = '.';
    p = WriteWide(digits, decimals, p);
  }
#endif  // DECIMAL_TEXT_DOUBLE_SHORT_NARROW
  *p = '\0';
  return p;
}

// The text of a value below 2^53 (a biased exponent below kIntegerExponent: one with binary
// places) at up to 19 decimals (those below kShortExponentEnd, at up to kShortDecimalsMax). At up
// to 64 places the fraction is a 64-bit fixed-point number,
// the significand shifted up to the word's top, and its product with 10^decimals holds the digits
// in its upper word and what lies below them, exactly, in its lower one. Past 64 places (values
// below 2^-11) the significand times 10^decimals, below 2^53 * 10^19 < 2^117, is shifted right
// by the places past 64; from 127 places on, as at 127, where the digits are zeros and the
// product lies below half a unit, as it does at more places.
DECIMAL_TEXT_FIXED_APART char* ShortText(uint64_t bits, char* dest, uint32_t capacity,
                                         uint32_t decimals, uint32_t rounding) noexcept {
  const auto [negative, significand, exponent] = Decode<Binary64>(bits);
  const uint32_t places = Binary64::kIntegerExponent - exponent;  // 1 to 1074
  const uint64_t scale = kWidePowersOfTen[decimals];
  uint64_t integer = 0, digits, word;
  bool rest = false;
  if (places <= kWordBits) {
    integer = (significand >> 1) >> (places - 1);  // no shift by 64
    const Product product = Multiply(significand << (kWordBits - places), scale);
    digits = product.high;
    word = product.low;
  } else {
    constexpr uint32_t kShiftMax = kWordBits - 1;
    static_assert(kSignificandWidth + 64 <= kWordBits + kShiftMax - 1,
                  "the product below 2^117: below half a unit at 127 places");
    const uint32_t shift = places - kWordBits < kShiftMax ? places - kWordBits : kShiftMax;
    const Product product = Multiply(significand, scale);
    digits = product.high >> shift;
    word = (product.high << (kWordBits - shift)) | (product.low >> shift);
    rest = (product.low << (kWordBits - shift)) != 0;
  }
  const bool odd = ((decimals != 0 ? digits : integer) & 1) != 0;
  if (RoundsUp(rounding, negative, BelowOfWord(word, rest), kWordHalfUnit, odd)) {
    if (++digits == scale) {  // a carry into the integer part: 0.999 to 1.00
      digits = 0;
      ++integer;
    }
  }
  return WriteNumber(negative, integer, digits, dest, capacity, decimals);
}

// The start of an integer's text of integer_length digits, with `decimals` zeros after the
// point: when the text fits, writes the sign and returns where the digits go; otherwise fails.
inline char* StartInteger(bool negative, uint32_t integer_length, char* dest, uint32_t capacity,
                          uint32_t decimals) noexcept {
  const uint32_t length = (negative ? 1u : 0u) + integer_length + (decimals != 0 ? 1u : 0u);
  if (!Fits(length, decimals, capacity)) return Fail(dest, capacity);
  if (negative) *dest++ = '-';
  return dest;
}

// The end of an integer's text, after its digits at p: the point and `decimals` zeros, and the
// terminator, whose address it returns.
inline char* EndInteger(char* p, uint32_t decimals) noexcept {
  if (decimals != 0) {
    *p++ = '.';
    p = Zeros(p, decimals);
  }
  *p = '\0';
  return p;
}

// The biased exponents of the integers below 2^64, from 2^52 (every value from kIntegerExponent
// up is an integer) to 2^63 * (2 - 2^-52): the significand shifted by at most 11 bits.
constexpr uint32_t kWordExponentEnd =
    Binary64::kIntegerExponent + kWordBits - Binary64::kSignificandBits;

// The text of an integer from 2^52 up to 2^64: nothing to round, the value in a word.
DECIMAL_TEXT_FIXED_APART char* WordText(uint64_t bits, char* dest, uint32_t capacity,
                                        uint32_t decimals, uint32_t /*rounding*/) noexcept {
  const auto [negative, significand, exponent] = Decode<Binary64>(bits);
  const uint64_t value = significand << (exponent - Binary64::kIntegerExponent);  // below 2^64
  const uint32_t length = DigitCountWide(value);
  char* const p = StartInteger(negative, length, dest, capacity, decimals);
  if (p == nullptr) return nullptr;
  return EndInteger(WritePiece(value, length, p), decimals);
}

#ifdef __SIZEOF_INT128__
// The long expansions and the integers from 2^64 up, where the compiler has a product of 64 by 64
// bits to 128: in 64-bit limbs, whose every product would be four of 32 bits elsewhere, a chain of
// calls of some 500 bytes of stack on 32-bit x86 (GCC spills the halves). There the general
// conversion takes those values.
#define DECIMAL_TEXT_DOUBLE_LIMB_PATHS 1

// The long expansions: the fraction as limbs / 2^places, the limbs an integer below 2^places,
// least significant first. Multiplying the fraction by 10^count is multiplying the limbs by 5^count
// and moving the point count places down; the digits carried past one are then the bits above the
// point. After k digits of a fraction of significand f < 2^53 and p places, the limbs hold
// f * 5^k modulo 2^(p - k), below both 2^53 * 5^k and 2^(p - k), and a step multiplies them by
// 5^16 at most (the zeros a tiny value certainly begins with, at most (p - 53) * log10(2), are
// skipped at once, to f * 5^z): the smaller bound meets the larger near k = (p - 53) * log10(2),
// below 2^804 (at p = 1074). So 13 limbs hold every product (decimal_text_double_fast_bounds
// checks it for every p, k and step). The steps take 16
// digits: two pieces of eight to write, where 19 (10^19 < 2^64) would take a third writer for
// three more; writing the digits is most of a long expansion's time.
constexpr uint32_t kLongStepDigits = 16;
constexpr uint32_t kTablePowerMax = kWidePowers - 1;  // 10^19, the largest power in the table
constexpr uint32_t kSkipStepDigits = 27;              // 5^27 < 2^63: the skipping table's steps
constexpr uint32_t kSkipFactorBits = 63;
constexpr uint32_t kLongLimbs = 13;
// 5^count for count up to 27: 10^count / 2^count from the table, above 19 as two of them.
constexpr uint64_t FivePower(uint32_t count) noexcept {
  if (count <= kTablePowerMax) return kWidePowersOfTen[count] >> count;
  return (kWidePowersOfTen[kTablePowerMax] >> kTablePowerMax) *
         (kWidePowersOfTen[count - kTablePowerMax] >> (count - kTablePowerMax));
}
constexpr bool FivePowersHold() noexcept {
  uint64_t power = 1;
  for (uint32_t count = 0; count <= kSkipStepDigits; ++count, power *= 5)
    if (FivePower(count) != power) return false;
  return (FivePower(kSkipStepDigits) >> kSkipFactorBits) == 0 &&
         kSkipStepDigits - kTablePowerMax <= kTablePowerMax && kLongStepDigits <= kTablePowerMax;
}
static_assert(FivePowersHold(), "5^count up to 5^27, below 2^63");
// What never comes at more than 19 decimals, so that the text's length is known before its first
// digit: a carry out of the fraction. A double's fraction lies at least 2^-53 below one (the
// largest double below one is 1 - 2^-53, and from one up a fraction has at most 52 places), and
// it would take less than 10^-20 to round to one at 20 decimals: 10^16 > 2^53 already.
static_assert(kWidePowersOfTen[16] > uint64_t{1} << kSignificandWidth,
              "10^-16 < 2^-53: no carry out of the fraction past 16 decimals");

// The powers 5^(27 * k) for k from 1 to 11, 5^297 at most (a tiny value's certain zeros are at
// most 307), each in its k limbs (5^27 < 2^63: every power fits), one after another: 66 limbs,
// 528 bytes, computed by the compiler. Skipping z zeros is then one product of the significand
// (times 5^(z mod 27)) by one of them, where 27 a step took a product of every limb so far.
constexpr uint32_t kSkipPowers = 11;
constexpr uint32_t kSkipPowerLimbs = kSkipPowers * (kSkipPowers + 1) / 2;
struct SkipPowers {
  uint64_t limbs[kSkipPowerLimbs];
};
constexpr SkipPowers MakeSkipPowers() noexcept {
  SkipPowers powers{};
  uint64_t power[kSkipPowers] = {1};
  uint32_t used = 1, at = 0;
  for (uint32_t k = 1; k <= kSkipPowers; ++k) {
    uint64_t carry = 0;
    for (uint32_t i = 0; i < used; ++i) {
      const Product product = Multiply(power[i], FivePower(kSkipStepDigits));
      power[i] = product.low + carry;
      carry = product.high + (power[i] < carry ? 1u : 0u);
    }
    if (carry != 0) power[used++] = carry;
    for (uint32_t i = 0; i < k; ++i) powers.limbs[at++] = i < used ? power[i] : 0;
  }
  return powers;
}
constexpr SkipPowers kSkipPowerTable = MakeSkipPowers();
constexpr bool SkipPowersFit() noexcept {
  // 5^(27 * k) below 2^(64 * k): its limb k - 1 the highest not zero; and the largest skip.
  for (uint32_t k = 1, at = 0; k <= kSkipPowers; at += k, ++k)
    if (kSkipPowerTable.limbs[at + k - 1] == 0) return false;
  const uint32_t skip_max = Log10Of2Times(Binary64::kPlacesMax - kSignificandWidth);
  return skip_max / kSkipStepDigits <= kSkipPowers && kSkipPowers + 2 <= kLongLimbs;
}
static_assert(SkipPowersFit(),
              "each power in its limbs, every skip within the table, and its "
              "product within the limbs");

// A fraction below one as limbs / 2^places, which the long path takes its digits from.
struct Fraction {
  uint64_t limbs[kLongLimbs];  // least significant first; limbs above top unset
  uint32_t top;                // the highest limb that may be non-zero
  uint32_t places;

  bool IsZero() const noexcept { return top == 0 && limbs[0] == 0; }

  // Multiplies the limbs by factor, below 2^63; the point stays.
  void Multiply(uint64_t factor) noexcept {
    uint64_t carry = 0;
    for (uint32_t i = 0; i <= top; ++i) {
      const Product product = double_fast::Multiply(limbs[i], factor);
      limbs[i] = product.low + carry;
      carry = product.high + (limbs[i] < carry ? 1u : 0u);
    }
    if (carry != 0) limbs[++top] = carry;
  }

  // Multiplies the fraction by 10^count, count at most places and where that carries nothing past
  // one: count zero digits, from the one limb of the significand: by 5^(count mod 27), then by
  // 5^(27 * (count / 27)) from the table.
  void SkipZeros(uint32_t count) noexcept {
    Multiply(FivePower(count % kSkipStepDigits));  // two limbs at most
    const uint32_t k = count / kSkipStepDigits;
    if (k != 0) {
      // The power's k limbs times the low limb, then times the high one added a limb up: each
      // sum below 2^128, with a carry of one word.
      const uint64_t low = limbs[0], high = top != 0 ? limbs[1] : 0;
      const uint64_t* const power = kSkipPowerTable.limbs + k * (k - 1) / 2;
      uint64_t carry = 0;
      for (uint32_t i = 0; i < k; ++i) {
        const Product product = double_fast::Multiply(power[i], low);
        limbs[i] = product.low + carry;
        carry = product.high + (limbs[i] < carry ? 1u : 0u);
      }
      limbs[k] = carry;
      top = k;
      if (high != 0) {
        carry = 0;
        for (uint32_t i = 0; i < k; ++i) {
          const Product product = double_fast::Multiply(power[i], high);
          uint64_t sum = limbs[i + 1] + product.low;
          uint64_t next = product.high + (sum < product.low ? 1u : 0u);
          sum += carry;
          next += sum < carry ? 1u : 0u;
          limbs[i + 1] = sum;
          carry = next;
        }
        limbs[++top] = carry;
      }
      while (top > 0 && limbs[top] == 0) --top;
    }
    places -= count;
  }

  // Multiplies the fraction by 10^count, count at most 19 and places: the count digits carried
  // past one, as one number, which it returns; the fraction is what lies below them. The digits,
  // below 10^19 < 2^64, lie in the limb of the point and the one above it at most.
  uint64_t NextDigits(uint32_t count) noexcept {
    Multiply(FivePower(count));
    places -= count;
    const uint32_t at = places / kWordBits, bit = places % kWordBits;
    uint64_t digits = at <= top ? limbs[at] >> bit : 0;
    if (bit != 0 && at + 1 <= top) digits |= limbs[at + 1] << (kWordBits - bit);
    if (at <= top) {
      limbs[at] &= (uint64_t{1} << bit) - 1;
      if (top > at) top = at;
    }
    while (top > 0 && limbs[top] == 0) --top;
    return digits;
  }

  // What lies below the last digit taken, the fraction, in parts of 2^63 (BelowOfWord): the 64
  // bits below the point and whether any below them is not zero. It reads limbs up to top, which
  // every step that raises top has written; GCC 12 for POWER at -O3 cannot see it and warns
  // (zeroing the limbs first would be a call of memset at -Os on AArch64, POWER and RISC-V).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif  // __GNUC__ && !__clang__
  uint64_t Below() const noexcept {
    if (IsZero()) return 0;  // places may be 0 then, with no bit below the point
    if (places <= kWordBits) return BelowOfWord(limbs[0] << (kWordBits - places), false);
    const uint32_t low = places - kWordBits;  // the word's lowest bit
    const uint32_t at = low / kWordBits, bit = low % kWordBits;
    uint64_t word = at <= top ? limbs[at] >> bit : 0;
    if (bit != 0 && at + 1 <= top) word |= limbs[at + 1] << (kWordBits - bit);
    bool rest = at <= top && (limbs[at] & ((uint64_t{1} << bit) - 1)) != 0;
    for (uint32_t i = 0; i < at && i <= top; ++i) rest = rest || limbs[i] != 0;
    return BelowOfWord(word, rest);
  }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif  // __GNUC__ && !__clang__
};

// The text of a value below 2^53 at more than 19 decimals: the integer part as it is, the
// fraction's digits 16 at a time, after the zeros that a tiny value certainly begins with, which
// are written as such, the limbs only multiplied past them, in one product by a power from the
// table. The limbs never grow wider than the value they hold.
DECIMAL_TEXT_FIXED_APART char* LongText(uint64_t bits, char* dest, uint32_t capacity,
                                        uint32_t decimals, uint32_t rounding) noexcept {
  const auto [negative, significand, exponent] = Decode<Binary64>(bits);
  const uint32_t places = Binary64::kIntegerExponent - exponent;  // 1 to 1074
  const bool below_one = places >= kSignificandWidth;
  const uint64_t integer = below_one ? 0 : significand >> places;
  const uint32_t integer_length = DigitCountWide(integer);
  if (!Fits((negative ? 1u : 0u) + integer_length + 1, decimals, capacity))
    return Fail(dest, capacity);
  char* p = dest;
  if (negative) *p++ = '-';
  p = WritePiece(integer, integer_length, p);
  *p++ = '.';
  Fraction fraction;
  fraction.limbs[0] = below_one ? significand : significand & ((uint64_t{1} << places) - 1);
  fraction.top = 0;
  fraction.places = places;
  // Below 2^(53 - places) the first floor((places - 53) * log10(2)) digits are zeros, at least
  // Log10Of2Times(places - 53) (decimal_text_double_fast_bounds checks it for every places).
  const uint32_t zeros = below_one ? Log10Of2Times(places - kSignificandWidth) : 0;
  bool odd;
  p = WriteFractionDigits(fraction, decimals, zeros, kLongStepDigits, p, odd,
                          [](uint64_t digits, uint32_t count, char* to) noexcept {
                            return WritePiece(digits, count, to);
                          });
  if (RoundsUp(rounding, negative, fraction.Below(), kWordHalfUnit, odd)) CarryInto(p);
  return p;
}

// (high * 2^64 + low) / 10^19, high below 10^19; high becomes the remainder. 10^19 has its top
// bit set, so this is Moeller and Granlund's division of two words by one with its reciprocal
// ("Improved division by invariant integers", 2011, algorithm 4) as it stands: an estimate from
// one product, at most one off either way, the remainder showing which, for every high below the
// divisor.
constexpr uint64_t kTen19Reciprocal = 15581492618384294730u;  // floor((2^128 - 1) / 10^19) - 2^64
constexpr bool Ten19ReciprocalHolds() noexcept {
  // floor((2^128 - 1) / d) - 2^64 = floor(((2^64 - 1 - d) * 2^64 + 2^64 - 1) / d), the upper word
  // below d: a division of two words by one, bit by bit.
  uint64_t remainder = ~uint64_t{0} - kTen19, quotient = 0;
  for (uint32_t i = 0; i < kWordBits; ++i) {
    const bool over = (remainder >> 63) != 0;
    remainder = (remainder << 1) | 1;
    quotient <<= 1;
    if (over || remainder >= kTen19) {
      remainder -= kTen19;
      quotient |= 1;
    }
  }
  return (kTen19 >> 63) == 1 && quotient == kTen19Reciprocal;
}
static_assert(Ten19ReciprocalHolds(), "10^19 normalised, and its reciprocal");
inline uint64_t DivideByTen19(uint64_t& high, uint64_t low) noexcept {
  const Product estimate = Multiply(kTen19Reciprocal, high);
  const uint64_t estimate_low = estimate.low + low;
  uint64_t quotient = estimate.high + high + (estimate_low < low ? 1u : 0u) + 1;
  uint64_t remainder = low - quotient * kTen19;  // modulo 2^64
  // One too many about half the time: a mask, not a branch that would be mispredicted as often.
  const uint64_t over = uint64_t{0} - (remainder > estimate_low ? 1u : 0u);
  quotient += over;
  remainder += kTen19 & over;
  if (remainder >= kTen19) {
    ++quotient;
    remainder -= kTen19;
  }
  high = remainder;
  return quotient;
}

// The integers from 2^64 up, below 2^1024: 16 limbs, and the pieces of base 10^19 in the same
// array. The value's limbs, divided by 10^19 again and again, stay at the bottom, and each
// division's remainder, a piece of 19 digits, goes to the top, below the pieces before it. The
// divisions come kWidePasses to a pass over the limbs, each taking the quotient limbs of the one
// before as they come: as many chains of dependent products side by side, where each would wait
// on the one before; the pieces are stored after the pass, the last division's the highest.
constexpr uint32_t kWideLimbs = 17;
constexpr uint32_t kPieceDigits = 19;  // a piece of base 10^19
// Where the build optimises for size, one division a pass: the fewest values live, where two
// (and both parts of a split side by side, four chains) took Clang's frame to 264 bytes at -Os.
#ifdef __OPTIMIZE_SIZE__
constexpr uint32_t kWidePasses = 1;
#else
constexpr uint32_t kWidePasses = 2;
#endif  // __OPTIMIZE_SIZE__
constexpr uint32_t kWideExponentBits = Binary64::kExponentMax - Binary64::kBias;  // 2^1024
constexpr bool WidePiecesFit() noexcept {
  // After k divisions the quotient lies below 2^1024 / 10^(19 * k) < 2^(1024 - 63 * k) (10^19 >
  // 2^63), in the limbs below ceil((1024 - 63 * k) / 64), and the k pieces take the limbs from
  // kWideLimbs - k up.
  for (uint32_t k = 1; k <= kWideLimbs; ++k) {
    const uint32_t bits = 63 * k < kWideExponentBits ? kWideExponentBits - 63 * k : 0;
    if ((bits + kWordBits - 1) / kWordBits > kWideLimbs - k) return false;
  }
  // A pass starts on a number of 10^19 or more, which the value, below 10^309, is after at most
  // (308 / 19 - 1) / kWidePasses passes: the pieces of every pass, and the quotient as the last
  // one, fill no more than the array.
  constexpr uint32_t kPiecesAbove = (IntegerDigitsMax<Binary64>() - 1) / kPieceDigits;  // 16
  constexpr uint32_t kPasses = 1 + (kPiecesAbove - 1) / kWidePasses;
  return (kTen19 >> 63) != 0 && kWideLimbs * kWordBits > kWideExponentBits &&
         kPasses * kWidePasses + 1 <= kWideLimbs;
}
static_assert(WidePiecesFit(), "the quotient below the pieces, and every piece in the array");

// One limb of a pass: divided by 10^19 kWidePasses times, each division taking the quotient of
// the one before, each with its own remainder; returns the last quotient.
DECIMAL_TEXT_FIXED_INLINE uint64_t DivideLimb(uint64_t limb,
                                              uint64_t (&remainders)[kWidePasses]) noexcept {
  DECIMAL_TEXT_FIXED_UNROLL
  for (uint64_t& remainder : remainders) limb = DivideByTen19(remainder, limb);
  return limb;
}

// The leading piece's index: the quotient's, stored below the pieces when it is not zero, or that
// of the highest piece that is not zero (the number was at least 10^19: there is one).
inline uint32_t LeadingPiece(uint64_t* limbs, uint32_t piece) noexcept {
  if (limbs[0] != 0) limbs[--piece] = limbs[0];
  while (limbs[piece] == 0) ++piece;
  return piece;
}

// Divides the number in limbs[0..top] (limbs below `set` zeros, not stored: a loop that stored
// them, compilers would make a call of memset) by 10^19 again and again, and stores the
// remainders, the pieces, from limbs[kWideLimbs - 1] down, until the quotient is below 10^19,
// the leading piece; returns the leading piece's index.
inline uint32_t DivideIntoPieces(uint64_t* limbs, uint32_t set, uint32_t top) noexcept {
  uint32_t piece = kWideLimbs;
  for (;; set = 0) {
    uint64_t remainders[kWidePasses] = {};
    for (uint32_t i = top + 1; i-- > 0;) limbs[i] = DivideLimb(i >= set ? limbs[i] : 0, remainders);
    while (top > 0 && limbs[top] == 0) --top;
    for (const uint64_t remainder : remainders) limbs[--piece] = remainder;  // above the quotient
    if (top == 0 && limbs[0] < kTen19) break;
  }
  return LeadingPiece(limbs, piece);
}

// From 2^505 up (above 10^152) the value X is first split, X = high * 10^152 + low, and the two
// parts go into pieces each, high's limbs and pieces in limbs[0..8], low's in limbs[9..16]:
// each conversion then takes about a quarter of the whole one's divisions (their count grows with
// the square of the limbs). high comes from X times the reciprocal R = floor(2^1088 / 10^152) + 1,
// X * R / 2^1088, which exceeds X / 10^152 by less than X / 2^1088 < 1: it is high or high + 1,
// and low = X - high * 10^152, in nine limbs, says which (below 0: one too many). X is the
// significand's two limbs times 2^(64 * m): its product with R takes 2 * 10 products, and only
// the nine lowest limbs of high * 10^152 count.
constexpr uint32_t kSplitPieces = 8;                                 // 10^152 = (10^19)^8
constexpr uint32_t kSplitPowerLimbs = 8;                             // 10^152 < 2^505
constexpr uint32_t kSplitReciprocalLimbs = 10;                       // R < 2^584
constexpr uint32_t kSplitPoint = kSplitReciprocalLimbs + 7;          // 2^1088: 17 limbs
constexpr uint32_t kSplitHighLimbs = kWideLimbs - kSplitPowerLimbs;  // 9: high < 2^520
constexpr uint32_t kSplitShift = 505 - Binary64::kSignificandBits;   // X >= 2^505 from here
struct SplitTables {
  uint64_t power[kSplitPowerLimbs];            // 10^152
  uint64_t reciprocal[kSplitReciprocalLimbs];  // floor(2^1088 / 10^152) + 1
};
constexpr SplitTables MakeSplitTables() noexcept {
  SplitTables tables{};
  uint64_t* const power = tables.power;
  power[0] = 1;
  for (uint32_t k = 0; k < kSplitPieces; ++k) {
    uint64_t carry = 0;
    for (uint32_t i = 0; i < kSplitPowerLimbs; ++i) {
      const Product product = Multiply(power[i], kTen19);
      power[i] = product.low + carry;
      carry = product.high + (power[i] < carry ? 1u : 0u);
    }
  }
  // 2^1088 / 10^152 bit by bit, from the top: the remainder stays below 10^152 < 2^505.
  uint64_t remainder[kSplitPowerLimbs] = {};
  for (uint32_t bit = kSplitPoint * kWordBits + 1; bit-- > 0;) {
    uint64_t carry = bit == kSplitPoint * kWordBits ? 1u : 0u;  // 2^1088's one bit
    for (uint32_t i = 0; i < kSplitPowerLimbs; ++i) {
      const uint64_t next = remainder[i] >> 63;
      remainder[i] = (remainder[i] << 1) | carry;
      carry = next;
    }
    bool at_least = true;  // remainder >= 10^152
    for (uint32_t i = kSplitPowerLimbs; i-- > 0;) {
      if (remainder[i] != power[i]) {
        at_least = remainder[i] > power[i];
        break;
      }
    }
    if (at_least) {
      uint64_t borrow = 0;
      for (uint32_t i = 0; i < kSplitPowerLimbs; ++i) {
        const uint64_t difference = remainder[i] - power[i] - borrow;
        borrow = remainder[i] < power[i] || (remainder[i] == power[i] && borrow != 0) ? 1u : 0u;
        remainder[i] = difference;
      }
      if (bit / kWordBits < kSplitReciprocalLimbs)
        tables.reciprocal[bit / kWordBits] |= uint64_t{1} << (bit % kWordBits);
    }
  }
  for (uint64_t& limb : tables.reciprocal)  // plus one (2^1088 is no multiple of 10^152)
    if (++limb != 0) break;
  return tables;
}
constexpr SplitTables kSplitTables = MakeSplitTables();
static_assert((kSplitTables.power[kSplitPowerLimbs - 1] >> (505 - 7 * kWordBits - 1)) == 1 &&
                  (kSplitTables.reciprocal[kSplitReciprocalLimbs - 1] >> (583 - 9 * kWordBits)) ==
                      1,
              "10^152 of 505 bits, its reciprocal of 584");
static_assert(kWideExponentBits < kSplitPoint * kWordBits && kSplitHighLimbs * kWordBits >= 520 &&
                  kSplitShift / kWordBits + kSplitReciprocalLimbs + 2 >= kSplitPoint,
              "X below 2^1088; high within its limbs; the product reaches the point");

// Splits X = (low + high * 2^64) * 2^(64 * at) (at from 7) into limbs[0..8], the quotient by
// 10^152, and limbs[9..16], the remainder; returns the quotient's top limb.
inline uint32_t SplitAtTen152(uint64_t* limbs, uint64_t low, uint64_t high, uint32_t at) noexcept {
  // The quotient's limbs: those of (low + high * 2^64) * R from kSplitPoint - at up.
  const uint64_t* const reciprocal = kSplitTables.reciprocal;
  const uint32_t from = kSplitPoint - at;
  WideProduct carry = 0;
  // Up to the quotient's last limb, past the product's (12) for a small `at`: those are the carry,
  // then zeros, stored as the product's are (a loop that stored zeros alone, compilers would make
  // a call of memset).
  for (uint32_t i = 0; i < from + kSplitHighLimbs; ++i) {
    WideProduct column = carry;
    uint64_t column_top = 0;
    if (i < kSplitReciprocalLimbs) {
      const WideProduct product = WideProduct{low} * reciprocal[i];
      column += product;
      column_top += column < product ? 1u : 0u;
    }
    if (i >= 1 && i <= kSplitReciprocalLimbs) {
      const WideProduct product = WideProduct{high} * reciprocal[i - 1];
      column += product;
      column_top += column < product ? 1u : 0u;
    }
    if (i >= from) limbs[i - from] = static_cast<uint64_t>(column);
    carry = (column >> kWordBits) | (WideProduct{column_top} << kWordBits);
  }
  // The remainder, X - quotient * 10^152 in nine limbs, column by column.
  const uint64_t* const power = kSplitTables.power;
  carry = 0;
  uint64_t borrow = 0, sign = 0;
  for (uint32_t c = 0; c <= kSplitPowerLimbs; ++c) {
    WideProduct column = carry;
    uint64_t column_top = 0;
    for (uint32_t j = 0; j <= c && j < kSplitPowerLimbs; ++j) {
      const WideProduct product = WideProduct{limbs[c - j]} * power[j];
      column += product;
      column_top += column < product ? 1u : 0u;
    }
    carry = (column >> kWordBits) | (WideProduct{column_top} << kWordBits);
    const uint64_t of_x = c == at ? low : c == at + 1 ? high : 0;
    const uint64_t taken = static_cast<uint64_t>(column);
    const uint64_t difference = of_x - taken - borrow;
    borrow = of_x < taken || (of_x == taken && borrow != 0) ? 1u : 0u;
    if (c < kSplitPowerLimbs)
      limbs[kSplitHighLimbs + c] = difference;
    else
      sign = difference;
  }
  uint32_t top = kSplitHighLimbs - 1;
  if (sign != 0) {  // one too many: the quotient down by one, the remainder up by 10^152
    for (uint32_t i = 0; limbs[i]-- == 0; ++i) {
    }
    uint64_t carry_up = 0;
    for (uint32_t i = 0; i < kSplitPowerLimbs; ++i) {
      const uint64_t sum = limbs[kSplitHighLimbs + i] + power[i];
      const uint64_t next = sum < power[i] ? 1u : 0u;
      limbs[kSplitHighLimbs + i] = sum + carry_up;
      carry_up = next + (limbs[kSplitHighLimbs + i] < carry_up ? 1u : 0u);
    }
  }
  while (top > 0 && limbs[top] == 0) --top;
  return top;
}

// The text of an integer from 2^64 up: significand * 2^(exponent - 1075), in base 10^19.
DECIMAL_TEXT_FIXED_APART char* WideText(uint64_t bits, char* dest, uint32_t capacity,
                                        uint32_t decimals, uint32_t /*rounding*/) noexcept {
  const auto [negative, significand, exponent] = Decode<Binary64>(bits);
  const uint32_t shift = exponent - Binary64::kIntegerExponent;  // 12 to 971
  const uint32_t bit = shift % kWordBits;
  const uint64_t low = significand << bit;
  const uint64_t high = bit != 0 ? significand >> (kWordBits - bit) : 0;
  uint64_t limbs[kWideLimbs];
  uint32_t piece;
  if (shift >= kSplitShift) {
    uint32_t top = SplitAtTen152(limbs, low, high, shift / kWordBits);
    // Both parts at once, twice kWidePasses chains of divisions side by side, four passes: the
    // remainder's eight pieces, and the quotient's below its own quotient, which is then below
    // 10^19 (the quotient is below 10^157).
    uint64_t* const rest = limbs + kSplitHighLimbs;
    uint32_t rest_top = kSplitPowerLimbs - 1;
    uint32_t high_piece = kSplitHighLimbs, rest_piece = kSplitPowerLimbs;
    for (uint32_t pass = 0; pass < kSplitPieces / kWidePasses; ++pass) {
      uint64_t high_remainders[kWidePasses] = {}, rest_remainders[kWidePasses] = {};
      for (uint32_t i = kSplitHighLimbs; i-- > 0;) {
        if (i <= top) limbs[i] = DivideLimb(limbs[i], high_remainders);
        // rest_top is below kSplitPowerLimbs, which GCC 14 for s390x cannot see at -O3: it
        // reports rest[kSplitPowerLimbs], past limbs, on a path never taken.
        if (i < kSplitPowerLimbs && i <= rest_top) rest[i] = DivideLimb(rest[i], rest_remainders);
      }
      while (top > 0 && limbs[top] == 0) --top;
      while (rest_top > 0 && rest[rest_top] == 0) --rest_top;
      for (const uint64_t remainder : high_remainders) limbs[--high_piece] = remainder;
      for (const uint64_t remainder : rest_remainders) rest[--rest_piece] = remainder;
    }
    piece = LeadingPiece(limbs, high_piece);
  } else {
    const uint32_t set = shift / kWordBits;
    limbs[set] = low;
    limbs[set + 1] = high;
    piece = DivideIntoPieces(limbs, set, high != 0 ? set + 1 : set);
  }
  const uint64_t leading = limbs[piece++];
  const uint32_t leading_length = DigitCountWide(leading);
  const uint32_t length = leading_length + kPieceDigits * (kWideLimbs - piece);
  char* p = StartInteger(negative, length, dest, capacity, decimals);
  if (p == nullptr) return nullptr;
  p = WritePiece(leading, leading_length, p);
  for (uint32_t i = piece; i < kWideLimbs; ++i) p = WritePiece(limbs[i], kPieceDigits, p);
  return EndInteger(p, decimals);
}

#endif  // __SIZEOF_INT128__

// The infinities and NaNs: the general conversion, entered as the other paths are, so that its
// frame comes on no path's.
DECIMAL_TEXT_FIXED_APART char* GeneralText(uint64_t bits, char* dest, uint32_t capacity,
                                           uint32_t decimals, uint32_t rounding) noexcept {
  return GeneralFixed<Binary64>(bits, dest, capacity, decimals, rounding);
}

}  // namespace
}  // namespace double_fast
}  // namespace decimal_text

#endif

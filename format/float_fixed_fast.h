// SPDX-License-Identifier: BSL-1.0
// FloatToFixed's fast method: the paths that float_to_fixed.cpp's dispatch enters, each a routine
// of its own, for values below 2^23 at up to nine decimals (SmallText: one 64-bit product gives
// all the fraction's digits), for the same at more decimals (LongText, on a Fraction: sixteen
// digits a multiplication where the compiler has a 128-bit product, GCC and Clang on 64-bit
// processors, eight elsewhere), there for integers (IntegerText: every single from 2^23 up), and
// the compact method's general conversion for the rest (GeneralText). Internal to the library:
// not installed.
#ifndef DECIMAL_TEXT_FLOAT_FIXED_FAST_H
#define DECIMAL_TEXT_FLOAT_FIXED_FAST_H

#include <stdint.h>

#include "binary_format.h"
#include "decimal_text.h"
#include "fixed_digits.h"
#include "fixed_rounding.h"
#include "float_fixed_compact.h"

// On Thumb-1 the long expansions' multiplication and the writing of a step are routines of their
// own: inlined into LongText, their 64-bit values, with four registers kept across each call of
// __aeabi_lmul, took its frame to 328 bytes at -O3.
#ifdef DECIMAL_TEXT_FIXED_THUMB1
#define DECIMAL_TEXT_FIXED_THUMB1_APART __attribute__((noinline))
#else
#define DECIMAL_TEXT_FIXED_THUMB1_APART
#endif  // DECIMAL_TEXT_FIXED_THUMB1

namespace decimal_text {
namespace {

constexpr uint32_t kFastDecimalsMax = 9;  // the fraction's digits then fit in 32 bits

// The long expansions' arithmetic: limbs of the widest width whose product of two the processor
// gives without a helper routine, sixteen digits a step on 64-bit processors (the chunk below
// 10^16 < 2^54, the multiplier 5^16 < 2^38), eight on the others.
#ifdef __SIZEOF_INT128__
using FractionLimb = uint64_t;
__extension__ typedef unsigned __int128 FractionProduct;  // 64 by 64 bits, the upper half too
constexpr uint32_t kStepDigits = 16;
#else
using FractionLimb = uint32_t;
using FractionProduct = uint64_t;
constexpr uint32_t kStepDigits = 8;
#endif  // __SIZEOF_INT128__
constexpr uint32_t kFractionBits = sizeof(FractionLimb) * 8;
// The most bits 5^kStepDigits takes, by which a multiplication widens the fraction.
constexpr uint32_t kStepFactorBits = 38;
// The fraction below 2^149 times 5^16 (under 2^187), and the limb above it that the taking of a
// chunk reads.
constexpr uint32_t kFractionLimbCount =
    (Binary32::kPlacesMax + kStepFactorBits) / kFractionBits + 2;

// 5^count for count up to kStepDigits (at most 16): 10^count over 2^count.
FractionLimb FivePower(uint32_t count) noexcept {
  if (count <= kChunkDigits) return kPowersOfTen[count] >> count;
  return FractionLimb{kPowersOfTen[kChunkDigits] >> kChunkDigits} *
         (kPowersOfTen[count - kChunkDigits] >> (count - kChunkDigits));
}
constexpr uint64_t FivePowerOf(uint32_t count) noexcept {
  uint64_t power = 1;
  for (; count != 0; --count) power *= 5;
  return power;
}
static_assert(kStepDigits <= 2 * kChunkDigits &&
                  FivePowerOf(kStepDigits) < uint64_t{1} << kStepFactorBits &&
                  FivePowerOf(kStepDigits) <= FractionLimb(~FractionLimb{0}),
              "5^kStepDigits from two powers of the table, below 2^38 and within a limb");

// Writes the `count` (at most kStepDigits) lowest decimal digits of value, below 10^count, at p,
// leading zeros included; returns the address after them.
DECIMAL_TEXT_FIXED_THUMB1_APART inline char* WriteStep(FractionLimb value, uint32_t count,
                                                       char* p) noexcept {
  if (kStepDigits <= 8 || count <= 8) {  // always, where steps take eight (no division then)
    if (count == 8) return WriteEight(static_cast<uint32_t>(value), p);
    return WriteChunk(static_cast<uint32_t>(value), count, p);
  }
  // In two: a 64-bit division by a constant is one multiplication on the processors that take
  // more than eight digits a step.
  const uint32_t high = static_cast<uint32_t>(value / kTen8);
  p = count == 16 ? WriteEight(high, p) : WriteChunk(high, count - 8, p);
  return WriteEight(static_cast<uint32_t>(value - FractionLimb{high} * kTen8), p);
}

// A fraction below one as limbs / 2^places, the limbs an integer below 2^places: multiplying it
// by 10^count is multiplying the limbs by 5^count and moving the point count places down, and the
// digits carried past one are then the bits above the point. The limbs never grow wider than the
// value they hold: a tiny fraction takes one limb until its digits come.
struct Fraction {
  FractionLimb limbs[kFractionLimbCount];  // least significant first; zero above top
  uint32_t top;                            // the highest limb that may be non-zero
  uint32_t places;

  // Becomes numerator / 2^places (numerator below 2^places, places at most kPlacesMax).
  void Set(uint32_t numerator, uint32_t places_below) noexcept {
    for (FractionLimb* limb = limbs; limb != limbs + kFractionLimbCount; ++limb) {
      Opaque(limb);  // no call of memset, at -Os or on Thumb-1
      *limb = 0;
    }
    limbs[0] = numerator;
    top = 0;
    places = places_below;
  }

  bool IsZero() const noexcept { return top == 0 && limbs[0] == 0; }

  // Multiplies the limbs by factor, below 2^38; the point stays.
  DECIMAL_TEXT_FIXED_THUMB1_APART void Multiply(FractionLimb factor) noexcept {
    FractionLimb carry = 0;
    for (uint32_t i = 0; i <= top; ++i) {
      const FractionProduct product = FractionProduct{limbs[i]} * factor + carry;
      limbs[i] = static_cast<FractionLimb>(product);
      carry = static_cast<FractionLimb>(product >> kFractionBits);
    }
    if (carry != 0) limbs[++top] = carry;
  }

  // Multiplies the fraction by 10^count, count at most kStepDigits and places: the count digits
  // carried past one, as one number, which it returns; the fraction is what lies below them.
  FractionLimb NextDigits(uint32_t count) noexcept {
    Multiply(FivePower(count));
    places -= count;
    // The digits are below 10^count, which is below 2^64 and 2^32 by far: in the limb of the
    // point and the one above it at most.
    const uint32_t at = places / kFractionBits;
    const uint32_t bit = places % kFractionBits;
    FractionLimb digits = limbs[at] >> bit;
    if (bit != 0) digits |= limbs[at + 1] << (kFractionBits - bit);
    limbs[at] &= (FractionLimb{1} << bit) - 1;
    limbs[at + 1] = 0;
    if (top > at) top = at;
    while (top > 0 && limbs[top] == 0) --top;
    return digits;
  }

  // Multiplies the fraction by 10^count, count at most places, where that carries nothing past
  // one: count zero digits.
  void SkipZeros(uint32_t count) noexcept {
    for (uint32_t step; count != 0; count -= step) {
      step = count < kStepDigits ? count : kStepDigits;
      Multiply(FivePower(step));
      places -= step;
    }
  }

  // What lies below the last digit taken, the fraction, in the rounding's digit form
  // (fixed_rounding.h): its first binary digit, and whether anything lies below that, of
  // kBinaryDigitUnit parts.
  static constexpr uint32_t kBinaryDigitUnit = BelowUnitOfBase(2);
  uint32_t Below() const noexcept {
    if (IsZero()) return 0;  // places may be 0 then, with no digit below the point
    const uint32_t half = places - 1;
    const uint32_t at = half / kFractionBits;
    const FractionLimb bit = FractionLimb{1} << (half % kFractionBits);
    bool rest = (limbs[at] & (bit - 1)) != 0;
    for (uint32_t i = 0; i < at; ++i) rest = rest || limbs[i] != 0;
    return BelowAsDigit((limbs[at] & bit) != 0 ? 1 : 0, rest);
  }
};

// The text of a value below 2^23 with more than nine decimals: the integer part as it is, the
// fraction's digits kStepDigits at a time, after the zeros that a tiny value certainly begins
// with. A carry out of the integer part, which would lengthen the text, never comes at these
// decimals: the integer's digits are all nines only from 9 up, where the fraction has at most 20
// binary places, so that it lies at least 2^-20 below one, and rounds to one at no more than six
// decimals.
DECIMAL_TEXT_FIXED_APART char* LongText(uint32_t bits, char* dest, uint32_t capacity,
                                        uint32_t decimals, uint32_t rounding) noexcept {
  const auto [negative, significand, exponent] = Decode<Binary32>(bits);
  const uint32_t places = Binary32::kIntegerExponent - exponent;
  const bool below_one = places > Binary32::kSignificandBits;
  const uint32_t integer = below_one ? 0 : significand >> places;
  const uint32_t integer_length = DigitCount(integer);
  if (!Fits((negative ? 1u : 0u) + integer_length + 1, decimals, capacity))
    return Fail(dest, capacity);
  char* p = dest;
  if (negative) *p++ = '-';
  p = WriteChunk(integer, integer_length, p);
  *p++ = '.';
  Fraction fraction;
  fraction.Set(below_one ? significand : significand & ((1u << places) - 1), places);
  // Below 2^(24 - places) the first floor((places - 24) * log10(2)) digits are zeros, at least
  // Log10Of2Times(places - 24) (decimal_text_fixed_bounds checks it for every places): written
  // as such, the fraction only multiplied past them.
  const uint32_t zeros = below_one ? Log10Of2Times(places - kSignificandWidth) : 0;
  bool odd;
  p = WriteFractionDigits(fraction, decimals, zeros, kStepDigits, p, odd,
                          [](FractionLimb digits, uint32_t count, char* to) noexcept {
                            return WriteStep(digits, count, to);
                          });
  if (RoundsUp(rounding, negative, fraction.Below(), Fraction::kBinaryDigitUnit, odd)) CarryInto(p);
  return p;
}

// The text of a value below 2^23 at up to nine decimals: the integer part and the fraction's
// digits, significand * 10^decimals over 2^places, come from one 64-bit product, and the rounding
// from the bits it leaves below the point, the exact remainder of a unit of 2^places.
DECIMAL_TEXT_FIXED_APART char* SmallText(uint32_t bits, char* dest, uint32_t capacity,
                                         uint32_t decimals, uint32_t rounding) noexcept {
  const auto [negative, significand, exponent] = Decode<Binary32>(bits);
  const uint32_t places = Binary32::kIntegerExponent - exponent;
  // From 2^-55 down the digits are all zeros and what is left lies below half a unit: 55 places
  // then say the same, with the shifts in range.
  constexpr uint32_t kShiftMax = 55;
  static_assert((uint64_t{1} << kSignificandWidth) * kPowersOfTen[kFastDecimalsMax] <
                    uint64_t{1} << (kShiftMax - 1),
                "the product below 2^54: below half a unit at 55 places");
  const uint32_t shift = places < kShiftMax ? places : kShiftMax;
  const uint64_t unit = uint64_t{1} << shift;
  uint32_t integer = static_cast<uint32_t>(uint64_t{significand} >> shift);
  const uint32_t scale = kPowersOfTen[decimals];
  const uint64_t product = (significand & (unit - 1)) * scale;  // below 2^24 * 10^9 < 2^54
  uint32_t digits = static_cast<uint32_t>(product >> shift);
  const bool odd = ((decimals != 0 ? digits : integer) & 1) != 0;
  if (RoundsUp(rounding, negative, product & (unit - 1), unit, odd)) ++digits;
  if (digits == scale) {
    digits = 0;
    ++integer;
  }
  const uint32_t integer_length = DigitCount(integer);
  const uint32_t length = (negative ? 1u : 0u) + integer_length + (decimals != 0 ? 1u : 0u);
  if (!Fits(length, decimals, capacity)) return Fail(dest, capacity);
  // Each part written from its known end: no turning round.
  char* p = dest;
  if (negative) *p++ = '-';
  p = WriteChunk(integer, integer_length, p);
  if (decimals != 0) {
    *p++ = '.';
    p = WriteChunk(digits, decimals, p);
  }
  *p = '\0';
  return p;
}

#ifdef __SIZEOF_INT128__
#define DECIMAL_TEXT_FIXED_WIDE_DIVISION 1
constexpr uint64_t kTen16 = 10000000000000000u;
constexpr uint32_t kTen16Shift = 10;  // 10^16 * 2^10 has its top bit set
constexpr uint64_t kTen16Normal = kTen16 << kTen16Shift;
// floor((2^128 - 1) / (10^16 * 2^10)) - 2^64: the reciprocal of that divisor.
constexpr uint64_t kTen16Reciprocal = 14783955820913345206u;
static_assert(kTen16 == uint64_t{kTen8} * kTen8 && (kTen16Normal >> 63) == 1 &&
                  (kTen16Normal >> kTen16Shift) == kTen16,
              "10^16 shifted to the top bit, and nothing shifted out");
static_assert(kTen16Reciprocal == static_cast<uint64_t>(~FractionProduct{0} / kTen16Normal -
                                                        (FractionProduct{1} << 64)),
              "floor((2^128 - 1) / (10^16 * 2^10)) - 2^64");

// (high * 2^64 + low) / 10^16, high below 10^16; low becomes the remainder. Dividend and divisor
// are scaled by 2^10, which sets the divisor's top bit: this is Moeller and Granlund's division
// of two words by one with its reciprocal ("Improved division by invariant integers", 2011,
// algorithm 4), whose estimate is at most one off either way, the remainder showing which, for
// every high below the divisor. The fast method's sweep of every encoding (the sweep-full plan)
// checks it on every integer a single holds. Two products, where the compilers call a 128-bit
// division.
inline uint64_t DivideByTen16(uint64_t high, uint64_t& low) noexcept {  // inlined at -O2 too
  const uint64_t upper = (high << kTen16Shift) | (low >> (64 - kTen16Shift));
  const uint64_t lower = low << kTen16Shift;
  const FractionProduct estimate = FractionProduct{kTen16Reciprocal} * upper +
                                   ((FractionProduct{upper} << 64) | lower);  // below 2^128
  uint64_t quotient = static_cast<uint64_t>(estimate >> 64) + 1;
  uint64_t remainder = lower - quotient * kTen16Normal;  // modulo 2^64
  if (remainder > static_cast<uint64_t>(estimate)) {
    --quotient;
    remainder += kTen16Normal;
  }
  if (remainder >= kTen16Normal) {
    ++quotient;
    remainder -= kTen16Normal;
  }
  low = remainder >> kTen16Shift;
  return quotient;
}

// The text of an integer value, significand * 2^(exponent - 150) below 2^128, where the compiler
// has a 128-bit product: nothing to round, and the value in base 10^16 from two divisions of two
// limbs (none below 2^64), each part then as two pieces of eight digits from a 64-bit division by
// a constant, one multiplication.
DECIMAL_TEXT_FIXED_APART char* IntegerText(uint32_t bits, char* dest, uint32_t capacity,
                                           uint32_t decimals, uint32_t /*rounding*/) noexcept {
  const auto [negative, significand, exponent] = Decode<Binary32>(bits);
  // The value's two 64-bit halves, shifted by hand: a 128-bit shift by a variable count is a call
  // of __ashlti3 at -Os (GCC) and -Oz (Clang).
  const uint32_t shift = exponent - Binary32::kIntegerExponent;
  static_assert(Binary32::kExponentMax - 1 - Binary32::kIntegerExponent + kSignificandWidth == 128,
                "shifts of 0 to 104 of 24 bits: the value within 128 bits");
  const uint64_t wide = significand;
  const uint64_t high = shift >= 64 ? wide << (shift - 64) : shift != 0 ? wide >> (64 - shift) : 0;
  uint64_t low = shift >= 64 ? 0 : wide << shift;
  // value = top * 10^32 + middle * 10^16 + low; top below 2^128 / 10^32 < 10^7.
  uint64_t middle = low / kTen16;
  uint32_t top = 0;
  if (high == 0) {
    low %= kTen16;
  } else {
    middle = DivideByTen16(high % kTen16, low);
    top = static_cast<uint32_t>(DivideByTen16(high / kTen16, middle));
  }
  // The value in pieces of base 10^8, most significant first.
  const uint32_t pieces[5] = {
      top, static_cast<uint32_t>(middle / kTen8), static_cast<uint32_t>(middle % kTen8),
      static_cast<uint32_t>(low / kTen8), static_cast<uint32_t>(low % kTen8)};
  uint32_t first = 0;
  while (pieces[first] == 0) ++first;  // the value is at least 2^23
  const uint32_t leading = DigitCount(pieces[first]);
  const uint32_t length =
      (negative ? 1u : 0u) + leading + 8 * (4 - first) + (decimals != 0 ? 1u : 0u);
  if (!Fits(length, decimals, capacity)) return Fail(dest, capacity);
  char* p = dest;
  if (negative) *p++ = '-';
  p = WriteChunk(pieces[first], leading, p);
  while (++first < 5) p = WriteEight(pieces[first], p);
  if (decimals != 0) {
    *p++ = '.';
    p = Zeros(p, decimals);
  }
  *p = '\0';
  return p;
}
#endif  // __SIZEOF_INT128__

// Infinities and NaNs, and where there is no IntegerText the integers: the general conversion,
// entered as the other paths are, with the buffer of a whole value (one zero for the fraction).
DECIMAL_TEXT_FIXED_APART char* GeneralText(uint32_t bits, char* dest, uint32_t capacity,
                                           uint32_t decimals, uint32_t rounding) noexcept {
  return General<kGeneralWholeBytes>(bits, dest, capacity, decimals, rounding);
}

}  // namespace
}  // namespace decimal_text

#endif

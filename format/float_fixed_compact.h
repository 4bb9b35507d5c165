// SPDX-License-Identifier: BSL-1.0
// FloatToFixed's compact method: the general conversion of a single, for every argument, on the
// value in decimal, one digit's value (0 to 9) a byte, in a buffer of its own. The fast method
// (float_fixed_fast.h) takes it for what its shortcuts leave. Internal to the library: not
// installed.
//
// A whole number (an integer, from 2^23 up, an infinity or a NaN) takes digits[0] for a sign,
// digits[1] to digits[40] for the integer's 39 places (FLT_MAX's) and one more, always zero, that
// the passes reach, then digits[41], a zero, for the fraction and digits[42] for the digit below
// it. A value below 2^23 takes digits[0] for a sign, digits[1] to digits[8] for its integer (7
// places and one for a carry into an eighth), then the fraction's places (2^-149 has 149) up to
// the last one kept, and one more: the digit below it, which decides the rounding. The digits
// come from the significand by multiplications by up to 2^13 and divisions by up to 2^28, each one
// pass over the digits that needs only a 32-bit product: small code, and no helper routine even
// on a Cortex-M0.
//
// Its object code is the one its full sweep checked (every encoding, in the sweep-release plan:
// tools/sweep/sweep.cpp says at which decimals): where the inlined call of a shared helper would
// make GCC order or allocate registers otherwise (BiasedExponent, AwayFromZero), the helper's
// expression is written out.
#ifndef DECIMAL_TEXT_FLOAT_FIXED_COMPACT_H
#define DECIMAL_TEXT_FLOAT_FIXED_COMPACT_H

#include <stdint.h>

#include "binary_format.h"
#include "decimal_text.h"
#include "fixed_digits.h"
#include "fixed_rounding.h"

// The passes over the digits are inlined into the general conversion, whose frame then holds the
// buffer, the passes' registers and nothing else: apart, each routine would save registers of its
// own, and on x86-64 that took the stack to 300 bytes at -Os (Clang's for the Cortex-M0 to 292).
// In GCC's code at -Os for Thumb-1 and for 32-bit x86 they stay a routine of their own: the code
// is the smaller for it (on the Cortex-M0 a longer routine needs longer branches; on 32-bit x86,
// inlined, they took 118 bytes more), and the frames stay within 240 bytes.
#if defined(__OPTIMIZE_SIZE__) && !defined(__clang__) && \
    (defined(DECIMAL_TEXT_FIXED_THUMB1) || defined(__i386__))
#define DECIMAL_TEXT_FIXED_OUT_OF_LINE __attribute__((noinline))
#else
#define DECIMAL_TEXT_FIXED_OUT_OF_LINE
#endif  // __OPTIMIZE_SIZE__ && GCC && (DECIMAL_TEXT_FIXED_THUMB1 || __i386__)

namespace decimal_text {
namespace {

constexpr uint32_t kIntegerDigitsMax = IntegerDigitsMax<Binary32>();    // FLT_MAX's 39
constexpr uint32_t kSignificandWidth = Binary32::kSignificandBits + 1;  // 24, the implicit bit's
// A value below 2^23: the units digit's index. Its integer has 7 places, and one more for a
// carry; and the significand's 24 bits, before the divisions, fill 8 (2^24 < 10^8).
constexpr uint32_t kFractionUnits = 8;
static_assert(Binary32::kImplicitBit < kPowersOfTen[kFractionUnits - 1] &&
                  (uint32_t{1} << kSignificandWidth) < kPowersOfTen[kFractionUnits],
              "7 integer places below 2^23, and 8 for the significand's 24 bits");
// The multiplications: 2^13 a pass at most, so that a pass adds at most 4 digits (2^13 < 10^4),
// and each step's x is at most 9 * 2^13 + 2^13 - 1 = 81919, whose tenth is (x * 52429) >> 19:
// exact below 2^18, and the product below 2^32.
constexpr uint32_t kUpShiftMax = 13;
constexpr uint32_t kUpDigitsMax = 4;
constexpr uint32_t kUpStepMax = (9u << kUpShiftMax) + (1u << kUpShiftMax) - 1;
constexpr uint32_t kTenthOfStepScale = 52429, kTenthOfStepShift = 19;
static_assert((1u << kUpShiftMax) < kPowersOfTen[kUpDigitsMax], "a pass adds at most 4 digits");
static_assert(ReciprocalExact(kTenthOfStepScale, kTenthOfStepShift, 10, kUpStepMax + 1) &&
                  uint64_t{kUpStepMax} * kTenthOfStepScale <= UINT32_MAX,
              "the tenth of every step exact, its product within 32 bits");
// A whole value: the units digit's index, after 39 places and one more. Each pass reaches four
// places further than the one before, the most it can add: up to 40 places from the units for an
// integer (shifted in from 2^23 up to FLT_MAX's scale, 2^127), and 8 for a value below 2^23 (its
// 24 bits). None reaches the sign's byte.
constexpr uint32_t kWholeUnits = kIntegerDigitsMax + 1;
constexpr uint32_t kUpBitsMax =
    Binary32::kExponentMax - 1 - Binary32::kIntegerExponent + kSignificandWidth;  // 128
constexpr uint32_t UpReach(uint32_t bits) noexcept {
  return kUpDigitsMax * ((bits + kUpShiftMax - 1) / kUpShiftMax);
}
static_assert(UpReach(kUpBitsMax) <= kWholeUnits && UpReach(kSignificandWidth) <= kFractionUnits,
              "the passes stay above the sign's byte");
// The divisions: 2^28 a pass at most, each step's x below 10 * 2^28 < 2^32.
constexpr uint32_t kDownShiftMax = 28;
static_assert(uint64_t{10} << kDownShiftMax <= UINT32_MAX, "a division's step within 32 bits");
// A digit below the last one kept and whether anything lies below it, of 20 parts of a unit of
// the last digit: the rounding's question (fixed_rounding.h) in the form the passes leave.
constexpr uint32_t kDigitBelowUnit = BelowUnitOfBase(10);

// Writes the finite value of bits as digits that end at units (zeros before, up to the one after
// last), truncated there, and returns the rounding's tail at last, RoundingTail(BelowAsDigit(
// digit after last, anything below it), last is odd): four times that digit, two more when
// anything lies below it, and one more when last is odd. One
// routine that calls none: on Thumb-1 every value live across a call would take a register of the
// four a callee keeps, or a slot on the stack.
DECIMAL_TEXT_FIXED_OUT_OF_LINE uint32_t Expand(uint32_t bits, char* units, char* end) noexcept {
  const uint32_t exponent = (bits >> Binary32::kSignificandBits) & Binary32::kExponentMax;
  // The significand's 24 bits at the top of a word, where each pass takes its carry from: a
  // normal value's with the implicit bit, a subnormal's doubled (its scale is the smallest
  // normal's, 2^-149, which is 2^-150 for twice the significand).
  uint32_t bits_in = bits << 9;
  if (exponent != 0) bits_in = (bits << 8) | (Binary32::kImplicitBit << 8);
  // The significand's bits first, then the scale's, kUpShiftMax a pass at most. A pass reaches
  // only the digits that can be non-zero after it.
  constexpr uint32_t kIntegerExponent = Binary32::kIntegerExponent;
  // The loop counts down by each pass's shift, not by a constant, so that no compiler works out
  // the number of passes in advance: Clang did, for Thumb-1 at -O2, with a division by 13, a call
  // of __aeabi_uidiv.
  char* top = units;  // the place before the highest one the pass reaches
  uint32_t up = (exponent < kIntegerExponent ? kIntegerExponent : exponent) -
                (kIntegerExponent - kSignificandWidth);
  while (up != 0) {
    const uint32_t shift = up < kUpShiftMax ? up : kUpShiftMax;
    up -= shift;
    uint32_t carry = bits_in >> (32 - shift);
    bits_in <<= shift;
    top -= kUpDigitsMax;
    for (char* digit = units; digit != top; --digit) {
      const uint32_t x =
          (static_cast<uint32_t>(static_cast<unsigned char>(*digit)) << shift) + carry;
      carry = (x * kTenthOfStepScale) >> kTenthOfStepShift;
      *digit = static_cast<char>(x - carry * 10);
    }
  }
  // Then the divisions, kDownShiftMax a pass at most, from the integer's top down to the digit
  // after last. inexact is non-zero when something falls out below.
  uint32_t inexact = 0;
  for (int32_t down = static_cast<int32_t>(kIntegerExponent - exponent); down > 0;
       down -= static_cast<int32_t>(kDownShiftMax)) {
    const uint32_t shift =
        down < static_cast<int32_t>(kDownShiftMax) ? static_cast<uint32_t>(down) : kDownShiftMax;
    uint32_t rest = 0;
    for (char* digit = units + 1 - kFractionUnits; digit != end; ++digit) {
      const uint32_t x = rest * 10 + static_cast<unsigned char>(*digit);
      const uint32_t quotient = x >> shift;
      *digit = static_cast<char>(quotient);
      rest = x - (quotient << shift);
    }
    inexact |= rest;
  }
  return static_cast<uint32_t>(end[-1]) * 4 + (inexact != 0 ? 2 : 0) +
         (static_cast<uint32_t>(end[-2]) & 1);
}

// The general conversion, for every argument when kBytes is kGeneralBytes, 1 + 8 + 149 + 1, and for
// whole values (integers, infinities and NaNs) when it is kGeneralWholeBytes, 1 + 40 + 2. The
// digits are a buffer of its own frame, which is the deepest on the stack: the entry points jump
// to it, and the passes are inlined.
constexpr uint32_t kGeneralBytes = 1 + kFractionUnits + Binary32::kPlacesMax + 1;
constexpr uint32_t kGeneralWholeBytes = 1 + kWholeUnits + 2;
template <uint32_t kBytes>
char* General(uint32_t bits, char* dest, uint32_t capacity, uint32_t decimals,
              uint32_t rounding) noexcept {
  char digits[kBytes];
  const uint32_t exponent = (bits >> Binary32::kSignificandBits) & Binary32::kExponentMax;
  const bool whole = exponent >= Binary32::kIntegerExponent;
  if (exponent == Binary32::kExponentMax) decimals = 0;  // infinities and NaNs have no fraction
  // The fraction digits the buffer holds: a whole value's first, a zero, stands for all of them.
  const uint32_t room = whole ? 1 : Binary32::kPlacesMax;
  const uint32_t kept = decimals < room ? decimals : room;
  char* const units = digits + (whole ? kWholeUnits : kFractionUnits);
  char* const last = units + kept;  // the last digit kept
  for (char* digit = digits; digit != last + 2; ++digit) {
    Opaque(digit);
    *digit = 0;
  }
  if (exponent == Binary32::kExponentMax) {
    // The name's letters less '0', which the copy adds back.
    const bool nan = (bits & Binary32::kSignificandMask) != 0;
    units[-2] = static_cast<char>((nan ? 'n' : 'i') - '0');
    units[-1] = static_cast<char>((nan ? 'a' : 'n') - '0');
    units[0] = static_cast<char>((nan ? 'n' : 'f') - '0');
  } else {
    const uint32_t tail = Expand(bits, units, last + 2);
    if (tail > RoundingBound(rounding, DECIMAL_TEXT_UPWARD + (bits >> 31), kDigitBelowUnit)) {
      // 9.995 up to 10.00: nines become zeros, and the digit before them goes up by one. Only
      // values below 2^23 have a fraction, so there is always such a digit.
      char* digit = last;
      for (; *digit == 9; --digit) *digit = 0;
      ++*digit;
    }
  }
  char* first = digits + 1;  // the first digit to write: not a leading zero, or the units
  while (first != units && *first == 0) ++first;
  if ((bits & Binary32::kSignBit) != 0) *--first = static_cast<char>('-' - '0');  // -0.00 too
  const uint32_t length = static_cast<uint32_t>(units + 1 - first) + (decimals != 0 ? 1u : 0u);
  // An unknown rounding fails here, with a text that is too long: one way out for both.
  if (rounding > DECIMAL_TEXT_DOWNWARD || !Fits(length, decimals, capacity))
    return Fail(dest, capacity);
  char* p = dest;
  for (const char* digit = first;; ++digit) {
    Opaque(p);
    *p++ = static_cast<char>(*digit + '0');
    if (digit == last) break;
    if (digit == units) *p++ = '.';
  }
  for (uint32_t zeros = decimals - kept; zeros != 0; --zeros) {  // past the digits kept
    Opaque(p);
    *p++ = '0';
  }
  *p = '\0';
  return p;
}

}  // namespace
}  // namespace decimal_text

#endif

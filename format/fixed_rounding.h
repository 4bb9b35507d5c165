// SPDX-License-Identifier: BSL-1.0
// The rounding decision of the fixed-notation conversions, written once for every method and
// format: from what lies below the last digit kept, the direction and the sign, whether the
// magnitude goes up by one unit of that digit. Internal to the library: not installed.
//
// What lies below the last digit kept comes as `below` parts of a unit of that digit cut into
// `unit` parts (unit even), in whichever form a conversion has it, as long as the form answers
// the two questions a rounding asks as the exact value would: whether anything lies below (below
// is 0 only when nothing does) and where it lies against half a unit (below is unit / 2 only at
// exactly half, and above it only past half). Two forms do:
// - the exact remainder, over the power of two that is its unit (a value's bits below a binary
//   point);
// - the first digit below the last kept, in base `base`, and whether anything lies below that
//   digit: 2 * digit + (1 when anything does) of 2 * base parts (BelowAsDigit), as a conversion
//   has it that stops one digit past the last kept, decimal or binary.
#ifndef DECIMAL_TEXT_FIXED_ROUNDING_H
#define DECIMAL_TEXT_FIXED_ROUNDING_H

#include <stdint.h>

#include "decimal_text.h"

namespace decimal_text {

// The away-from-zero direction of a value is DECIMAL_TEXT_UPWARD plus its sign bit.
static_assert(DECIMAL_TEXT_DOWNWARD == DECIMAL_TEXT_UPWARD + 1, "upward, then downward");

// What lies below, as the first digit below the last kept and whether anything lies below that
// digit: of BelowUnitOfBase(base) parts.
constexpr uint32_t BelowAsDigit(uint32_t digit, bool rest) noexcept {
  return digit * 2 + (rest ? 1u : 0u);
}
constexpr uint32_t BelowUnitOfBase(uint32_t base) noexcept { return base * 2; }

// What lies below and the parity of the last digit kept in one number, which rounds up exactly
// when it is above RoundingBound: 2 * below + (1 when that digit is odd).
template <typename Part>
constexpr Part RoundingTail(Part below, bool odd) noexcept {
  return static_cast<Part>(below * 2 + (odd ? 1u : 0u));
}

// The direction away from zero of a value whose sign bit is sign (0 or 1): upward for a positive
// value, downward for a negative one.
constexpr uint32_t AwayFromZero(uint32_t sign) noexcept { return DECIMAL_TEXT_UPWARD + sign; }

// The bound above which a tail of below parts of `unit` rounds up, for one of the four
// DECIMAL_TEXT_ directions (the callers refuse any other before they write) and the value's
// direction away from zero (AwayFromZero). To nearest, ties to even: past half a unit, or at half
// to an odd last digit, a tail above unit. Away from zero: anything at all, a tail above 1.
// Toward zero: never, a bound no tail reaches (the largest is 2 * unit - 1; 255 at least, which
// fits the immediate operand of a move on every processor, Thumb-1's included).
template <typename Part>
constexpr Part RoundingBound(uint32_t rounding, uint32_t away, Part unit) noexcept {
  Part bound = unit;
  if (rounding != DECIMAL_TEXT_NEAREST_EVEN)
    bound = rounding == away ? Part{1} : static_cast<Part>((unit * 2 - 1) | 255u);
  return bound;
}

// Whether the magnitude goes up to the next unit of the last digit kept; odd is that digit's
// parity.
template <typename Part>
constexpr bool RoundsUp(uint32_t rounding, bool negative, Part below, Part unit,
                        bool odd) noexcept {
  return RoundingTail(below, odd) > RoundingBound(rounding, AwayFromZero(negative ? 1u : 0u), unit);
}

// The decision as the directions define it, from where what lies below stands against half a
// unit; and RoundsUp against it, in both forms, over every digit of base 10 and every remainder of
// a unit of 8, and the remainders about half and at the ends of a unit of 2^55, in every
// direction, sign and parity.
enum class BelowPlace : uint32_t { kNothing, kUnderHalf, kHalf, kOverHalf };
constexpr bool RoundsUpAsDefined(uint32_t rounding, bool negative, BelowPlace below,
                                 bool odd) noexcept {
  if (below == BelowPlace::kNothing) return false;
  if (rounding == DECIMAL_TEXT_NEAREST_EVEN)
    return below == BelowPlace::kOverHalf || (below == BelowPlace::kHalf && odd);
  return rounding == (negative ? DECIMAL_TEXT_DOWNWARD : DECIMAL_TEXT_UPWARD);
}
constexpr BelowPlace PlaceOfRemainder(uint64_t remainder, uint64_t unit) noexcept {
  if (remainder == 0) return BelowPlace::kNothing;
  if (remainder == unit / 2) return BelowPlace::kHalf;
  return remainder < unit / 2 ? BelowPlace::kUnderHalf : BelowPlace::kOverHalf;
}
constexpr bool RoundingDecisionHolds() noexcept {
  constexpr uint64_t kWide = uint64_t{1} << 55;
  constexpr uint64_t kWideRemainders[] = {0, 1, kWide / 2 - 1, kWide / 2, kWide / 2 + 1, kWide - 1};
  for (uint32_t rounding = 0; rounding <= DECIMAL_TEXT_DOWNWARD; ++rounding) {
    for (uint32_t sign = 0; sign < 2; ++sign) {
      for (uint32_t parity = 0; parity < 2; ++parity) {
        const bool negative = sign != 0, odd = parity != 0;
        // A decimal digit and whether anything lies below it (a rest): under half below 5, at
        // half at 5 with no rest, past it above 5 or at 5 with one.
        for (uint32_t digit = 0; digit < 10; ++digit) {
          for (uint32_t rest = 0; rest < 2; ++rest) {
            const BelowPlace place = digit == 0 && rest == 0   ? BelowPlace::kNothing
                                     : digit < 5               ? BelowPlace::kUnderHalf
                                     : digit == 5 && rest == 0 ? BelowPlace::kHalf
                                                               : BelowPlace::kOverHalf;
            if (RoundsUp(rounding, negative, BelowAsDigit(digit, rest != 0), BelowUnitOfBase(10),
                         odd) != RoundsUpAsDefined(rounding, negative, place, odd))
              return false;
          }
        }
        for (uint64_t remainder = 0; remainder < 8; ++remainder) {
          if (RoundsUp<uint64_t>(rounding, negative, remainder, 8, odd) !=
              RoundsUpAsDefined(rounding, negative, PlaceOfRemainder(remainder, 8), odd))
            return false;
        }
        for (const uint64_t remainder : kWideRemainders) {
          if (RoundsUp(rounding, negative, remainder, kWide, odd) !=
              RoundsUpAsDefined(rounding, negative, PlaceOfRemainder(remainder, kWide), odd))
            return false;
        }
      }
    }
  }
  return true;
}
static_assert(RoundingDecisionHolds(), "the bounds decide as the directions are defined");

}  // namespace decimal_text

#endif

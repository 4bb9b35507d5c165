// SPDX-License-Identifier: BSL-1.0
// FloatToFixed and FloatBitsToFixed: the exact decimal value of a single, in fixed notation,
// rounded in one of four directions, bounded by the caller's capacity. Integer operations only.
//
// Switches (each overridable with -D):
//   DECIMAL_TEXT_FIXED_METHOD: 0 for the compact method, the general one alone (the smallest code,
//     for microcontrollers and boot code); 1 for the fast method, the general one behind shortcuts
//     for the common cases (one 64-bit product for the fraction digits, native division for the
//     integer digits). By default compact when the build optimises for size (__OPTIMIZE_SIZE__),
//     fast otherwise. Both give the same text for every argument.
#include "decimal_text.h"
#include "digits.h"

#ifndef DECIMAL_TEXT_FIXED_METHOD
#ifdef __OPTIMIZE_SIZE__
#define DECIMAL_TEXT_FIXED_METHOD 0
#else
#define DECIMAL_TEXT_FIXED_METHOD 1
#endif  // __OPTIMIZE_SIZE__
#endif  // DECIMAL_TEXT_FIXED_METHOD

namespace {

// The value is significand * 2^(exponent - 150), exponent 1 to 254 (subnormals count as 1), at
// most 2^128 and, below 1, with at most 149 binary places. Held as one fixed-point integer of 320
// bits, its binary point between limb 5 and limb 4 (limbs are 32-bit, least significant first):
// 160 bits of fraction hold every single's 149 places with room for the digit that a
// multiplication by ten carries out of the top, and 128 bits of integer hold FLT_MAX. Ten limbs
// rather than nine, so that placing the 24-bit significand never needs a bounds test.
constexpr uint32_t kLimbs = 10;
constexpr uint32_t kFractionLimbs = 5;
constexpr uint32_t kIntegerDigitsMax = 39;  // FLT_MAX, 3.4e38

// Appends nothing, writes a zero byte at dest when there is room for one: the failure's only write.
char* Fail(char* dest, uint32_t capacity) {
  if (capacity > 0) *dest = '\0';
  return nullptr;
}

// Ten times the fraction (limbs 0 to 4, those below `low` zero); returns the digit carried out of
// the top and raises `low` past the limbs that became zero (5 when the fraction is zero).
uint32_t NextDigit(uint32_t* number, uint32_t& low) {
  uint32_t carry = 0;
  for (uint32_t i = low; i < kFractionLimbs; ++i) {
    const uint64_t product = uint64_t{number[i]} * 10 + carry;
    number[i] = static_cast<uint32_t>(product);
    carry = static_cast<uint32_t>(product >> 32);
  }
  while (low < kFractionLimbs && number[low] == 0) ++low;
  return carry;
}

// Divides the integer (limbs 5 up to `top`, the highest that may be non-zero) by ten; returns the
// remainder, the integer's lowest digit, and lowers `top` past the limbs that became zero.
uint32_t LowestDigit(uint32_t* number, uint32_t& top) {
  uint32_t remainder = 0;
  for (uint32_t i = top + 1; i-- > kFractionLimbs;) {
    // In 16-bit halves, so that each dividend fits in 32 bits: no 64-bit division.
    const uint32_t high = (remainder << 16) | (number[i] >> 16);
    const uint32_t low = ((high % 10) << 16) | (number[i] & 0xFFFFu);
    number[i] = ((high / 10) << 16) | (low / 10);
    remainder = low % 10;
  }
  while (top > kFractionLimbs && number[top] == 0) --top;
  return remainder;
}

// Whether the magnitude rounds up, given where the discarded part lies against half a unit of
// the last kept digit (below 0: under half, 0: exactly half, above 0: over half), whether any of
// it is non-zero, and the parity of the kept part.
bool RoundsUp(uint32_t rounding, bool negative, int against_half, bool inexact, bool odd) {
  switch (rounding) {
    case DECIMAL_TEXT_NEAREST_EVEN:
      return against_half > 0 || (against_half == 0 && odd);
    case DECIMAL_TEXT_UPWARD:
      return inexact && !negative;
    case DECIMAL_TEXT_DOWNWARD:
      return inexact && negative;
    default:  // DECIMAL_TEXT_TOWARD_ZERO
      return false;
  }
}

// Where the fraction (limbs 0 to 4, those below `low` zero) lies against one half.
int AgainstHalf(const uint32_t* number, uint32_t low) {
  const uint32_t top = number[kFractionLimbs - 1];
  if (top != 0x80000000u) return top > 0x80000000u ? 1 : -1;
  return low < kFractionLimbs - 1 ? 1 : 0;
}

}  // namespace

char* FloatBitsToFixed(uint32_t bits, char* dest, uint32_t capacity, uint32_t decimals,
                       uint32_t rounding) noexcept {
  if (rounding > DECIMAL_TEXT_DOWNWARD) return Fail(dest, capacity);
  const bool negative = (bits >> 31) != 0;
  uint32_t exponent = (bits >> 23) & 0xFFu;
  uint32_t significand = bits & 0x007FFFFFu;
  // The lengths in 64 bits: decimals may be 2^32 - 1, and the sign, the point and the terminator
  // come on top.
  const uint64_t sign_length = negative ? 1 : 0;

  if (exponent == 0xFFu) {
    const char* const name = significand != 0 ? "nan" : "inf";
    if (sign_length + 4 > capacity) return Fail(dest, capacity);
    if (negative) *dest++ = '-';
    for (uint32_t i = 0; i < 3; ++i) *dest++ = name[i];
    *dest = '\0';
    return dest;
  }
  if (exponent != 0)
    significand |= 0x00800000u;
  else
    exponent = 1;

  uint32_t number[kLimbs] = {};
  // The significand's lowest bit sits at bit exponent - 150 + 160 of the fixed-point number.
  const uint32_t place = exponent + 10;  // 11 to 264
  const uint32_t shift = place % 32;
  number[place / 32] = significand << shift;
  if (shift != 0) number[place / 32 + 1] = significand >> (32 - shift);
  uint32_t low = place / 32;  // the lowest non-zero limb of the fraction, 5 for none
  while (low < kFractionLimbs && number[low] == 0) ++low;
  uint32_t top = kLimbs - 1;  // the highest limb of the integer that may be non-zero
  while (top > kFractionLimbs && number[top] == 0) --top;

  // The integer's digits, least significant first, and whether all are nines (only then can a
  // carry out of the rounding lengthen the text: 9.995 to 10.00).
  char integer[kIntegerDigitsMax];
  uint32_t integer_length = 0;
  bool all_nines = true;
  do {
    const uint32_t digit = LowestDigit(number, top);
    all_nines = all_nines && digit == 9;
    integer[integer_length++] = static_cast<char>('0' + digit);
  } while (top > kFractionLimbs || number[kFractionLimbs] != 0);
  const bool odd_integer = (integer[0] & 1) != 0;

  // Whether the rounding carries into a new leading digit: all nines before the rounding and a
  // rounding up. Found on a copy of the fraction, before anything is written, as the length
  // depends on it; stops at the first digit that is not a nine.
  bool carries_out = false;
  if (all_nines) {
    uint32_t copy[kFractionLimbs];
    for (uint32_t i = 0; i < kFractionLimbs; ++i) copy[i] = number[i];
    uint32_t copy_low = low;
    uint32_t count = 0;
    while (count < decimals && NextDigit(copy, copy_low) == 9) ++count;
    carries_out = count == decimals && RoundsUp(rounding, negative, AgainstHalf(copy, copy_low),
                                                copy_low < kFractionLimbs, true);
  }

  const uint64_t length = sign_length + integer_length + (carries_out ? 1 : 0) +
                          (decimals != 0 ? uint64_t{decimals} + 1 : 0);
  if (length + 1 > capacity) return Fail(dest, capacity);

  char* out = dest;
  if (negative) *out++ = '-';
  char* const first_digit = out;
  if (carries_out) {
    // 99.99 rounded up: 100.00, a one and zeros.
    *out++ = '1';
    for (uint32_t i = 0; i < integer_length; ++i) *out++ = '0';
    if (decimals != 0) {
      *out++ = '.';
      for (uint32_t i = 0; i < decimals; ++i) *out++ = '0';
    }
    *out = '\0';
    return out;
  }
  for (uint32_t i = integer_length; i-- > 0;) *out++ = integer[i];
  bool odd = odd_integer;
  if (decimals != 0) {
    *out++ = '.';
    for (uint32_t i = 0; i < decimals; ++i) {
      // Past the exact expansion every digit is a zero: no more multiplications.
      const uint32_t digit = low < kFractionLimbs ? NextDigit(number, low) : 0;
      *out++ = static_cast<char>('0' + digit);
      odd = (digit & 1) != 0;
    }
  }
  *out = '\0';
  if (RoundsUp(rounding, negative, AgainstHalf(number, low), low < kFractionLimbs, odd)) {
    // Nines become zeros up to the first other digit, which goes up by one; that there is such a
    // digit was made sure above.
    char* digit = out;
    while (--digit >= first_digit) {
      if (*digit == '.') continue;
      if (*digit != '9') {
        ++*digit;
        break;
      }
      *digit = '0';
    }
  }
  return out;
}

char* FloatToFixed(float value, char* dest, uint32_t capacity, uint32_t decimals,
                   uint32_t rounding) noexcept {
  return FloatBitsToFixed(decimal_text::SingleBits(value), dest, capacity, decimals, rounding);
}

// SPDX-License-Identifier: BSL-1.0
// FloatToFixed and FloatBitsToFixed: the exact decimal value of a single in fixed notation,
// rounded in one of four directions and bounded by the caller's capacity, with integer operations
// only: no floating-point instruction, so no flag, no trap and no dependence on the environment.
//
// Switches (each overridable with -D):
//   DECIMAL_TEXT_FIXED_METHOD: 0, the compact method: the general conversion alone, the smallest
//     code (for microcontrollers and boot code); 1, the fast method: the same conversion behind two
//     shortcuts, for integers (every single from 2^23 up) and for values below 2^23 at up to nine
//     decimals (one 64-bit product gives all the fraction's digits). Default: compact when the
//     build optimises for size (__OPTIMIZE_SIZE__), fast otherwise. Both give the same text for
//     every argument.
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

// The general conversion's limbs: half the width of the processor's widest multiplication, whose
// product of a limb and ten then needs no helper routine. Thumb-1 (Cortex-M0) multiplies 32 by 32
// bits into 32.
#if defined(__thumb__) && !defined(__thumb2__)
using Limb = uint16_t;
using Wide = uint32_t;
#else
using Limb = uint32_t;
using Wide = uint64_t;
#endif  // Thumb-1
constexpr uint32_t kLimbBits = sizeof(Limb) * 8;
// The value is significand * 2^(exponent - 150), exponent 1 to 254 (subnormals count as 1): at most
// 2^128, and with at most 149 binary places. It is held as one fixed-point integer, least
// significant limb first, its binary point 160 bits up: the fraction's limbs hold every single's
// places with room above for the digit that a multiplication by ten carries out of them, and the
// 136 bits above the point FLT_MAX with room for the significand's placement.
constexpr uint32_t kFractionLimbs = 160 / kLimbBits;
constexpr uint32_t kLimbs = kFractionLimbs + 136 / kLimbBits;
constexpr Limb kHalf = Limb{1} << (kLimbBits - 1);  // the fraction's top limb at one half

constexpr uint32_t kSignBit = 0x80000000u;
constexpr uint32_t kExponentMask = 0xFFu;
constexpr uint32_t kSignificandBits = 23;  // stored; normal singles have one more, implicit
constexpr uint32_t kSignificandMask = 0x007FFFFFu;
constexpr uint32_t kImplicitBit = 0x00800000u;
constexpr uint32_t kInfinityBits = 0x7F800000u;  // the exponent field all ones

// The state of one conversion: the fixed-point value, reduced digit by digit.
struct Number {
  Limb limbs[kLimbs];
  uint32_t low;  // the lowest non-zero limb of the fraction; kFractionLimbs once it is zero
  uint32_t top;  // the highest limb of the integer that may be non-zero; never below the point

  // The value significand * 2^(exponent - 150).
  Number(uint32_t significand, uint32_t exponent) : low(0), top(kLimbs - 1) {
    const int32_t place = static_cast<int32_t>(exponent) + 10;  // of the lowest bit: 11 to 264
    for (uint32_t i = 0; i < kLimbs; ++i) {
      const int32_t offset = place - static_cast<int32_t>(i * kLimbBits);
      Wide limb = 0;
      if (offset >= 0 && offset < static_cast<int32_t>(kLimbBits))
        limb = Wide{significand} << offset;
      else if (offset < 0 && offset > -24)
        limb = Wide{significand} >> -offset;
      limbs[i] = static_cast<Limb>(limb);
    }
    SkipZeros();
  }

  void SkipZeros() {
    while (low < kFractionLimbs && limbs[low] == 0) ++low;
    while (top > kFractionLimbs && limbs[top] == 0) --top;
  }

  bool IntegerIsZero() const { return top == kFractionLimbs && limbs[top] == 0; }
  bool FractionIsZero() const { return low == kFractionLimbs; }

  // Divides the integer by ten; returns the remainder, its lowest decimal digit.
  uint32_t LowestDigit() {
    uint32_t remainder = 0;
    for (uint32_t i = top + 1; i-- > kFractionLimbs;) {
      Wide quotient = 0;
      // 16 bits at a time, each step's dividend below 10 * 2^16: x / 10 is
      // remainder * 6553 + (remainder * 6 + bits) / 10, as 2^16 = 6553 * 10 + 6, and that last
      // quotient is the upper bits of its product by ceil(2^19 / 10), all in 32 bits: no
      // division instruction, none of the helpers that stand in for one.
      for (uint32_t shift = kLimbBits; shift != 0;) {
        shift -= 16;
        const uint32_t part = remainder * 6 + ((limbs[i] >> shift) & 0xFFFFu);
        const uint32_t small = (part * 0xCCCDu) >> 19;
        quotient = (quotient << 16) | (remainder * 6553 + small);
        remainder = part - small * 10;
      }
      limbs[i] = static_cast<Limb>(quotient);
    }
    SkipZeros();
    return remainder;
  }

  // Multiplies the fraction by ten; returns the digit carried out of it.
  uint32_t NextDigit() {
    Wide carry = 0;
    for (uint32_t i = low; i < kFractionLimbs; ++i) {
      carry += Wide{limbs[i]} * 10;
      limbs[i] = static_cast<Limb>(carry);
      carry >>= kLimbBits;
    }
    SkipZeros();
    return static_cast<uint32_t>(carry);
  }

  // Whether the magnitude rounds up to the next unit of the last digit taken, the fraction being
  // what lies below it; odd is that digit's parity.
  bool RoundsUp(uint32_t rounding, bool negative, bool odd) const {
    if (FractionIsZero()) return false;
    if (rounding == DECIMAL_TEXT_NEAREST_EVEN) {
      const Limb first = limbs[kFractionLimbs - 1];
      // Above half, or half exactly (nothing below the top limb's top bit) with an odd digit.
      return first > kHalf || (first == kHalf && (low < kFractionLimbs - 1 || odd));
    }
    // Toward zero never; upward for a positive value, downward for a negative one.
    return rounding == (negative ? DECIMAL_TEXT_DOWNWARD : DECIMAL_TEXT_UPWARD);
  }
};

// The text of bits at `decimals` places, rounded as `rounding` says, written at out, or only
// measured when out is null; returns its length less the `decimals` fraction digits (at most 42:
// a sign, 39 integer digits, a carry's new leading one and the point). Measuring stops as soon as
// the length is settled: at once unless every digit so far is a nine, when a rounding up would
// carry into a new leading digit.
uint32_t Render(uint32_t bits, uint32_t decimals, uint32_t rounding, char* out) {
  // Measuring writes every byte to one place of its own and never moves on.
  char sink;
  const bool writing = out != nullptr;
  char* p = writing ? out : &sink;
  const uint32_t step = writing ? 1 : 0;
  const bool negative = (bits & kSignBit) != 0;
  uint32_t exponent = (bits >> kSignificandBits) & kExponentMask;
  uint32_t significand = bits & kSignificandMask;
  uint32_t length = negative ? 1 : 0;
  *p = '-';
  p += length * step;

  if (exponent == kExponentMask) {
    const char* const name = significand != 0 ? "nan" : "inf";
    for (uint32_t i = 0; i < 3; ++i, p += step) *p = name[i];
    *p = '\0';
    return length + 3;
  }
  if (exponent != 0)
    significand |= kImplicitBit;
  else
    exponent = 1;
  Number number(significand, exponent);

  // The integer's digits come least significant first: written so, then turned round.
  char* const first = p;
  bool nines = true;  // every digit so far is a nine
  bool odd = false;   // the parity of the last digit taken
  uint32_t integer_length = 0;
  do {
    const uint32_t digit = number.LowestDigit();
    if (integer_length++ == 0) odd = (digit & 1) != 0;
    nines = nines && digit == 9;
    *p = static_cast<char>('0' + digit);
    p += step;
  } while (!number.IntegerIsZero());
  length += integer_length;
  if (writing) {
    for (char *front = first, *back = p - 1; front < back; ++front, --back) {
      const char digit = *front;
      *front = *back;
      *back = digit;
    }
  }

  if (decimals != 0) {
    ++length;
    *p = '.';
    p += step;
    for (uint32_t i = 0; i < decimals; ++i) {
      if (!writing && (!nines || number.FractionIsZero())) break;
      const uint32_t digit = number.NextDigit();  // 0 past the exact expansion
      odd = (digit & 1) != 0;
      nines = nines && digit == 9;
      *p = static_cast<char>('0' + digit);
      p += step;
    }
  }
  if (number.RoundsUp(rounding, negative, odd)) {
    if (nines) ++length;  // 99.99 rounded up: 100.00
    if (writing) {
      // Nines become zeros up to the first other digit, which goes up by one; with none, the
      // digits move one place on for a leading one (the measured length has room for it).
      char* digit = p;
      while (--digit >= first && (*digit == '9' || *digit == '.'))
        if (*digit == '9') *digit = '0';
      if (digit >= first) {
        ++*digit;
      } else {
        for (char* back = p++; back > first; --back) *back = back[-1];
        *first = '1';
      }
    }
  }
  *p = '\0';
  return length;
}

// Fails: a zero byte at dest when there is room for one, nothing else; a null pointer.
char* Fail(char* dest, uint32_t capacity) {
  if (capacity > 0) *dest = '\0';
  return nullptr;
}

}  // namespace

char* FloatBitsToFixed(uint32_t bits, char* dest, uint32_t capacity, uint32_t decimals,
                       uint32_t rounding) noexcept {
  // The text's length less its fraction digits and the terminator must fit in what remains of
  // capacity after those two: compared so, nothing can overflow, whatever decimals is.
  // Infinities and NaNs have no point and no fraction digits.
  if ((bits & kInfinityBits) == kInfinityBits) decimals = 0;
  if (rounding > DECIMAL_TEXT_DOWNWARD || decimals >= capacity ||
      Render(bits, decimals, rounding, nullptr) > capacity - 1 - decimals)
    return Fail(dest, capacity);
  return dest + Render(bits, decimals, rounding, dest) + decimals;
}

char* FloatToFixed(float value, char* dest, uint32_t capacity, uint32_t decimals,
                   uint32_t rounding) noexcept {
  return FloatBitsToFixed(decimal_text::SingleBits(value), dest, capacity, decimals, rounding);
}

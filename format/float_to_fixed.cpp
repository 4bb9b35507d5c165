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

// Whether the magnitude rounds up to the next unit of the last digit taken: inexact says that
// something non-zero lies below that digit, against_half where it lies against half a unit
// (below 0 under, 0 at, above 0 over), odd the digit's parity.
bool RoundsUp(uint32_t rounding, bool negative, bool inexact, int against_half, bool odd) {
  if (!inexact) return false;
  if (rounding == DECIMAL_TEXT_NEAREST_EVEN) return against_half > 0 || (against_half == 0 && odd);
  // Toward zero never; upward for a positive value, downward for a negative one.
  return rounding == (negative ? DECIMAL_TEXT_DOWNWARD : DECIMAL_TEXT_UPWARD);
}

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

  // Where the fraction lies against one half: below 0 under it, 0 at it, above 0 over it.
  int AgainstHalf() const {
    const Limb first = limbs[kFractionLimbs - 1];
    if (first != kHalf) return first > kHalf ? 1 : -1;
    return low < kFractionLimbs - 1 ? 1 : 0;  // anything below the top limb's top bit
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
  if (RoundsUp(rounding, negative, !number.FractionIsZero(), number.AgainstHalf(), odd)) {
    if (nines) ++length;  // 99.99 rounded up: 100.00
    if (writing) {
      // Nines become zeros up to the first other digit, which goes up by one. With none, every
      // digit is a zero now: a one in front, the point a place on and a zero more at the end
      // make the text (the measured length has room for it).
      char* digit = p;  // one past the digit to go up
      for (; digit != first && (digit[-1] == '9' || digit[-1] == '.'); --digit)
        if (digit[-1] == '9') digit[-1] = '0';
      if (digit != first) {
        ++digit[-1];
      } else {
        *first = '1';
        *p++ = '0';
        if (decimals != 0) {
          first[integer_length] = '0';
          first[integer_length + 1] = '.';
        }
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

// Whether a text of `length` bytes besides `decimals` fraction digits fits with its terminator:
// compared so, nothing can overflow, whatever decimals is.
bool Fits(uint32_t length, uint32_t decimals, uint32_t capacity) {
  return decimals < capacity && length <= capacity - 1 - decimals;
}

#if DECIMAL_TEXT_FIXED_METHOD == 1
constexpr uint32_t kPowersOfTen[10] = {1,      10,      100,      1000,      10000,
                                       100000, 1000000, 10000000, 100000000, 1000000000};
constexpr uint32_t kFastDecimalsMax = 9;    // the fraction's digits then fit in 32 bits
constexpr uint32_t kIntegerExponent = 150;  // from 2^23 up every single is an integer

// The number of decimal digits of value.
uint32_t DigitCount(uint32_t value) {
  uint32_t count = 1;
  while (count < 10 && value >= kPowersOfTen[count]) ++count;
  return count;
}

// The text of a value below 2^23 at up to nine decimals: the integer part and the fraction's
// digits, significand * 10^decimals over 2^places, come from one 64-bit product, and the rounding
// from the bits it leaves below the point.
char* SmallText(bool negative, uint32_t significand, uint32_t places, char* dest, uint32_t capacity,
                uint32_t decimals, uint32_t rounding) {
  const bool below_one = places > kSignificandBits;
  uint32_t integer = below_one ? 0 : significand >> places;
  const uint32_t fraction = below_one ? significand : significand & ((1u << places) - 1);
  const uint32_t scale = kPowersOfTen[decimals];
  const uint64_t product = uint64_t{fraction} * scale;  // below 2^24 * 10^9 < 2^54
  // From 2^-55 down the digits are all zeros and what is left lies below half a unit: 55 places
  // then say the same, with the shifts in range.
  const uint32_t shift = places < 55 ? places : 55;
  uint32_t digits = static_cast<uint32_t>(product >> shift);
  const uint64_t rest = product & ((uint64_t{1} << shift) - 1);
  const uint64_t half = uint64_t{1} << (shift - 1);
  const bool odd = ((decimals != 0 ? digits : integer) & 1) != 0;
  if (RoundsUp(rounding, negative, rest != 0,
               rest > half    ? 1
               : rest == half ? 0
                              : -1,
               odd) &&
      ++digits == scale) {
    digits = 0;
    ++integer;
  }
  const uint32_t length = (negative ? 1 : 0) + DigitCount(integer) + (decimals != 0 ? 1 : 0);
  if (!Fits(length, decimals, capacity)) return Fail(dest, capacity);
  char* p = dest;
  if (negative) *p++ = '-';
  p = decimal_text::WriteDigits(integer, p);
  if (decimals == 0) return p;
  // scale + digits has one digit more than the fraction, a 1, where the point goes.
  decimal_text::WriteDigits(scale + digits, p);
  *p = '.';
  return p + 1 + decimals;
}

#if defined(__SIZEOF_INT128__) || defined(_M_X64) || defined(_M_ARM64)
#define DECIMAL_TEXT_FIXED_WIDE_DIVISION 1
// Writes count zeros at p; returns the address after them. Spelled as a loop that a compiler
// cannot turn into a call of memset, which a program without a C run-time does not have.
char* Zeros(char* p, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
#if defined(__GNUC__) || defined(__clang__)
    __asm__("" : "+r"(p));  // p opaque in each round: no store pattern to recognise
#endif                      // __GNUC__ || __clang__
    *p++ = '0';
  }
  return p;
}

// The text of an integer value, significand * 2^shift (shift 0 to 104), on 64-bit processors,
// which divide 64 bits by a constant with one multiplication: in chunks of nine digits, each the
// remainder of a division of the value, in 32-bit limbs, by 10^9.
char* IntegerText(bool negative, uint32_t significand, uint32_t shift, char* dest,
                  uint32_t capacity, uint32_t decimals) {
  constexpr uint32_t kChunk = 1000000000;
  uint32_t limbs[5] = {0, 0, 0, 0, 0};  // least significant first; the top one stays zero
  uint32_t top = shift / 32;
  limbs[top] = significand << (shift % 32);
  if (shift % 32 != 0) limbs[top + 1] = significand >> (32 - shift % 32);
  if (limbs[top + 1] != 0) ++top;
  uint32_t chunks[5];  // least significant first
  uint32_t count = 0;
  for (;;) {
    uint64_t remainder = 0;
    for (uint32_t i = top + 1; i-- > 0;) {
      const uint64_t dividend = (remainder << 32) | limbs[i];
      limbs[i] = static_cast<uint32_t>(dividend / kChunk);
      remainder = dividend % kChunk;
    }
    chunks[count++] = static_cast<uint32_t>(remainder);
    while (top > 0 && limbs[top] == 0) --top;
    if (top == 0 && limbs[0] == 0) break;
  }
  const uint32_t length = (negative ? 1 : 0) + DigitCount(chunks[count - 1]) + 9 * (count - 1) +
                          (decimals != 0 ? 1 : 0);
  if (!Fits(length, decimals, capacity)) return Fail(dest, capacity);
  char* p = dest;
  if (negative) *p++ = '-';
  p = decimal_text::WriteDigits(chunks[--count], p);
  while (count-- > 0) {
    uint32_t chunk = chunks[count];
    for (uint32_t i = 9; i-- > 0; chunk /= 10) p[i] = static_cast<char>('0' + chunk % 10);
    p += 9;
  }
  if (decimals != 0) {
    *p++ = '.';
    p = Zeros(p, decimals);
  }
  *p = '\0';
  return p;
}
#endif  // __SIZEOF_INT128__ || _M_X64 || _M_ARM64
#endif  // DECIMAL_TEXT_FIXED_METHOD == 1

// FloatBitsToFixed's conversion, which both routines call directly: not through the exported
// symbol, which a program could interpose.
char* Fixed(uint32_t bits, char* dest, uint32_t capacity, uint32_t decimals, uint32_t rounding) {
  if (rounding > DECIMAL_TEXT_DOWNWARD) return Fail(dest, capacity);
#if DECIMAL_TEXT_FIXED_METHOD == 1
  const bool negative = (bits & kSignBit) != 0;
  const uint32_t exponent = (bits >> kSignificandBits) & kExponentMask;
  const uint32_t significand = (bits & kSignificandMask) | (exponent != 0 ? kImplicitBit : 0);
  if (exponent < kIntegerExponent && decimals <= kFastDecimalsMax)
    return SmallText(negative, significand, kIntegerExponent - (exponent != 0 ? exponent : 1), dest,
                     capacity, decimals, rounding);
#ifdef DECIMAL_TEXT_FIXED_WIDE_DIVISION
  if (exponent >= kIntegerExponent && exponent != kExponentMask)
    return IntegerText(negative, significand, exponent - kIntegerExponent, dest, capacity,
                       decimals);
#endif  // DECIMAL_TEXT_FIXED_WIDE_DIVISION
#endif  // DECIMAL_TEXT_FIXED_METHOD == 1
  // Infinities and NaNs have no point and no fraction digits.
  if ((bits & kInfinityBits) == kInfinityBits) decimals = 0;
  if (!Fits(Render(bits, decimals, rounding, nullptr), decimals, capacity))
    return Fail(dest, capacity);
  return dest + Render(bits, decimals, rounding, dest) + decimals;
}

}  // namespace

char* FloatBitsToFixed(uint32_t bits, char* dest, uint32_t capacity, uint32_t decimals,
                       uint32_t rounding) noexcept {
  return Fixed(bits, dest, capacity, decimals, rounding);
}

char* FloatToFixed(float value, char* dest, uint32_t capacity, uint32_t decimals,
                   uint32_t rounding) noexcept {
  return Fixed(decimal_text::SingleBits(value), dest, capacity, decimals, rounding);
}

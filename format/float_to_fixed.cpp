// SPDX-License-Identifier: BSL-1.0
// FloatToFixed and FloatBitsToFixed: the exact decimal value of a single in fixed notation,
// rounded in one of four directions and bounded by the caller's capacity, with integer operations
// only: no floating-point instruction, so no flag, no trap and no dependence on the environment.
//
// Switches (each overridable with -D):
//   DECIMAL_TEXT_FIXED_METHOD: 0, the compact method: the general conversion alone, the smallest
//     code (for microcontrollers and boot code), on the value as decimal text; 1, the fast method:
//     the same conversion behind three shortcuts, for values below 2^23 at up to nine decimals (one
//     64-bit product gives all the fraction's digits), for the same at more decimals (nine digits a
//     multiplication), and on 64-bit processors for integers (every single from 2^23 up). Default:
//     compact when the build optimises for size (__OPTIMIZE_SIZE__), fast otherwise. Both give the
//     same text for every argument.
//   DECIMAL_TEXT_FIXED_BITS_ONLY: defined, FloatBitsToFixed alone, without FloatToFixed, whose
//     float argument comes in a floating-point register on most processors: for builds that have
//     none (-mgeneral-regs-only, soft-float kernels). Not defined by default.
#include "decimal_text.h"
#include "digits.h"

#ifndef DECIMAL_TEXT_FIXED_METHOD
#ifdef __OPTIMIZE_SIZE__
#define DECIMAL_TEXT_FIXED_METHOD 0
#else
#define DECIMAL_TEXT_FIXED_METHOD 1
#endif  // __OPTIMIZE_SIZE__
#endif  // DECIMAL_TEXT_FIXED_METHOD

// In size-optimised builds by GCC or Clang the passes over the digits and the digit steps stay
// routines of their own: inlined, each caller would get a copy, and on Thumb-1 a longer routine
// needs longer branches.
#if defined(__OPTIMIZE_SIZE__) && (defined(__GNUC__) || defined(__clang__))
#define DECIMAL_TEXT_FIXED_OUT_OF_LINE __attribute__((noinline))
#else
#define DECIMAL_TEXT_FIXED_OUT_OF_LINE
#endif  // __OPTIMIZE_SIZE__ && (__GNUC__ || __clang__)

// Makes a loop's pointer opaque to the compiler in each round, so that it sees no store pattern
// to turn into a call of memset or memcpy, which a program without a C run-time does not have.
#if defined(__GNUC__) || defined(__clang__)
#define DECIMAL_TEXT_FIXED_OPAQUE(pointer) __asm__("" : "+r"(pointer))
#else
#define DECIMAL_TEXT_FIXED_OPAQUE(pointer)
#endif  // __GNUC__ || __clang__

namespace {

#if DECIMAL_TEXT_FIXED_METHOD == 1
// The fast method's long fractions are held in limbs: half the width of the processor's widest
// multiplication, whose product of a limb and a scale then needs no helper routine. Thumb-1
// (Cortex-M0) multiplies 32 by 32 bits into 32.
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
// places with room above for the digits that a multiplication by the scale carries out of them,
// and the 128 bits above the point FLT_MAX.
constexpr uint32_t kFractionLimbs = 160 / kLimbBits;
constexpr uint32_t kLimbs = kFractionLimbs + 128 / kLimbBits;
constexpr Limb kHalf = Limb{1} << (kLimbBits - 1);  // the fraction's top limb at one half
#endif                                              // DECIMAL_TEXT_FIXED_METHOD == 1

constexpr uint32_t kSignBit = 0x80000000u;
constexpr uint32_t kExponentMask = 0xFFu;
constexpr uint32_t kSignificandBits = 23;  // stored; normal singles have one more, implicit
constexpr uint32_t kSignificandMask = 0x007FFFFFu;
constexpr uint32_t kImplicitBit = 0x00800000u;
constexpr uint32_t kIntegerDigitsMax = 39;  // FLT_MAX's

// Whether the magnitude rounds up to the next unit of the last digit taken: inexact says that
// something non-zero lies below that digit, against_half where it lies against half a unit
// (below 0 under, 0 at, above 0 over), odd the digit's parity.
#if DECIMAL_TEXT_FIXED_METHOD == 1
bool RoundsUp(uint32_t rounding, bool negative, bool inexact, int against_half, bool odd) noexcept {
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

  // Becomes the value significand * 2^(exponent - 150).
  void Set(uint32_t significand, uint32_t exponent) noexcept {
    low = 0;
    top = kLimbs - 1;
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

  void SkipZeros() noexcept {
    while (low < kFractionLimbs && limbs[low] == 0) ++low;
    while (top > kFractionLimbs && limbs[top] == 0) --top;
  }

  bool IntegerIsZero() const noexcept { return top == kFractionLimbs && limbs[top] == 0; }
  bool FractionIsZero() const noexcept { return low == kFractionLimbs; }

  // Divides the integer by ten; returns the remainder, its lowest decimal digit.
  uint32_t LowestDigit() noexcept {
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

  // Multiplies the fraction by scale, 10 or (with 32-bit limbs) up to 10^9; returns what is
  // carried out of it: the next digit, or the next digits as one number.
  DECIMAL_TEXT_FIXED_OUT_OF_LINE uint32_t NextDigits(uint32_t scale) noexcept {
    Wide carry = 0;
    for (uint32_t i = low; i < kFractionLimbs; ++i) {
      carry += Wide{limbs[i]} * scale;
      limbs[i] = static_cast<Limb>(carry);
      carry >>= kLimbBits;
    }
    SkipZeros();
    return static_cast<uint32_t>(carry);
  }

  uint32_t NextDigit() noexcept { return NextDigits(10); }

  // Whether the fraction rounds up to one at `decimals` places: all its digits there are nines,
  // and what lies below them rounds up. Takes those digits: the caller builds the number anew.
  bool RoundsToOne(uint32_t decimals, uint32_t rounding, bool negative) noexcept {
    uint32_t i = 0;
    while (i < decimals && NextDigit() == 9) ++i;
    return i == decimals && RoundsUp(rounding, negative, true);
  }

  // Whether the magnitude rounds up to the next unit of the last digit taken, the fraction being
  // what lies below that digit, odd its parity.
  bool RoundsUp(uint32_t rounding, bool negative, bool odd) const noexcept {
    const Limb first = limbs[kFractionLimbs - 1];
    // Where the fraction lies against half a unit: below 0 under, 0 at, above 0 over; at exactly
    // one half the top limb is its top bit alone, and nothing lies below it.
    const int against_half =
        first != kHalf ? (first > kHalf ? 1 : -1) : (low < kFractionLimbs - 1 ? 1 : 0);
    return ::RoundsUp(rounding, negative, !FractionIsZero(), against_half, odd);
  }
};
#endif  // DECIMAL_TEXT_FIXED_METHOD == 1

// Fails: a zero byte at dest when there is room for one, nothing else; a null pointer.
char* Fail(char* dest, uint32_t capacity) noexcept {
  if (capacity > 0) *dest = '\0';
  return nullptr;
}

// Whether a text of `length` bytes besides `decimals` fraction digits fits with its terminator:
// compared so, nothing can overflow, whatever decimals is.
bool Fits(uint32_t length, uint32_t decimals, uint32_t capacity) noexcept {
  return decimals < capacity && length <= capacity - 1 - decimals;
}

// Adds one to the last digit of the text that ends at end: nines become zeros up to the first
// other digit, which goes up by one; the point is passed over. There must be such a digit.
#if DECIMAL_TEXT_FIXED_METHOD == 1
void CarryInto(char* end) noexcept {
  for (char* digit = end - 1;; --digit) {
    if (*digit == '.') continue;
    if (*digit != '9') {
      ++*digit;
      return;
    }
    *digit = '0';
  }
}
#endif  // DECIMAL_TEXT_FIXED_METHOD == 1

// The general conversion works on the value in decimal, as text, in a buffer of the caller's. A
// whole number (an integer, from 2^23 up, an infinity or a NaN) takes digits[0] for a sign,
// digits[1] to digits[39] for the integer's 39 places (FLT_MAX's) and digits[40], a zero, for the
// digit below the units. A value below 2^23 takes digits[0] for a sign, digits[1] to digits[8] for
// its integer (7 places and one for a carry into an eighth), then the fraction's places (2^-149
// has 149) up to the last one kept, and one more: the digit below it, which decides the rounding.
// The digits come from the significand by multiplications by up to 2^13 and divisions by up to
// 2^28, each one pass over the digits that needs only a 32-bit product: small code, and no helper
// routine even on a Cortex-M0.
constexpr uint32_t kPlacesMax = 149;       // past them every digit is a zero
constexpr uint32_t kFractionUnits = 8;     // a value below 2^23: the units digit's index
constexpr uint32_t kWholeExponent = 150;   // from 2^23 up every single is an integer
constexpr uint32_t kUpShiftMax = 13;       // see MultiplyDigits
constexpr uint32_t kDownShiftMax = 28;     // see DivideDigits
constexpr uint32_t kUpDigitsMax = 4;       // a pass adds at most 4 digits: 2^13 < 10^4
constexpr int32_t kScaleSubnormal = -149;  // value = significand * 2^scale

// Multiplies the number whose `count` lowest digits end at units by 2^shift, shift at most 13, and
// adds carry, below 2^shift. Each step's x is at most 9 * 2^13 + 2^13 - 1 = 81919, where x / 10 is
// (x * 52429) >> 19: exact below 2^18, and the product below 2^32.
DECIMAL_TEXT_FIXED_OUT_OF_LINE void MultiplyDigits(char* units, uint32_t count, uint32_t shift,
                                                   uint32_t carry) noexcept {
  for (char* digit = units; digit != units - count; --digit) {
    const uint32_t x = (static_cast<uint32_t>(*digit - '0') << shift) + carry;
    carry = (x * 52429u) >> 19;
    *digit = static_cast<char>('0' + (x - carry * 10));
  }
}

// Divides the number from first up to end (exclusive) by 2^shift, shift at most 28: each step's x
// is below 10 * 2^28 < 2^32. Returns what falls out below end: non-zero when the digits there are
// not the exact value.
DECIMAL_TEXT_FIXED_OUT_OF_LINE uint32_t DivideDigits(char* first, const char* end,
                                                     uint32_t shift) noexcept {
  uint32_t rest = 0;
  for (char* digit = first; digit != end; ++digit) {
    const uint32_t x = rest * 10 + static_cast<uint32_t>(*digit - '0');
    *digit = static_cast<char>('0' + (x >> shift));
    rest = x & ((1u << shift) - 1);
  }
  return rest;
}

// Writes the finite value of bits as digits that end at units (zeros before, up to the one after
// last) and rounds it at last in the direction `rounding`.
DECIMAL_TEXT_FIXED_OUT_OF_LINE void Expand(uint32_t bits, char* units, char* last,
                                           uint32_t rounding) noexcept {
  const uint32_t exponent = (bits >> kSignificandBits) & kExponentMask;
  uint32_t significand = bits & kSignificandMask;
  int32_t scale = kScaleSubnormal;
  if (exponent != 0) {
    significand |= kImplicitBit;
    scale = static_cast<int32_t>(exponent) - static_cast<int32_t>(kWholeExponent);
  }
  // The significand's 24 bits first, from the top, then the scale's: 2^13 a pass at most.
  uint32_t bits_in = significand << (32 - 24);
  uint32_t count = 0;
  for (int32_t up = 24 + (scale > 0 ? scale : 0); up > 0; up -= static_cast<int32_t>(kUpShiftMax)) {
    const uint32_t shift =
        up < static_cast<int32_t>(kUpShiftMax) ? static_cast<uint32_t>(up) : kUpShiftMax;
    count += kUpDigitsMax;  // the digits that can be non-zero after this pass
    MultiplyDigits(units, count, shift, bits_in >> (32 - shift));
    bits_in <<= shift;
  }
  uint32_t inexact = 0;  // non-zero when something lies below the digit after last
  for (int32_t down = -scale; down > 0; down -= static_cast<int32_t>(kDownShiftMax)) {
    inexact |= DivideDigits(
        units + 1 - kFractionUnits, last + 2,
        down < static_cast<int32_t>(kDownShiftMax) ? static_cast<uint32_t>(down) : kDownShiftMax);
  }
  // t is twice the digit below last, and one more when anything lies below that. To nearest the
  // value goes up past half a unit of last, or at half to an even last digit: t with the last
  // digit's parity above 10. Away from zero (upward when positive, downward when negative) it
  // goes up when anything lies below last: t above 0. Toward zero it never does.
  uint32_t t = static_cast<uint32_t>(last[1] - '0') * 2 + (inexact != 0 ? 1 : 0);
  if (rounding == DECIMAL_TEXT_NEAREST_EVEN)
    t += static_cast<uint32_t>(*last) & 1;  // '0' is even
  else if (rounding == DECIMAL_TEXT_UPWARD + (bits >> 31))
    t = t != 0 ? 11 : 0;
  else
    t = 0;
  if (t > 10) {
    // 9.995 up to 10.00: nines become zeros, and the digit before them goes up by one. Only
    // values below 2^23 have a fraction, so there is always such a digit.
    for (; *last == '9'; --last) *last = '0';
    ++*last;
  }
}

// The general conversion, for every argument, in digits: 1 + 8 + 149 + 1 bytes, or 1 + 39 + 1 when
// the value is whole.
char* General(uint32_t bits, char* dest, uint32_t capacity, uint32_t decimals, uint32_t rounding,
              char* digits) noexcept {
  const uint32_t exponent = (bits >> kSignificandBits) & kExponentMask;
  const bool whole = exponent >= kWholeExponent;
  if (exponent == kExponentMask) decimals = 0;  // infinities and NaNs have no fraction
  const uint32_t kept = whole ? 0 : decimals < kPlacesMax ? decimals : kPlacesMax;
  char* const units = digits + (whole ? kIntegerDigitsMax : kFractionUnits);
  char* const last = units + kept;  // the last digit kept
  for (char* digit = digits; digit != last + 2; ++digit) {
    DECIMAL_TEXT_FIXED_OPAQUE(digit);
    *digit = '0';
  }
  if (exponent == kExponentMask) {
    const char* name = (bits & kSignificandMask) != 0 ? "nan" : "inf";
    for (char* letter = units - 2; letter != units + 1; ++letter, ++name) {
      DECIMAL_TEXT_FIXED_OPAQUE(letter);
      *letter = *name;
    }
  } else {
    Expand(bits, units, last, rounding);
  }
  char* first = digits + 1;  // the first digit to write: not a leading zero, or the units
  while (first != units && *first == '0') ++first;
  if ((bits & kSignBit) != 0) *--first = '-';  // -0.00 too
  const uint32_t length = static_cast<uint32_t>(units + 1 - first) + (decimals != 0 ? 1u : 0u);
  if (!Fits(length, decimals, capacity)) return Fail(dest, capacity);
  char* p = dest;
  for (; first != units + 1; ++first) {
    DECIMAL_TEXT_FIXED_OPAQUE(p);
    *p++ = *first;
  }
  if (decimals != 0) {
    *p++ = '.';
    for (uint32_t i = 0; i < decimals; ++i) {  // zeros past the digits kept
      DECIMAL_TEXT_FIXED_OPAQUE(p);
      *p++ = i < kept ? units[1 + i] : '0';
    }
  }
  *p = '\0';
  return p;
}

#if DECIMAL_TEXT_FIXED_METHOD == 1
constexpr uint32_t kPowersOfTen[10] = {1,      10,      100,      1000,      10000,
                                       100000, 1000000, 10000000, 100000000, 1000000000};
constexpr uint32_t kFastDecimalsMax = 9;    // the fraction's digits then fit in 32 bits
constexpr uint32_t kChunkDigits = 9;        // 10^9 is the largest power of ten below 2^32
constexpr uint32_t kIntegerExponent = 150;  // from 2^23 up every single is an integer

// The number of decimal digits of value.
uint32_t DigitCount(uint32_t value) noexcept {
  uint32_t count = 1;
  while (count < 10 && value >= kPowersOfTen[count]) ++count;
  return count;
}

// Writes count zeros at p; returns the address after them. Spelled as a loop that a compiler
// cannot turn into a call of memset, which a program without a C run-time does not have.
char* Zeros(char* p, uint32_t count) noexcept {
  for (uint32_t i = 0; i < count; ++i) {
#if defined(__GNUC__) || defined(__clang__)
    __asm__("" : "+r"(p));  // p opaque in each round: no store pattern to recognise
#endif                      // __GNUC__ || __clang__
    *p++ = '0';
  }
  return p;
}

// Writes the `count` lowest decimal digits of value at p, leading zeros included; returns the
// address after them.
char* WriteChunk(uint32_t value, uint32_t count, char* p) noexcept {
  if (count == kChunkDigits) {
    // Nine digits front to back from value / 10^8 in fixed point with 57 bits of fraction: the
    // digit is the integer part, and ten times what is left gives the next one. Exact for every
    // value below 10^9 (ceil(2^57 / 10^8) errs by under 2^-57 * 0.25 * 10^9 per unit, and no
    // step brings that to a digit's boundary: checked on all of them). Each step waits only on a
    // multiplication by ten, where a division by ten would wait on a full product.
    constexpr uint64_t kScaled = 1441151881;  // ceil(2^57 / 10^8)
    constexpr uint64_t kMask = (uint64_t{1} << 57) - 1;
    uint64_t fixed = value * kScaled;
    for (uint32_t i = 0; i < kChunkDigits; ++i, fixed = (fixed & kMask) * 10)
      p[i] = static_cast<char>('0' + (fixed >> 57));
    return p + kChunkDigits;
  }
  for (uint32_t i = count; i-- > 0; value /= 10) p[i] = static_cast<char>('0' + value % 10);
  return p + count;
}

// The text of a value below 2^23 with more than nine decimals: the integer part as it is, the
// fraction in the general conversion's limbs, nine digits from each multiplication by 10^9.
char* LongText(bool negative, uint32_t significand, uint32_t exponent, char* dest,
               uint32_t capacity, uint32_t decimals, uint32_t rounding) noexcept {
  const uint32_t places = kIntegerExponent - exponent;
  const uint32_t integer = places > kSignificandBits ? 0 : significand >> places;
  const uint32_t integer_length = DigitCount(integer);
  Number number;
  number.Set(significand, exponent);
  // All nines (9 to 9999999): the fraction may round up to one, a digit more, as in General.
  bool carries = false;
  if (integer + 1 == kPowersOfTen[integer_length]) {
    carries = number.RoundsToOne(decimals, rounding, negative);
    number.Set(significand, exponent);
  }
  if (!Fits((negative ? 1u : 0u) + (carries ? 1u : 0u) + integer_length + 1, decimals, capacity))
    return Fail(dest, capacity);
  char* p = dest;
  if (negative) *p++ = '-';
  if (carries) {
    *p++ = '1';
    p = Zeros(p, integer_length);
    *p++ = '.';
    p = Zeros(p, decimals);
    *p = '\0';
    return p;
  }
  p = WriteChunk(integer, integer_length, p);
  *p++ = '.';
  uint32_t left = decimals;
  bool odd = false;
  while (left != 0 && !number.FractionIsZero()) {
    const uint32_t count = left < kChunkDigits ? left : kChunkDigits;
    const uint32_t chunk = number.NextDigits(kPowersOfTen[count]);
    odd = (chunk & 1) != 0;
    p = WriteChunk(chunk, count, p);
    left -= count;
  }
  p = Zeros(p, left);  // past the exact expansion
  *p = '\0';
  if (number.RoundsUp(rounding, negative, odd)) CarryInto(p);
  return p;
}

// The text of a value below 2^23 at up to nine decimals: the integer part and the fraction's
// digits, significand * 10^decimals over 2^places, come from one 64-bit product, and the rounding
// from the bits it leaves below the point.
char* SmallText(bool negative, uint32_t significand, uint32_t places, char* dest, uint32_t capacity,
                uint32_t decimals, uint32_t rounding) noexcept {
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

#if defined(__SIZEOF_INT128__) || defined(_M_X64) || defined(_M_ARM64)
#define DECIMAL_TEXT_FIXED_WIDE_DIVISION 1

// The text of an integer value, significand * 2^shift (shift 0 to 104), on 64-bit processors,
// which divide 64 bits by a constant with one multiplication: in chunks of nine digits, each the
// remainder of a division of the value, in 32-bit limbs, by 10^9.
char* IntegerText(bool negative, uint32_t significand, uint32_t shift, char* dest,
                  uint32_t capacity, uint32_t decimals) noexcept {
  constexpr uint32_t kChunk = 1000000000;
  uint32_t limbs[5];  // least significant first; the top one stays zero
  for (uint32_t& limb : limbs) limb = 0;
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
  while (count-- > 0) p = WriteChunk(chunks[count], kChunkDigits, p);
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
char* Fixed(uint32_t bits, char* dest, uint32_t capacity, uint32_t decimals,
            uint32_t rounding) noexcept {
  if (rounding > DECIMAL_TEXT_DOWNWARD) return Fail(dest, capacity);
#if DECIMAL_TEXT_FIXED_METHOD == 1
  const bool negative = (bits & kSignBit) != 0;
  const uint32_t exponent = (bits >> kSignificandBits) & kExponentMask;
  const uint32_t significand = (bits & kSignificandMask) | (exponent != 0 ? kImplicitBit : 0);
  const uint32_t least =
      exponent != 0 ? exponent : 1;  // subnormals' scale is the smallest normal's
  if (exponent < kIntegerExponent && decimals <= kFastDecimalsMax)
    return SmallText(negative, significand, kIntegerExponent - least, dest, capacity, decimals,
                     rounding);
  if (exponent < kIntegerExponent)
    return LongText(negative, significand, least, dest, capacity, decimals, rounding);
#ifdef DECIMAL_TEXT_FIXED_WIDE_DIVISION
  if (exponent >= kIntegerExponent && exponent != kExponentMask)
    return IntegerText(negative, significand, exponent - kIntegerExponent, dest, capacity,
                       decimals);
#endif  // DECIMAL_TEXT_FIXED_WIDE_DIVISION
#endif  // DECIMAL_TEXT_FIXED_METHOD == 1
#if DECIMAL_TEXT_FIXED_METHOD == 1
  char digits[1 + kIntegerDigitsMax + 1];  // the fast method leaves General whole values only
#else
  char digits[1 + kFractionUnits + kPlacesMax + 1];
#endif  // DECIMAL_TEXT_FIXED_METHOD == 1
  return General(bits, dest, capacity, decimals, rounding, digits);
}

}  // namespace

char* FloatBitsToFixed(uint32_t bits, char* dest, uint32_t capacity, uint32_t decimals,
                       uint32_t rounding) noexcept {
  return Fixed(bits, dest, capacity, decimals, rounding);
}

#ifndef DECIMAL_TEXT_FIXED_BITS_ONLY
#if defined(__GNUC__) && (defined(__i386__) || (defined(__arm__) && defined(__SOFTFP__)))
// Where a float argument is passed exactly as a uint32_t is (32-bit x86 on the stack, soft-float
// ARM in a general register), FloatToFixed is FloatBitsToFixed's code under a second name: no
// floating-point load, and no bytes of its own.
#ifndef __clang__
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattribute-alias"  // the float and uint32_t parameters
#endif                                              // __clang__
extern "C" char* FloatToFixed(float value, char* dest, uint32_t capacity, uint32_t decimals,
                              uint32_t rounding) noexcept
    __attribute__((alias("FloatBitsToFixed")));
#ifndef __clang__
#pragma GCC diagnostic pop
#endif  // __clang__
#else
char* FloatToFixed(float value, char* dest, uint32_t capacity, uint32_t decimals,
                   uint32_t rounding) noexcept {
  return Fixed(decimal_text::SingleBits(value), dest, capacity, decimals, rounding);
}
#endif  // __GNUC__ && (__i386__ || (__arm__ && __SOFTFP__))
#endif  // DECIMAL_TEXT_FIXED_BITS_ONLY

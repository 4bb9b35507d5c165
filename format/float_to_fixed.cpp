// SPDX-License-Identifier: BSL-1.0
// FloatToFixed and FloatBitsToFixed: the exact decimal value of a single in fixed notation,
// rounded in one of four directions and bounded by the caller's capacity, with integer operations
// only: no floating-point instruction, so no flag, no trap and no dependence on the environment.
//
// Switches (each overridable with -D):
//   DECIMAL_TEXT_FIXED_METHOD: 0, the compact method: the general conversion alone, the smallest
//     code (for microcontrollers and boot code), on the value in decimal; 1, the fast method:
//     the same conversion behind three shortcuts, for values below 2^23 at up to nine decimals (one
//     64-bit product gives all the fraction's digits), for the same at more decimals (sixteen
//     digits a multiplication where the compiler has a 128-bit product, GCC and Clang on 64-bit
//     processors, eight elsewhere), and there for integers (every single from 2^23 up). Default:
//     compact when the build optimises for size (__OPTIMIZE_SIZE__), but for 64-bit x86 Windows
//     (see below), fast otherwise. Both give the same text for every argument.
//   DECIMAL_TEXT_FIXED_BITS_ONLY: defined, FloatBitsToFixed alone, without FloatToFixed, whose
//     float argument comes in a floating-point register on most processors: for builds that have
//     none (-mgeneral-regs-only, soft-float kernels). Not defined by default.
#include "decimal_text.h"
#include "digits.h"

// In the x64 calling convention of Windows every call reserves 32 bytes for its arguments and a
// routine saves up to eight registers: the compact method's 159-byte buffer then brings its
// deepest chain of calls to 336 bytes (GCC 14: 352), over the 256 the fast method stays within.
// There the fast method is the default in size-optimised builds too.
#ifndef DECIMAL_TEXT_FIXED_METHOD
#if defined(__OPTIMIZE_SIZE__) && !(defined(_WIN64) && (defined(__x86_64__) || defined(_M_X64)))
#define DECIMAL_TEXT_FIXED_METHOD 0
#else
#define DECIMAL_TEXT_FIXED_METHOD 1
#endif  // __OPTIMIZE_SIZE__ && not the x64 calling convention of Windows
#endif  // DECIMAL_TEXT_FIXED_METHOD

// In size-optimised builds by GCC or Clang the passes over the digits and the digit steps stay
// routines of their own: inlined, each caller would get a copy, and on Thumb-1 a longer routine
// needs longer branches.
#if defined(__OPTIMIZE_SIZE__) && (defined(__GNUC__) || defined(__clang__))
#define DECIMAL_TEXT_FIXED_OUT_OF_LINE __attribute__((noinline))
#else
#define DECIMAL_TEXT_FIXED_OUT_OF_LINE
#endif  // __OPTIMIZE_SIZE__ && (__GNUC__ || __clang__)

namespace {

constexpr uint32_t kSignBit = 0x80000000u;
constexpr uint32_t kExponentMask = 0xFFu;
constexpr uint32_t kSignificandBits = 23;  // stored; normal singles have one more, implicit
constexpr uint32_t kSignificandMask = 0x007FFFFFu;
constexpr uint32_t kImplicitBit = 0x00800000u;
constexpr uint32_t kIntegerDigitsMax = 39;  // FLT_MAX's
constexpr uint32_t kIntegerExponent = 150;  // from 2^23 up every single is an integer

// The compiler sees p as an unknown address from here on: in a loop it then finds no store
// pattern to turn into a call of memset or memcpy, which a program without a C run-time does not
// have.
inline void Opaque(char*& p) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  __asm__("" : "+r"(p));
#else
  static_cast<void>(p);
#endif  // __GNUC__ || __clang__
}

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

// The general conversion works on the value in decimal, one digit's value (0 to 9) a byte, in a
// buffer of the caller's. A whole number (an integer, from 2^23 up, an infinity or a NaN) takes
// digits[0] for a sign, digits[1] to digits[39] for the integer's 39 places (FLT_MAX's), then
// digits[40], a zero, for the fraction and digits[41] for the digit below it. A value below 2^23
// takes digits[0] for a sign, digits[1] to digits[8] for its integer (7 places and one for a carry
// into an eighth), then the fraction's places (2^-149 has 149) up to the last one kept, and one
// more: the digit below it, which decides the rounding. The digits come from the significand by
// multiplications by up to 2^13 and divisions by up to 2^28, each one pass over the digits that
// needs only a 32-bit product: small code, and no helper routine even on a Cortex-M0.
constexpr uint32_t kPlacesMax = 149;    // past them every digit is a zero
constexpr uint32_t kFractionUnits = 8;  // a value below 2^23: the units digit's index
constexpr uint32_t kUpShiftMax = 13;    // see Expand
constexpr uint32_t kDownShiftMax = 28;  // see Expand
constexpr uint32_t kUpDigitsMax = 4;    // a pass adds at most 4 digits: 2^13 < 10^4

// Writes the finite value of bits as digits that end at units (zeros before, up to the one after
// last), truncated there, and returns what decides its rounding at last: four times the digit
// after last, two more when anything lies below that, and one more when last is odd. One routine
// that calls none: on Thumb-1 every value live across a call would take a register of the four a
// callee keeps, or a slot on the stack.
DECIMAL_TEXT_FIXED_OUT_OF_LINE uint32_t Expand(uint32_t bits, char* units, char* end) noexcept {
  const uint32_t exponent = (bits >> kSignificandBits) & kExponentMask;
  // The significand's 24 bits at the top of a word, where each pass takes its carry from: a
  // normal value's with the implicit bit, a subnormal's doubled (its scale is the smallest
  // normal's, 2^-149, which is 2^-150 for twice the significand).
  uint32_t bits_in = bits << 9;
  if (exponent != 0) bits_in = (bits << 8) | (kImplicitBit << 8);
  // The significand's bits first, then the scale's, 2^13 a pass at most. Each step's x is at
  // most 9 * 2^13 + 2^13 - 1 = 81919, where x / 10 is (x * 52429) >> 19: exact below 2^18, and
  // the product below 2^32. A pass reaches only the digits that can be non-zero after it.
  uint32_t count = 0;
  for (int32_t up =
           static_cast<int32_t>(exponent < kIntegerExponent ? kIntegerExponent : exponent) -
           static_cast<int32_t>(kIntegerExponent - 24);
       up > 0; up -= static_cast<int32_t>(kUpShiftMax)) {
    const uint32_t shift =
        up < static_cast<int32_t>(kUpShiftMax) ? static_cast<uint32_t>(up) : kUpShiftMax;
    uint32_t carry = bits_in >> (32 - shift);
    bits_in <<= shift;
    count += kUpDigitsMax;
    char* digit = units;
    for (uint32_t n = count; n != 0; --n, --digit) {
      const uint32_t x =
          (static_cast<uint32_t>(static_cast<unsigned char>(*digit)) << shift) + carry;
      carry = (x * 52429u) >> 19;
      *digit = static_cast<char>(x - carry * 10);
    }
  }
  // Then the divisions, 2^28 a pass at most, from the integer's top down to the digit after last:
  // each step's x is below 10 * 2^28 < 2^32. inexact is non-zero when something falls out below.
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

// The general conversion, for every argument, in digits: 1 + 8 + 149 + 1 bytes, or 1 + 39 + 2 when
// the value is whole.
char* General(uint32_t bits, char* dest, uint32_t capacity, uint32_t decimals, uint32_t rounding,
              char* digits) noexcept {
  const uint32_t exponent = (bits >> kSignificandBits) & kExponentMask;
  const bool whole = exponent >= kIntegerExponent;
  if (exponent == kExponentMask) decimals = 0;  // infinities and NaNs have no fraction
  // The fraction digits the buffer holds: a whole value's first, a zero, stands for all of them.
  const uint32_t room = whole ? 1 : kPlacesMax;
  const uint32_t kept = decimals < room ? decimals : room;
  char* const units = digits + (whole ? kIntegerDigitsMax : kFractionUnits);
  char* const last = units + kept;  // the last digit kept
  for (char* digit = digits; digit != last + 2; ++digit) {
    Opaque(digit);
    *digit = 0;
  }
  if (exponent == kExponentMask) {
    // The name's letters less '0', which the copy adds back.
    const bool nan = (bits & kSignificandMask) != 0;
    units[-2] = static_cast<char>((nan ? 'n' : 'i') - '0');
    units[-1] = static_cast<char>((nan ? 'a' : 'n') - '0');
    units[0] = static_cast<char>((nan ? 'n' : 'f') - '0');
  } else {
    const uint32_t t = Expand(bits, units, last + 2);
    // To nearest the value goes up past half a unit of last, or at half to an odd last digit: t
    // above 20. Away from zero (upward for a positive value, downward for a negative one) it goes
    // up when anything lies below last: t above 1. Toward zero it never does: no t is above 255.
    uint32_t bound = 20;
    if (rounding != DECIMAL_TEXT_NEAREST_EVEN)
      bound = rounding == DECIMAL_TEXT_UPWARD + (bits >> 31) ? 1 : 255;
    if (t > bound) {
      // 9.995 up to 10.00: nines become zeros, and the digit before them goes up by one. Only
      // values below 2^23 have a fraction, so there is always such a digit.
      char* digit = last;
      for (; *digit == 9; --digit) *digit = 0;
      ++*digit;
    }
  }
  char* first = digits + 1;  // the first digit to write: not a leading zero, or the units
  while (first != units && *first == 0) ++first;
  if ((bits & kSignBit) != 0) *--first = static_cast<char>('-' - '0');  // -0.00 too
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

#if DECIMAL_TEXT_FIXED_METHOD == 1
// A finite single: its sign, and its magnitude significand * 2^(exponent - 150).
struct Single {
  bool negative;
  uint32_t significand;  // with the implicit bit of a normal value
  uint32_t exponent;     // 1 to 254: subnormals' scale is the smallest normal's
};

// The parts of the finite single whose encoding is bits.
Single Decode(uint32_t bits) noexcept {
  const uint32_t exponent = (bits >> kSignificandBits) & kExponentMask;
  return {(bits & kSignBit) != 0, (bits & kSignificandMask) | (exponent != 0 ? kImplicitBit : 0),
          exponent != 0 ? exponent : 1};
}

// Whether the magnitude rounds up to the next unit of the last digit taken: inexact says that
// something non-zero lies below that digit, against_half where it lies against half a unit
// (below 0 under, 0 at, above 0 over), odd the digit's parity.
bool RoundsUp(uint32_t rounding, bool negative, bool inexact, int against_half, bool odd) noexcept {
  if (!inexact) return false;
  if (rounding == DECIMAL_TEXT_NEAREST_EVEN) return against_half > 0 || (against_half == 0 && odd);
  // Toward zero never; upward for a positive value, downward for a negative one.
  return rounding == (negative ? DECIMAL_TEXT_DOWNWARD : DECIMAL_TEXT_UPWARD);
}

// Adds one to the last digit of the text that ends at end: nines become zeros up to the first
// other digit, which goes up by one; the point is passed over. There must be such a digit.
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

constexpr uint32_t kPowersOfTen[10] = {1,      10,      100,      1000,      10000,
                                       100000, 1000000, 10000000, 100000000, 1000000000};
constexpr uint32_t kFastDecimalsMax = 9;  // the fraction's digits then fit in 32 bits
constexpr uint32_t kChunkDigits = 9;      // 10^9 is the largest power of ten below 2^32

// Each path of the fast method is a routine of its own, which Fixed enters with a jump: no path
// then saves registers that only another needs, and no path's frame comes on top of another's (an
// inlined one would make Fixed's frame the largest path's, and a call from it add another).
#if defined(__GNUC__) || defined(__clang__)
#define DECIMAL_TEXT_FIXED_APART __attribute__((noinline))
#else
#define DECIMAL_TEXT_FIXED_APART
#endif  // __GNUC__ || __clang__

// The number of decimal digits of value (one for 0).
uint32_t DigitCount(uint32_t value) noexcept {
#if (defined(__GNUC__) || defined(__clang__)) &&                         \
    (defined(__x86_64__) || defined(__i386__) || defined(__aarch64__) || \
     defined(__ARM_FEATURE_CLZ))
  // Where the processor counts leading zeros in one instruction: a number of `bits` bits has
  // floor(bits * log10(2)) digits or one more (1233 / 4096 is just below log10(2), and close
  // enough up to 32 bits: checked on every value), and one comparison tells which, without a
  // loop.
  const uint32_t least = value | 1;  // 0 has one digit, as 1 has
  const uint32_t bits = 32 - static_cast<uint32_t>(__builtin_clz(least));
  const uint32_t guess = (bits * 1233) >> 12;
  return guess + (least >= kPowersOfTen[guess] ? 1 : 0);
#else
  uint32_t count = 1;
  while (count < 10 && value >= kPowersOfTen[count]) ++count;
  return count;
#endif  // (__GNUC__ || __clang__) && a leading-zero count instruction
}

// Writes count zeros at p; returns the address after them. Eight at a time, which compilers store
// as one word, then one at a time.
char* Zeros(char* p, uint32_t count) noexcept {
  for (; count >= 8; count -= 8, p += 8) {
    Opaque(p);
    for (uint32_t i = 0; i < 8; ++i) p[i] = '0';
  }
  for (; count != 0; --count) {
    Opaque(p);
    *p++ = '0';
  }
  return p;
}

// Writes the `count` (at most nine) lowest decimal digits of value, below 10^count, at p, leading
// zeros included; returns the address after them.
inline char* WriteChunk(uint32_t value, uint32_t count, char* p) noexcept {
  // The digits front to back from value / 10^8 in fixed point with 57 bits of fraction: the digit
  // is the integer part, and ten times what is left gives the next one. Exact for every value
  // below 10^9 (ceil(2^57 / 10^8) errs by under 2^-57 * 0.25 * 10^9 per unit, and no step brings
  // that to a digit's boundary: checked on all of them). Each step waits only on a multiplication
  // by ten, where a division by ten would wait on a full product. With fewer than nine digits
  // the first 9 - count are zeros, which leave the fixed-point number as it is but for the
  // factor ten: it starts there, from value * 10^(9 - count).
  constexpr uint64_t kScaled = 1441151881;  // ceil(2^57 / 10^8)
  constexpr uint64_t kMask = (uint64_t{1} << 57) - 1;
  uint64_t fixed = uint64_t{value * kPowersOfTen[kChunkDigits - count]} * kScaled;
  for (uint32_t i = 0; i < count; ++i, fixed = (fixed & kMask) * 10)
    p[i] = static_cast<char>('0' + (fixed >> 57));
  return p + count;
}

// Writes the eight decimal digits of value, below 10^8, at p, leading zeros included; returns the
// address after them. All eight at once in the lanes of one 64-bit number: two halves of four
// digits in 32-bit lanes, each split into two of two digits in 16-bit lanes, each of those into
// two digits in bytes, each quotient a product by a reciprocal that is exact in its range
// (5243 / 2^19 for a hundredth below 10^4, 103 / 2^10 for a tenth below 100) and that carries
// nothing into the next lane. The bytes go out in the digits' order, which compilers store as one
// word where the byte order allows.
inline char* WriteEight(uint32_t value, char* p) noexcept {
  const uint32_t high = value / 10000;
  const uint64_t quarters = high | (uint64_t{value - high * 10000} << 32);
  const uint64_t hundreds = ((quarters * 5243) >> 19) & 0x0000007F0000007Fu;
  const uint64_t pairs = hundreds | ((quarters - hundreds * 100) << 16);
  const uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Fu;
  const uint64_t digits = tens | ((pairs - tens * 10) << 8) | 0x3030303030303030u;
  for (uint32_t i = 0; i < 8; ++i) p[i] = static_cast<char>(digits >> (8 * i));
  return p + 8;
}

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
// The fraction below 2^149 times 5^16 (under 2^187), and the limb above it that the taking of a
// chunk reads.
constexpr uint32_t kFractionLimbCount = (kPlacesMax + 38) / kFractionBits + 2;
constexpr uint32_t kEight = 100000000;  // 10^8

// 5^count for count up to kStepDigits: 10^count over 2^count.
FractionLimb FivePower(uint32_t count) noexcept {
  if (count <= kChunkDigits) return kPowersOfTen[count] >> count;
  return FractionLimb{kPowersOfTen[kChunkDigits] >> kChunkDigits} *
         (kPowersOfTen[count - kChunkDigits] >> (count - kChunkDigits));
}

// Writes the `count` (at most kStepDigits) lowest decimal digits of value, below 10^count, at p,
// leading zeros included; returns the address after them.
inline char* WriteStep(FractionLimb value, uint32_t count, char* p) noexcept {
  if (count <= 8) {
    if (count == 8) return WriteEight(static_cast<uint32_t>(value), p);
    return WriteChunk(static_cast<uint32_t>(value), count, p);
  }
  // In two: a 64-bit division by a constant is one multiplication on the processors that take
  // more than eight digits a step.
  const uint32_t high = static_cast<uint32_t>(value / kEight);
  p = count == 16 ? WriteEight(high, p) : WriteChunk(high, count - 8, p);
  return WriteEight(static_cast<uint32_t>(value - FractionLimb{high} * kEight), p);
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
    for (FractionLimb& limb : limbs) limb = 0;
    limbs[0] = numerator;
    top = 0;
    places = places_below;
  }

  bool IsZero() const noexcept { return top == 0 && limbs[0] == 0; }

  // Multiplies the limbs by factor, below 2^38; the point stays.
  void Multiply(FractionLimb factor) noexcept {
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

  // Whether the magnitude rounds up to the next unit of the last digit taken, the fraction being
  // what lies below that digit, odd its parity.
  bool RoundsUp(uint32_t rounding, bool negative, bool odd) const noexcept {
    if (IsZero()) return false;
    // One half is the bit below the point alone.
    const uint32_t half = places - 1;
    const uint32_t at = half / kFractionBits;
    const FractionLimb bit = FractionLimb{1} << (half % kFractionBits);
    bool below = (limbs[at] & (bit - 1)) != 0;
    for (uint32_t i = 0; i < at; ++i) below = below || limbs[i] != 0;
    const int against_half = (limbs[at] & bit) != 0 ? (below ? 1 : 0) : -1;
    return ::RoundsUp(rounding, negative, true, against_half, odd);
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
  const auto [negative, significand, exponent] = Decode(bits);
  const uint32_t places = kIntegerExponent - exponent;
  const bool below_one = places > kSignificandBits;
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
  // Below 2^(24 - places) the first floor((places - 24) * log10(2)) digits are zeros (1233 / 4096
  // errs low): written as such, the fraction only multiplied past them.
  uint32_t zeros = below_one ? ((places - kSignificandBits - 1) * 1233) >> 12 : 0;
  if (zeros > decimals) zeros = decimals;
  fraction.SkipZeros(zeros);
  p = Zeros(p, zeros);
  uint32_t left = decimals - zeros;
  bool odd = false;
  while (left != 0 && !fraction.IsZero()) {
    uint32_t count = left < kStepDigits ? left : kStepDigits;
    if (count > fraction.places) count = fraction.places;
    const FractionLimb digits = fraction.NextDigits(count);
    odd = (digits & 1) != 0;
    p = WriteStep(digits, count, p);
    left -= count;
  }
  p = Zeros(p, left);  // past the exact expansion
  *p = '\0';
  if (fraction.RoundsUp(rounding, negative, odd)) CarryInto(p);
  return p;
}

// The text of a value below 2^23 at up to nine decimals: the integer part and the fraction's
// digits, significand * 10^decimals over 2^places, come from one 64-bit product, and the rounding
// from the bits it leaves below the point.
DECIMAL_TEXT_FIXED_APART char* SmallText(uint32_t bits, char* dest, uint32_t capacity,
                                         uint32_t decimals, uint32_t rounding) noexcept {
  const auto [negative, significand, exponent] = Decode(bits);
  const uint32_t places = kIntegerExponent - exponent;
  // From 2^-55 down the digits are all zeros and what is left lies below half a unit: 55 places
  // then say the same, with the shifts in range.
  const uint32_t shift = places < 55 ? places : 55;
  const uint64_t unit = uint64_t{1} << shift;
  uint32_t integer = static_cast<uint32_t>(uint64_t{significand} >> shift);
  const uint32_t scale = kPowersOfTen[decimals];
  const uint64_t product = (significand & (unit - 1)) * scale;  // below 2^24 * 10^9 < 2^54
  // What added below the point before the shift rounds the digits: to nearest, just under half a
  // unit, and half a unit when the last digit is odd (a tie then goes up, to even); away from zero
  // just under a unit: up whatever is there.
  const uint32_t last = decimals != 0 ? static_cast<uint32_t>(product >> shift) : integer;
  uint64_t bias = 0;
  if (rounding == DECIMAL_TEXT_NEAREST_EVEN)
    bias = (unit >> 1) - 1 + (last & 1);
  else if (rounding == (negative ? DECIMAL_TEXT_DOWNWARD : DECIMAL_TEXT_UPWARD))
    bias = unit - 1;
  uint32_t digits = static_cast<uint32_t>((product + bias) >> shift);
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

// (high * 2^64 + low) / 10^16, high below 10^16; low becomes the remainder. Dividend and divisor
// are scaled by 2^10, which sets the divisor's top bit: the quotient estimated from the
// reciprocal is then at most one off either way, and the remainder shows which (checked on
// every integer a single holds). Two products, where the compilers call a 128-bit division.
uint64_t DivideByTen16(uint64_t high, uint64_t& low) noexcept {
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
  const auto [negative, significand, exponent] = Decode(bits);
  const FractionProduct value = FractionProduct{significand} << (exponent - kIntegerExponent);
  const uint64_t high = static_cast<uint64_t>(value >> 64);
  uint64_t low = static_cast<uint64_t>(value);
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
      top, static_cast<uint32_t>(middle / kEight), static_cast<uint32_t>(middle % kEight),
      static_cast<uint32_t>(low / kEight), static_cast<uint32_t>(low % kEight)};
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
// entered as the other paths are.
DECIMAL_TEXT_FIXED_APART char* GeneralText(uint32_t bits, char* dest, uint32_t capacity,
                                           uint32_t decimals, uint32_t rounding) noexcept {
  char digits[1 + kIntegerDigitsMax + 2];  // whole values only: one zero for the fraction
  return General(bits, dest, capacity, decimals, rounding, digits);
}
#endif  // DECIMAL_TEXT_FIXED_METHOD == 1

// FloatBitsToFixed's conversion, which both routines call directly: not through the exported
// symbol, which a program could interpose.
char* Fixed(uint32_t bits, char* dest, uint32_t capacity, uint32_t decimals,
            uint32_t rounding) noexcept {
#if DECIMAL_TEXT_FIXED_METHOD == 1
  if (rounding > DECIMAL_TEXT_DOWNWARD) return Fail(dest, capacity);
  const uint32_t exponent = (bits >> kSignificandBits) & kExponentMask;
  if (exponent < kIntegerExponent) {
    if (decimals <= kFastDecimalsMax) return SmallText(bits, dest, capacity, decimals, rounding);
    return LongText(bits, dest, capacity, decimals, rounding);
  }
#ifdef DECIMAL_TEXT_FIXED_WIDE_DIVISION
  if (exponent != kExponentMask) return IntegerText(bits, dest, capacity, decimals, rounding);
#endif  // DECIMAL_TEXT_FIXED_WIDE_DIVISION
  return GeneralText(bits, dest, capacity, decimals, rounding);
#else
  char digits[1 + kFractionUnits + kPlacesMax + 1];
  return General(bits, dest, capacity, decimals, rounding, digits);
#endif  // DECIMAL_TEXT_FIXED_METHOD == 1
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

// SPDX-License-Identifier: BSL-1.0
// The general fixed-notation conversion, one source for every binary format (GeneralFixed<Format>):
// the exact value of an encoding in fixed notation, rounded in one of four directions and bounded
// by a capacity, with 32-bit integer operations only. What the double routines run for every
// value no faster path takes, and what the half- and single-precision builds of it let the tests
// sweep. Internal to the library: not installed.
//
// The value is significand * 2^(exponent - scale bias). Its integer part is built in base 10^4,
// one 16-bit limb a group of four digits, least significant first, by passes that multiply the
// limbs by 2^shift and add the significand's next `shift` bits, from the top down. Its fraction
// is a numerator over a binary point at a limb's edge, in 16-bit binary limbs: multiplying it by
// 10^4 carries the next four digits out of the limb below the point, as one number below 10^4,
// and what stays below the point is the fraction that is left. So the digits come out as they are
// made, front to back, four a step, and a step multiplies only the limbs between the lowest that
// is not zero (each step adds four zero bits at the bottom, which it then leaves behind) and a
// top that moves up a limb a step (a step adds fewer than 16 bits at the top) until the point.
// The integer part and the fraction share one array, the largest thing the conversion holds: 156
// bytes for a double.
//
// Limbs of 16 bits keep every product within 32 bits, so that a processor with no 32 x 32 -> 64
// multiplication (Thumb-1: Cortex-M0) needs no helper routine for the fraction, and give the
// narrow formats several limbs too: a half's integer reaches two and its fraction five, so the
// multi-limb carries run in the half-precision build the tests sweep on every encoding.
#ifndef DECIMAL_TEXT_FIXED_GENERAL_H
#define DECIMAL_TEXT_FIXED_GENERAL_H

#include <stdint.h>

#include "binary_format.h"
#include "decimal_text.h"
#include "fixed_rounding.h"
#include "fixed_digits.h"

namespace decimal_text {
namespace general {
namespace {

constexpr uint32_t kLimbBits = 16;
constexpr uint32_t kLimbMask = 0xFFFFu;
constexpr uint32_t kGroupDigits = 4;  // digits in a limb of the integer or a step of the fraction
constexpr uint32_t kGroup = 10000;    // 10^kGroupDigits
// An integer pass multiplies a limb (below 10^4) by 2^shift and adds the carry from the limb below
// (below 2^shift): at most 10^4 * 2^shift - 1, within 32 bits up to a shift of 18.
constexpr uint32_t kShiftMax = 18;
static_assert(uint64_t{kGroup} << kShiftMax <= uint64_t{1} << 32, "an integer step in 32 bits");
static_assert(uint64_t{kGroup} << (kShiftMax + 1) > uint64_t{1} << 32, "the widest shift");
// A fraction step multiplies a limb by 10^4 at most and adds a carry below 10^4: below 2^16 *
// 10^4, and its carry out of the limb below the point, the digits, is below 10^4 too. The step
// that sets the point at a limb's edge multiplies by 2^15 at most: below 2^31.
static_assert((uint64_t{kLimbMask} + 1) * kGroup <= uint64_t{1} << 32 && kGroup <= kLimbMask,
              "a fraction step in 32 bits, its digits in a limb");
// The significand's bits, at the top of two 32-bit words.
constexpr uint32_t kStreamBits = 64;

// The limbs that the integer digits of a value below 2^bits take (Log10Of2Times errs low, and the
// asserts below hold the figures it gives).
constexpr uint32_t IntegerLimbsBelow(uint32_t bits) noexcept {
  return (Log10Of2Times(bits) + 1 + kGroupDigits - 1) / kGroupDigits;
}

constexpr uint32_t Least(uint32_t a, uint32_t b) noexcept { return a < b ? a : b; }
constexpr uint32_t Most(uint32_t a, uint32_t b) noexcept { return a < b ? b : a; }
constexpr uint32_t LimbsFor(uint32_t bits) noexcept { return (bits + kLimbBits - 1) / kLimbBits; }

// The sizes of the conversion for one format, each the bound of what its arithmetic needs.
template <typename Format>
struct GeneralBounds {
  // The significand's bits, the implicit one counted.
  static constexpr uint32_t kSignificandWidth = Format::kSignificandBits + 1;
  // Bits an integer pass takes: 18 for a double; for the narrower formats half their
  // significand's width (a half's five, a single's twelve), so that their integers too take
  // several passes, which carry through several limbs.
  static constexpr uint32_t kShift = Least(kShiftMax, kSignificandWidth / 2);
  // The largest finite value's digits (IntegerDigitsMax): 309 for a double.
  static constexpr uint32_t kIntegerLimbsMax =
      (IntegerDigitsMax<Format>() + kGroupDigits - 1) / kGroupDigits;
  // A value with a fraction lies below 2^kSignificandBits, and its integer part, even one more
  // for a carry out of the fraction, is at most that: the limbs that integer parts take (2^52 has
  // 16 digits, 2^52 itself not being a power of ten).
  static constexpr uint32_t kSmallIntegerLimbs = IntegerLimbsBelow(Format::kSignificandBits);
  // The fraction is the stream's bits below the point, over 2^(64 + the places of a value below
  // one past the significand's width), at most 2^(64 + kPlacesMax - width), and the point goes up
  // to a limb's edge: the limbs below it.
  static constexpr uint32_t kFractionLimbs =
      LimbsFor(kStreamBits + Format::kPlacesMax - kSignificandWidth);
  // One array: the integer part's limbs from the start, the fraction's after the few that a value
  // with a fraction has.
  static constexpr uint32_t kLimbs = Most(kIntegerLimbsMax, kSmallIntegerLimbs + kFractionLimbs);

  static_assert(kSignificandWidth <= kStreamBits && kShift >= 1 && kShift < 32,
                "the significand in the stream, and a pass's shift in a word");
  static_assert(kStreamBits / kLimbBits <= kFractionLimbs, "the fraction's first limbs");
};

static_assert(IntegerLimbsBelow(52) == 4 && IntegerLimbsBelow(23) == 2 &&
                  IntegerLimbsBelow(10) == 1,
              "2^52 has 16 digits, 2^23 seven, 2^10 four");
static_assert(GeneralBounds<Binary64>::kIntegerLimbsMax == 78 &&
                  GeneralBounds<Binary64>::kSmallIntegerLimbs == 4 &&
                  GeneralBounds<Binary64>::kFractionLimbs == 68 &&
                  GeneralBounds<Binary64>::kLimbs == 78,
              "a double: 309 integer digits in 78 limbs, or 16 and a fraction in 68");
static_assert(GeneralBounds<Binary16>::kIntegerLimbsMax == 2 &&
                  GeneralBounds<Binary16>::kFractionLimbs == 5 &&
                  GeneralBounds<Binary16>::kShift == 5,
              "a half: two integer limbs, five of fraction, five bits a pass");

// x / 10^4 for every 32-bit x: the upper half of x * ceil(2^45 / 10^4), shifted by 13. Where the
// processor has no 32 x 32 -> 64 multiplication (Thumb-1) the upper half comes from four 16-bit
// products, where the compiler would call a division routine; elsewhere the compiler makes the
// division by a constant a multiplication. The products' version is checked on every quotient's
// first and last dividend below 10^4 * 2^18 (what a pass divides: the quotient is monotonic) by
// decimal_text_general_bounds. Of x = high * 2^16 + low and the reciprocal kHigh * 2^16 + kLow,
// the upper half is high * kHigh plus the upper half of the middle products and of the low
// product's upper half, which sum within 32 bits for every x.
constexpr uint32_t kGroupReciprocal = 0xD1B71759u;  // ceil(2^45 / 10^4)
constexpr uint32_t kGroupReciprocalLow = kGroupReciprocal & kLimbMask;
constexpr uint32_t kGroupReciprocalHigh = kGroupReciprocal >> 16;
static_assert(uint64_t{kLimbMask} * kGroupReciprocalHigh + uint64_t{kLimbMask} * kGroupReciprocalLow +
                      (uint64_t{kLimbMask} * kGroupReciprocalLow >> 16) <=
                  UINT32_MAX,
              "the middle products' sum in 32 bits");
constexpr uint32_t GroupQuotientByHalves(uint32_t x) noexcept {
  const uint32_t low = x & kLimbMask, high = x >> 16;
  const uint32_t middle =
      low * kGroupReciprocalHigh + high * kGroupReciprocalLow + (low * kGroupReciprocalLow >> 16);
  return (high * kGroupReciprocalHigh + (middle >> 16)) >> 13;
}
inline uint32_t GroupQuotient(uint32_t x) noexcept {
#if defined(__thumb__) && !defined(__thumb2__)
  return GroupQuotientByHalves(x);
#else
  return x / kGroup;
#endif
}

// Writes the `count` (1 to 4) lowest digits of value, below 10^count, at p, front to back;
// returns the address after them. value * 10^(4 - count) / 1000 in fixed point with 28 bits of
// fraction: the digit is the integer part, and ten times what is left gives the next. Every
// product stays below 2^32, and no step errs across a digit's boundary (GroupWriteIsExact).
constexpr uint32_t kDigitShift = 28;
constexpr uint32_t kDigitScale = ((uint32_t{1} << kDigitShift) + 999) / 1000;  // ceil(2^28 / 1000)
constexpr uint32_t kDigitMask = (uint32_t{1} << kDigitShift) - 1;
static_assert(uint64_t{kGroup - 1} * kDigitScale < uint64_t{1} << 32 &&
                  uint64_t{kDigitMask} * 10 < uint64_t{1} << 32,
              "a digit step in 32 bits");
inline char* WriteGroup(uint32_t value, uint32_t count, char* p) noexcept {
  for (uint32_t n = count; n < kGroupDigits; ++n) value *= 10;
  uint32_t fixed = value * kDigitScale;
  for (uint32_t n = count; n != 0; --n) {
    *p++ = static_cast<char>('0' + (fixed >> kDigitShift));
    fixed = (fixed & kDigitMask) * 10;
  }
  return p;
}
constexpr bool GroupWriteIsExact() noexcept {
  for (uint32_t value = 0; value < kGroup; ++value) {
    uint32_t fixed = value * kDigitScale, divisor = 1000;
    for (uint32_t n = 0; n < kGroupDigits; ++n, divisor /= 10) {
      if (fixed >> kDigitShift != value / divisor % 10) return false;
      fixed = (fixed & kDigitMask) * 10;
    }
  }
  return true;
}
static_assert(GroupWriteIsExact(), "every group's digits");

// Each step of the conversion is a routine of its own, in every build by GCC and Clang: their
// frames then come one after another below the conversion's own, which holds little more than
// the state and its limbs, and not all together in one frame that keeps a slot for every value
// any step spills (the limbs are half of what a call takes).
#if defined(__GNUC__) || defined(__clang__)
#define DECIMAL_TEXT_GENERAL_STEP __attribute__((noinline))
#else
#define DECIMAL_TEXT_GENERAL_STEP
#endif  // __GNUC__ || __clang__
// But for the start, on Thumb-1: there the double routines are one code under two names
// (double_to_fixed.cpp), so the conversion is there once, and its start, inlined into it, puts the
// value's parts into the state from the registers they come in (16 bytes fewer on a Cortex-M0,
// for 8 of stack). Where the conversion is inlined into two routines, it would be there twice.
#if defined(__thumb__) && !defined(__thumb2__) && (defined(__GNUC__) || defined(__clang__))
#define DECIMAL_TEXT_GENERAL_START __attribute__((always_inline))
#else
#define DECIMAL_TEXT_GENERAL_START DECIMAL_TEXT_GENERAL_STEP
#endif  // Thumb-1

// One conversion's state: the value's parts, the call's demands, and the limbs, which come last
// (on Thumb-1 a load reaches only a few words past its base register without another
// instruction).
template <typename Format>
struct General {
  using Bounds = GeneralBounds<Format>;
  using Bits = typename Format::Bits;

  uint32_t high, low;  // the significand's bits not yet taken, at the top of high and then low
  uint32_t decimals;
  uint32_t rounding;
  uint32_t capacity;
  char* dest;
  uint32_t name;  // an infinity's or a NaN's letters, one a byte, first lowest; 0 for a number
  // Small numbers in bytes, which keep the state and the frame that holds it small.
  uint8_t count;  // the integer part's limbs
  uint8_t point;  // the fraction's limbs lie below this one
  uint8_t align;  // what sets the fraction's point at a limb's edge: 2^align
  bool negative;
  uint16_t limbs[Bounds::kLimbs];  // the integer part's, then the fraction's

  static_assert(Bounds::kLimbs <= 0xFF, "limb counts and indices in a byte");

  // Takes the value's parts: its significand at the top of the stream, an integer part of zero,
  // and where its fraction's point will lie. Once TakeInteger has taken the integer part's bits
  // out of the stream, the fraction is what stays there, over 2^64 (below one, over 2^(64 + the
  // places past the significand's width)), and its limbs lie below `point`, the stream's bits
  // multiplied by 2^align, which sets the point at a limb's edge. Returns the number of the
  // integer part's bits (0 below one), for TakeInteger. (The call's arguments are stored before:
  // GeneralFixed.)
  DECIMAL_TEXT_GENERAL_START uint32_t Start(Bits bits) noexcept {
    const Finite<Format> value = Decode<Format>(bits);
    negative = value.negative;
    count = 1;
    limbs[0] = 0;
    const uint64_t stream = uint64_t{value.significand}
                            << (kStreamBits - Bounds::kSignificandWidth);
    high = static_cast<uint32_t>(stream >> 32);
    low = static_cast<uint32_t>(stream);
    int32_t integer_bits =
        static_cast<int32_t>(value.exponent) - static_cast<int32_t>(Format::kBias) + 1;
    name = 0;
    if (BiasedExponent<Format>(bits) == Format::kExponentMax) {
      // Infinities and NaNs take the integer's place with their name, and no fraction digits at
      // any decimals.
      name = (bits & Format::kSignificandMask) != 0 ? 'n' | 'a' << 8 | 'n' << 16
                                                    : 'i' | 'n' << 8 | 'f' << 16;
      high = low = 0;
      integer_bits = 0;
      decimals = 0;
    }
    // Below one, the places past the stream's are as many as the integer part's bits are below
    // zero.
    static_assert(Format::kIntegerExponent - Bounds::kSignificandWidth == Format::kBias - 1,
                  "a value below one: its places past the significand's width, -integer_bits");
    uint32_t places = kStreamBits;
    if (integer_bits < 0) {
      places += static_cast<uint32_t>(-integer_bits);
      integer_bits = 0;
    }
    align = static_cast<uint8_t>((kLimbBits - places % kLimbBits) % kLimbBits);
    point = static_cast<uint8_t>((places + align) / kLimbBits);
    return static_cast<uint32_t>(integer_bits);
  }

  // Takes the stream's top `bits` bits (none at 0) into the integer part, in base 10^4,
  // kShift a pass from the top, the last pass taking what is left (past the significand's bits,
  // zeros), and adds `carry` in the first pass: at 0 bits one pass adds it alone, the one of a
  // fraction that rounds up to one. Each pass carries past the top limb into as many new limbs
  // as it takes, one loop for both.
  DECIMAL_TEXT_GENERAL_STEP void TakeInteger(uint32_t bits, uint32_t carry) noexcept {
    uint16_t* end = limbs + count;
    for (;;) {
      const uint32_t shift = Least(bits, Bounds::kShift);
      // The top kShift bits, then as many of them as the pass takes. 32-bit shifts, which
      // Thumb-1 has: its 64-bit ones by a variable are helper routines.
      carry += high >> (32 - Bounds::kShift) >> (Bounds::kShift - shift);
      high = high << shift | low >> 1 >> (31 - shift);
      low <<= shift;
      uint16_t* limb = limbs;
      for (; limb < end || carry != 0; ++limb) {
        uint32_t x = carry;
        if (limb < end) x += static_cast<uint32_t>(*limb) << shift;
        carry = GroupQuotient(x);
        *limb = static_cast<uint16_t>(x - carry * kGroup);
      }
      end = limb;
      if (bits <= Bounds::kShift) break;
      bits -= Bounds::kShift;
    }
    count = static_cast<uint8_t>(end - limbs);
  }

  // Takes the fraction's `decimals` digits, four a step, front to back, and writes them at p, and
  // zeros past the fraction's end, unless p is null; then returns whether the last digit kept
  // goes up. Multiplying the fraction by 10^4 carries the next four digits out of the limb below
  // the point, as one number; the first step only sets the point at a limb's edge. With p null
  // it stops at the first step whose digits are not all nines, and returns whether they round up
  // to one. Leaves the stream and the integer's limbs as they were.
  DECIMAL_TEXT_GENERAL_STEP bool TakeFraction(char* p) noexcept {
    uint32_t left = decimals;
    bool up = false;
    if ((high | low) != 0) {
      // The limbs below the point: the stream's, then zeros. The numerator lies from bottom up to
      // top: none below bottom is other than zero, and the step that carries past top stores its
      // carry there, until top reaches the point.
      uint16_t* const fraction = limbs + Bounds::kSmallIntegerLimbs;
      uint16_t* const end = fraction + point;
      uint32_t l = low, h = high;
      for (uint16_t* limb = fraction; limb < end; ++limb) {
        *limb = static_cast<uint16_t>(l);
        l = l >> 16 | h << 16;
        h >>= 16;
      }
      uint16_t* bottom = fraction;
      uint16_t* top = fraction + kStreamBits / kLimbBits;
      uint32_t taken = 0, factor = 1u << align;
      bool odd = (limbs[0] & 1) != 0;  // the last digit kept: the units, until one is taken
      for (;;) {
        uint32_t carry = 0;
        for (uint16_t* limb = bottom; limb < top; ++limb) {
          const uint32_t x = *limb * factor + carry;
          *limb = static_cast<uint16_t>(x);
          carry = x >> kLimbBits;
        }
        if (top < end) {
          *top++ = static_cast<uint16_t>(carry);
          carry = 0;  // nothing past the point: four zero digits
        }
        while (bottom < end && *bottom == 0) ++bottom;  // past top, only zeros
        if (taken != 0) {
          odd = (carry & 1) != 0;
          if (p != nullptr) {
            p = WriteGroup(carry, taken, p);
          } else if (carry + 1 != factor) {
            return false;  // not all nines: no carry out of the fraction
          }
        }
        if (left == 0 || bottom == end) break;
        taken = Least(left, kGroupDigits);
        left -= taken;
        factor = 1;
        for (uint32_t n = taken; n != 0; --n) factor *= 10;
      }
      // What lies below the last digit kept: the limb below the point as the first digit of base
      // 2^16 below it, and whether any other is not zero.
      const uint32_t below = BelowAsDigit(end[-1], bottom + 1 < end);
      up = RoundsUp(rounding, negative, below, BelowUnitOfBase(kLimbMask + 1), odd);
    }
    if (p != nullptr) ZerosOneByOne(p, left);  // past the exact expansion
    return up;
  }






  // Writes the sign, the integer part (or the name) and the point, when the whole text fits:
  // returns where the fraction's digits go, their end to be the terminator's place; otherwise
  // fails, with a null pointer.
  DECIMAL_TEXT_GENERAL_STEP char* WriteInteger() noexcept {
    const uint32_t top = limbs[count - 1];
    uint32_t top_digits = name != 0 ? 3 : 1;
    for (uint32_t power = 10; top_digits < kGroupDigits && top >= power; power *= 10)
      ++top_digits;
    const uint32_t length = (negative ? 1u : 0u) + kGroupDigits * (count - 1) + top_digits +
                            (decimals != 0 ? 1u : 0u);
    // An unknown rounding fails here, as a text too long does: one way out for both. (Until here
    // it has rounded nothing up: RoundsUp takes it for toward zero.)
    if (rounding > DECIMAL_TEXT_DOWNWARD || !Fits(length, decimals, capacity))
      return Fail(dest, capacity);
    // The sign and the point are stored where they would go, and kept or not: without them, the
    // first digit or letter takes the sign's place and the terminator the point's.
    char* p = dest;
    *p = '-';
    p += negative ? 1 : 0;
    if (name != 0) {
      for (uint32_t letters = name; letters != 0; letters >>= 8)
        *p++ = static_cast<char>(letters & 0xFF);
    } else {
      p = WriteGroup(top, top_digits, p);
    }
    for (uint32_t i = count - 1; i != 0;) p = WriteGroup(limbs[--i], kGroupDigits, p);
    *p = '.';
    p += decimals != 0 ? 1 : 0;
    p[decimals] = '\0';
    return p;
  }
};

// Writes the exact value of the encoding bits in fixed notation with `decimals` digits after the
// point, rounded in the direction rounding names, as FloatToFixed's contract says for its format
// (decimal_text.h): returns the terminator's address, or a null pointer on a failure, having
// written only a zero byte at dest (when capacity is above 0); never writes at or past
// dest + capacity. The fraction's digits are taken twice. First without being written, up to the
// first step that is not all nines, which comes at once for nearly every value: if they round up
// to one, the integer goes up by one, which may lengthen the text (9.996 to 10.00). Then written,
// behind the integer part; a carry stops at a digit of the fraction that is not a nine.
template <typename Format>
#if defined(__GNUC__) || defined(__clang__)
__attribute__((always_inline))  // into the routines: no frame of its own between theirs and
#endif                          // the steps'
inline char* GeneralFixed(typename Format::Bits bits, char* dest, uint32_t capacity,
                          uint32_t decimals, uint32_t rounding) noexcept {
  General<Format> g;
  g.dest = dest;
  g.capacity = capacity;
  g.decimals = decimals;
  g.rounding = rounding;
  g.TakeInteger(g.Start(bits), 0);
  // The fraction's digits round up to one: the integer part goes up by one, and the fraction is
  // zero.
  const bool up = g.TakeFraction(nullptr);
  if (up) g.high = g.low = 0;
  g.TakeInteger(0, up ? 1u : 0u);
  char* const p = g.WriteInteger();
  if (p == nullptr) return nullptr;
  char* const end = p + g.decimals;
  if (g.TakeFraction(p)) CarryInto(end);
  return end;
}

}  // namespace
}  // namespace general
using general::GeneralFixed;
}  // namespace decimal_text

#endif

// SPDX-License-Identifier: BSL-1.0
#include "fixed_reference.h"

#include <string.h>

namespace {

constexpr uint32_t kSignificandBits = 23;
constexpr uint32_t kExponentMask = 0xFF;
constexpr uint32_t kLimbs = 6;  // 192 bits: the fraction's 149 and the 30 of nine digits above it
constexpr uint32_t kChunkDigits = 9;  // digits a pass makes: 10^9 < 2^30
constexpr uint32_t kPowersOfTen[kChunkDigits + 1] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
static_assert(kPowersOfTen[kChunkDigits] < (uint32_t{1} << 30), "nine digits in 30 bits");
static_assert(149 / 32 + 1 < kLimbs, "the limb above the fraction's top one, for its carry");
constexpr uint32_t kIntegerChunks = 5;
static_assert(kIntegerChunks * kChunkDigits >= 39, "2^128 has 39 digits");

// The count decimal digits of value (below 10^count), zero-padded, at out.
void ChunkDigits(uint32_t value, uint32_t count, char* out) {
  for (uint32_t i = count; i-- > 0; value /= 10) out[i] = static_cast<char>('0' + value % 10);
}

// The decimal digits of the integer limb[0] + limb[1] * 2^32 + ... (4 limbs, below 2^128), most
// significant first, without leading zeros (0 is "0"), at out; returns their count.
uint32_t IntegerDigits(uint32_t limb[4], char* out) {
  uint32_t chunks[kIntegerChunks];  // the number in base 10^9, least significant first
  uint32_t count = 0;
  bool nonzero = true;
  while (nonzero) {  // the number modulo 10^9, then divided by 10^9, nine digits per pass
    uint32_t remainder = 0;
    nonzero = false;
    for (uint32_t i = 4; i-- > 0;) {
      const uint64_t part = (uint64_t{remainder} << 32) | limb[i];  // below 10^9 * 2^32
      limb[i] = static_cast<uint32_t>(part / kPowersOfTen[kChunkDigits]);
      remainder = static_cast<uint32_t>(part % kPowersOfTen[kChunkDigits]);
      nonzero = nonzero || limb[i] != 0;
    }
    chunks[count++] = remainder;
  }
  // The first chunk without its leading zeros, the others with all nine digits.
  uint32_t digits = 1;
  while (digits < kChunkDigits && chunks[count - 1] >= kPowersOfTen[digits]) ++digits;
  ChunkDigits(chunks[count - 1], digits, out);
  for (uint32_t i = count - 1; i-- > 0; digits += kChunkDigits)
    ChunkDigits(chunks[i], kChunkDigits, out + digits);
  return digits;
}

// The digits of the fraction numerator / 2^shift (numerator odd and below 2^shift): shift of them,
// since 10^shift / 2^shift = 5^shift is whole and no fewer powers of ten make it so. Each pass
// multiplies what is left by 10^n (n = 9, fewer for the last digits) and takes the part above the
// point, below 10^n, as the next n digits.
void FractionDigits(uint32_t numerator, uint32_t shift, char* out) {
  uint32_t limb[kLimbs] = {numerator, 0, 0, 0, 0, 0};
  const uint32_t top = shift / 32, offset = shift % 32;
  for (uint32_t digit = 0; digit < shift; digit += kChunkDigits) {
    const uint32_t count = shift - digit < kChunkDigits ? shift - digit : kChunkDigits;
    uint32_t carry = 0;
    for (uint32_t i = 0; i <= top; ++i) {  // below 2^32 * 10^9 + 2^32 < 2^62
      const uint64_t product = uint64_t{limb[i]} * kPowersOfTen[count] + carry;
      limb[i] = static_cast<uint32_t>(product);
      carry = static_cast<uint32_t>(product >> 32);
    }
    if (top + 1 < kLimbs) limb[top + 1] = carry;
    // The bits from `shift` up: below 10^9 < 2^30, so in limb[top] and limb[top + 1].
    const uint64_t high = (uint64_t{limb[top + 1]} << 32 | limb[top]) >> offset;
    ChunkDigits(static_cast<uint32_t>(high), count, out + digit);
    limb[top] &= offset == 0 ? 0 : (uint32_t{1} << offset) - 1;
    limb[top + 1] = 0;
  }
}

// memcpy and memset for the short runs of digits here: eight bytes at a time, then one by one.
// (Built with integer registers only, GCC makes them calls or a rep movsq, whose start costs more
// than these copies.)
void CopyDigits(char* out, const char* digits, uint32_t count) {
  uint32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t eight;
    memcpy(&eight, digits + i, 8);
    memcpy(out + i, &eight, 8);
  }
  for (; i < count; ++i) out[i] = digits[i];
}
void Zeros(char* out, uint32_t count) {
  constexpr uint64_t kEightZeros = 0x3030303030303030u;  // "00000000"
  uint32_t i = 0;
  for (; i + 8 <= count; i += 8) memcpy(out + i, &kEightZeros, 8);
  for (; i < count; ++i) out[i] = '0';
}

// Adds one unit in the last place to the digits [first, last) (a point among them is skipped);
// returns true when the carry runs out of the first digit, every digit then being 0.
bool Increment(char* first, char* last) {
  for (char* digit = last; digit-- > first;) {
    if (*digit == '.') continue;
    if (*digit != '9') {
      ++*digit;
      return false;
    }
    *digit = '0';
  }
  return true;
}

}  // namespace

EncodingParts Decompose(uint64_t bits, uint32_t width, uint32_t stored) {
  const uint32_t exponent_bits = width - 1 - stored, all_ones = (1u << exponent_bits) - 1;
  const uint32_t biased = static_cast<uint32_t>(bits >> stored) & all_ones;
  const uint64_t fraction_bits = bits & ((uint64_t{1} << stored) - 1);
  const bool negative = ((bits >> (width - 1)) & 1) != 0;
  if (biased == all_ones)
    return {fraction_bits == 0 ? ExpansionKind::kInfinity : ExpansionKind::kNan, negative, 0, 0};
  // A subnormal takes the smallest normal's exponent, without the implicit bit.
  const int bias = (1 << (exponent_bits - 1)) - 1;
  return {ExpansionKind::kFinite, negative,
          biased == 0 ? fraction_bits : fraction_bits | (uint64_t{1} << stored),
          (biased == 0 ? 1 : static_cast<int>(biased)) - bias - static_cast<int>(stored)};
}

void ExpandExactly(uint32_t bits, FixedExpansion* expansion) {
  const EncodingParts parts = Decompose(bits, 32, kSignificandBits);
  expansion->kind = parts.kind;
  expansion->negative = parts.negative;
  expansion->integer_digits = 0;
  expansion->fraction_digits = 0;
  if (parts.kind != ExpansionKind::kFinite) return;
  // value = significand * 2^exponent
  const uint32_t significand = static_cast<uint32_t>(parts.significand);
  const int exponent = parts.exponent;
  uint32_t integer[4] = {0, 0, 0, 0};
  uint32_t numerator = 0, shift = 0;
  if (exponent >= 0) {  // significand << exponent, exponent up to 104
    const uint32_t limb = static_cast<uint32_t>(exponent) / 32,
                   offset = static_cast<uint32_t>(exponent) % 32;
    integer[limb] = significand << offset;
    if (offset != 0 && limb + 1 < 4) integer[limb + 1] = significand >> (32 - offset);
  } else {
    shift = static_cast<uint32_t>(-exponent);
    if (shift < 32) {
      integer[0] = significand >> shift;
      numerator = significand & ((uint32_t{1} << shift) - 1);
    } else {
      numerator = significand;
    }
    if (numerator == 0) shift = 0;
    for (; shift != 0 && (numerator & 1) == 0; --shift) numerator >>= 1;
  }
  expansion->integer_digits = static_cast<uint8_t>(IntegerDigits(integer, expansion->digits));
  expansion->fraction_digits = static_cast<uint8_t>(shift);
  FractionDigits(numerator, shift, expansion->digits + expansion->integer_digits);
}

uint32_t SingleOfHalf(uint16_t bits) {
  const uint32_t sign = uint32_t{bits} >> 15 << 31, biased = uint32_t{bits} >> 10 & 0x1F,
                 fraction = bits & 0x3FFu;
  constexpr uint32_t kRebias = 127 - 15;  // the exponent biases' difference
  if (biased == 0x1F) return sign | kExponentMask << kSignificandBits | fraction << 13;
  if (biased != 0) return sign | (biased + kRebias) << kSignificandBits | fraction << 13;
  if (fraction == 0) return sign;
  // A subnormal, fraction * 2^-24: its leading bit, at 2^(lead - 24), becomes the implicit one.
  uint32_t lead = 9;
  while ((fraction >> lead) == 0) --lead;
  return sign | (lead + 127 - 24) << kSignificandBits |
         (fraction << (kSignificandBits - lead) & ((1u << kSignificandBits) - 1));
}

char* WriteFixed(const FixedExpansion& expansion, uint32_t decimals, uint32_t rounding, char* out) {
  return WriteExpansion(expansion.kind, expansion.negative, expansion.digits,
                        expansion.integer_digits, expansion.fraction_digits, decimals, rounding,
                        out);
}

char* WriteExpansion(ExpansionKind kind, bool negative, const char* digits, uint32_t integer_digits,
                     uint32_t fraction_digits, uint32_t decimals, uint32_t rounding, char* out) {
  if (negative) *out++ = '-';
  if (kind != ExpansionKind::kFinite) {
    memcpy(out, kind == ExpansionKind::kNan ? "nan" : "inf", 4);
    return out + 3;
  }
  char* const first = out;
  CopyDigits(out, digits, integer_digits);
  out += integer_digits;
  const char* const fraction = digits + integer_digits;
  const uint32_t known = fraction_digits;
  if (decimals != 0) {
    *out++ = '.';
    const uint32_t copied = decimals < known ? decimals : known;
    CopyDigits(out, fraction, copied);
    Zeros(out + copied, decimals - copied);
    out += decimals;
  }
  if (decimals >= known) {  // exact
    *out = '\0';
    return out;
  }
  // Dropped: the digits from `decimals` on, not all 0 (the last one is not). Above, at or below
  // one half of the last kept place: the first of them against 5, and whether any follow it.
  const char next = fraction[decimals];
  const bool half = next == '5' && decimals + 1 == known,
             above = next > '5' || (next == '5' && !half);
  bool away;  // from zero: the magnitude rounds up
  switch (rounding) {
    case 1: {
      away = above || (half && (out[-1] - '0') % 2 != 0);  // out[-1]: the last kept digit
      break;
    }
    case 2:
      away = !negative;
      break;
    case 3:
      away = negative;
      break;
    default:
      away = false;
      break;
  }
  if (away && Increment(first, out)) {  // "99.9" -> "100.0": a 1 in front, one more 0 behind
    memmove(first + 1, first, static_cast<size_t>(out - first));
    *first = '1';
    ++out;
  }
  *out = '\0';
  return out;
}

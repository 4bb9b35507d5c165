// SPDX-License-Identifier: BSL-1.0
#include "double_reference.h"

namespace {

constexpr uint32_t kSignificandBits = 52;

// A number in base 10^9, its limbs least significant first.
constexpr uint32_t kBase = 1000000000;
constexpr uint32_t kBaseDigits = 9;
// The widest number: the fraction's digits of 2^-1074 as numerator * 5^places, below 10^1074
// (numerator < 2^places), so at most 1074 digits.
constexpr uint32_t kLimbsMax =
    (DoubleExpansion::kFractionDigitsMax + kBaseDigits - 1) / kBaseDigits;
// The factors the products take at a time: 2^31 and 5^13, the largest powers a 32-bit factor
// holds. A limb times a factor plus the carry is at most (10^9 - 1) * factor + factor =
// 10^9 * factor, whose quotient, the next carry, is again at most factor: within 64 bits.
constexpr uint32_t kTwoStep = 31, kTwoFactor = uint32_t{1} << kTwoStep;
constexpr uint32_t kFiveStep = 13, kFiveFactor = 1220703125;  // 5^13
static_assert(uint64_t{kFiveFactor} * 5 > 0xFFFFFFFFu, "5^14 takes more than 32 bits");
static_assert(uint64_t{kBase} * kTwoFactor <= ~uint64_t{0} / 2 &&
                  uint64_t{kBase} * kFiveFactor <= ~uint64_t{0} / 2,
              "a limb's product and its carry fit 64 bits");

struct Number {
  uint32_t count;  // limbs in use; 0 is no limb
  uint32_t limb[kLimbsMax + 1];
};

void SetNumber(uint64_t value, Number* number) {
  number->count = 0;
  for (; value != 0; value /= kBase)
    number->limb[number->count++] = static_cast<uint32_t>(value % kBase);
}

// number *= factor (at most 2^31 or 5^13).
void Multiply(Number* number, uint32_t factor) {
  uint64_t carry = 0;
  for (uint32_t i = 0; i < number->count; ++i) {
    const uint64_t product = uint64_t{number->limb[i]} * factor + carry;
    number->limb[i] = static_cast<uint32_t>(product % kBase);
    carry = product / kBase;
  }
  for (; carry != 0; carry /= kBase)
    number->limb[number->count++] = static_cast<uint32_t>(carry % kBase);
}

// number *= base^exponent, `step` powers (whose value is `factor`) at a time.
void MultiplyByPower(Number* number, uint32_t base, uint32_t exponent, uint32_t step,
                     uint32_t factor) {
  for (; exponent >= step; exponent -= step) Multiply(number, factor);
  uint32_t rest = 1;
  for (; exponent != 0; --exponent) rest *= base;
  if (rest != 1) Multiply(number, rest);
}

// The digits of number at out, as characters, exactly `width` of them (leading zeros first), or
// when width is 0 as many as it has (0 as "0"); returns their count.
uint32_t WriteNumber(const Number& number, uint32_t width, char* out) {
  uint32_t count = 0;  // the number's own digits
  if (number.count != 0) {
    count = (number.count - 1) * kBaseDigits;
    for (uint32_t top = number.limb[number.count - 1]; top != 0; top /= 10) ++count;
  }
  if (width == 0) width = count == 0 ? 1 : count;
  char* digit = out + width;  // written back to front
  for (uint32_t i = 0; i < number.count; ++i) {
    uint32_t limb = number.limb[i];
    for (uint32_t k = 0; k < kBaseDigits && digit > out; ++k, limb /= 10)
      *--digit = static_cast<char>('0' + limb % 10);
  }
  while (digit > out) *--digit = '0';
  return width;
}

}  // namespace

void ExpandDouble(uint64_t bits, DoubleExpansion* expansion) {
  const EncodingParts parts = Decompose(bits, 64, kSignificandBits);
  expansion->kind = parts.kind;
  expansion->negative = parts.negative;
  expansion->integer_digits = 0;
  expansion->fraction_digits = 0;
  if (parts.kind != ExpansionKind::kFinite) return;
  // value = significand * 2^exponent
  const uint64_t significand = parts.significand;
  const int exponent = parts.exponent;
  Number number;
  uint64_t numerator = 0;
  uint32_t places = 0;
  if (exponent >= 0) {  // significand * 2^exponent, exponent up to 971: 309 digits
    SetNumber(significand, &number);
    MultiplyByPower(&number, 2, static_cast<uint32_t>(exponent), kTwoStep, kTwoFactor);
  } else {  // integer + numerator / 2^places
    places = static_cast<uint32_t>(-exponent);
    SetNumber(places < 64 ? significand >> places : 0, &number);
    numerator = places < 64 ? significand & ((uint64_t{1} << places) - 1) : significand;
    if (numerator == 0) places = 0;
    for (; places != 0 && (numerator & 1) == 0; --places) numerator >>= 1;
  }
  const uint32_t integer_digits = WriteNumber(number, 0, expansion->digits);
  expansion->integer_digits = static_cast<uint16_t>(integer_digits);
  expansion->fraction_digits = static_cast<uint16_t>(places);
  if (places == 0) return;
  // numerator / 2^places = numerator * 5^places / 10^places: the places digits of the product
  // (below 10^places, as numerator < 2^places), its leading zeros included.
  SetNumber(numerator, &number);
  MultiplyByPower(&number, 5, places, kFiveStep, kFiveFactor);
  WriteNumber(number, places, expansion->digits + integer_digits);
}

char* WriteDoubleFixed(const DoubleExpansion& expansion, uint32_t decimals, uint32_t rounding,
                       char* out) {
  return WriteExpansion(expansion.kind, expansion.negative, expansion.digits,
                        expansion.integer_digits, expansion.fraction_digits, decimals, rounding,
                        out);
}

// SPDX-License-Identifier: BSL-1.0
// The bounds the general conversion (format/fixed_general.h) relies on that no static_assert can
// reach, checked over every value they cover:
//   - the quotient by 10^4 from 16-bit products (what Thumb-1 runs, which no test here does) is
//     x / 10^4 for every dividend an integer pass makes, below 10^4 * 2^18: at the first and the
//     last dividend of every quotient, which is enough, both being monotonic;
//   - for every biased exponent of binary16, binary32 and binary64, with the largest significand
//     and the smallest, the integer part takes at most kIntegerLimbsMax limbs (kSmallIntegerLimbs
//     when the value has a fraction, and one more would fit there), and the fraction's point lies
//     within the kFractionLimbs limbs after them.
// Prints what it checked; exits 1 on the first failure.
#include <stdint.h>
#include <stdio.h>

#include "fixed_general.h"

namespace {

int failures = 0;

void Expect(bool holds, const char* what, uint64_t at) {
  if (holds) return;
  ++failures;
  printf("FAIL %s at %llu\n", what, static_cast<unsigned long long>(at));
}

void CheckQuotient() {
  using decimal_text::general::GroupQuotientByHalves;
  using decimal_text::general::kGroup;
  using decimal_text::general::kShiftMax;
  constexpr uint64_t kEnd = uint64_t{kGroup} << kShiftMax;  // the passes' dividends lie below
  for (uint64_t quotient = 0; quotient * kGroup < kEnd; ++quotient) {
    const auto first = static_cast<uint32_t>(quotient * kGroup);
    const auto last = static_cast<uint32_t>(quotient * kGroup + kGroup - 1);
    Expect(GroupQuotientByHalves(first) == quotient && GroupQuotientByHalves(last) == quotient,
           "the quotient by 10^4 from 16-bit products", first);
  }
  printf("quotient by 10^4: %llu quotients\n",
         static_cast<unsigned long long>(kEnd / kGroup));
}

template <typename Format>
void CheckLimbs(const char* name) {
  using Bounds = decimal_text::general::GeneralBounds<Format>;
  using Bits = typename Format::Bits;
  uint32_t most_integer = 0, most_point = 0;
  for (uint32_t exponent = 0; exponent < Format::kExponentMax; ++exponent) {
    const Bits significands[] = {Format::kSignificandMask, Bits{0}, Bits{1}};
    for (const Bits significand : significands) {
      const auto bits = static_cast<Bits>(Bits(exponent) << Format::kSignificandBits | significand);
      decimal_text::general::General<Format> g;
      g.TakeInteger(g.Start(bits), 0);
      const bool fraction = exponent < Format::kIntegerExponent;
      Expect(g.count <= (fraction ? Bounds::kSmallIntegerLimbs : Bounds::kIntegerLimbsMax),
             "the integer part's limbs", exponent);
      // A carry out of the fraction adds one to the integer part: its digits then still fit.
      if (fraction) {
        g.TakeInteger(0, 1);
        Expect(g.count <= Bounds::kSmallIntegerLimbs, "the integer part's limbs after a carry",
               exponent);
      }
      Expect(g.point <= Bounds::kFractionLimbs, "the fraction's point", exponent);
      if (g.count > most_integer) most_integer = g.count;
      if (fraction && g.point > most_point) most_point = g.point;
    }
  }
  printf("%s: every exponent, at most %u integer limbs (of %u), the point at limb %u (of %u)\n",
         name, most_integer, Bounds::kIntegerLimbsMax, most_point, Bounds::kFractionLimbs);
  Expect(most_integer == Bounds::kIntegerLimbsMax && most_point == Bounds::kFractionLimbs,
         "bounds that are reached", 0);
}

}  // namespace

int main() {
  CheckQuotient();
  CheckLimbs<decimal_text::Binary16>("binary16");
  CheckLimbs<decimal_text::Binary32>("binary32");
  CheckLimbs<decimal_text::Binary64>("binary64");
  if (failures == 0) {
    printf("OK\n");
  } else {
    printf("%d failures\n", failures);
  }
  return failures == 0 ? 0 : 1;
}

// SPDX-License-Identifier: BSL-1.0
// decimal_text_fixed_bounds: the bounds of the fixed-notation code that no static_assert can check
// cheaply, checked over all their inputs with the library's own internal code, as the target's
// compiler builds it:
//   - WriteEight on every value below 10^8: its lanes and reciprocals, against digits from
//     divisions;
//   - the zeros a tiny single certainly begins with (LongText): 10^Log10Of2Times(places - 24) at
//     most 2^(places - 24), for every number of binary places a single below one has.
// Prints one line per check and a final "decimal_text_fixed_bounds: N checks, 0 failed".
#include <stdint.h>
#include <stdio.h>

#include "binary_format.h"
#include "bounds_report.h"
#include "fixed_digits.h"

namespace {

using decimal_text::Binary32;

bool WriteEightExact() {
  // The expected digits counted up alongside, one increment a value.
  char expected[8] = {'0', '0', '0', '0', '0', '0', '0', '0'};
  for (uint32_t value = 0; value < decimal_text::kTen8; ++value) {
    char text[8];
    decimal_text::WriteEight(value, text);
    for (uint32_t i = 0; i < 8; ++i) {
      if (text[i] != expected[i]) {
        printf("WriteEight(%u) wrote %.8s\n", static_cast<unsigned>(value), text);
        return false;
      }
    }
    for (uint32_t i = 8; i-- > 0 && ++expected[i] > '9';) expected[i] = '0';
  }
  return true;
}

// Whether 10^zeros <= 2^bits: 10^zeros in 32-bit limbs, and its bit length.
bool PowerOfTenWithin(uint32_t zeros, uint32_t bits) {
  uint32_t limbs[8] = {1};  // 10^38 < 2^128: four limbs would do
  uint32_t used = 1;
  for (uint32_t i = 0; i < zeros; ++i) {
    uint64_t carry = 0;
    for (uint32_t j = 0; j < used; ++j) {
      const uint64_t product = uint64_t{limbs[j]} * 10 + carry;
      limbs[j] = static_cast<uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs[used++] = static_cast<uint32_t>(carry);
    if (used == 8) return false;
  }
  uint32_t length = 32 * (used - 1);
  for (uint32_t top = limbs[used - 1]; top != 0; top >>= 1) ++length;
  // 10^zeros < 2^bits exactly when it has at most bits bits; it is 2^bits only for zeros 0.
  return length <= bits || (zeros == 0 && bits == 0);
}

bool LeadingZerosHold() {
  const uint32_t width = Binary32::kSignificandBits + 1;  // a significand's bits
  for (uint32_t places = width; places <= Binary32::kPlacesMax; ++places) {
    const uint32_t zeros = decimal_text::Log10Of2Times(places - width);
    if (!PowerOfTenWithin(zeros, places - width)) {
      printf("%u places: 10^%u is above 2^%u\n", static_cast<unsigned>(places),
             static_cast<unsigned>(zeros), static_cast<unsigned>(places - width));
      return false;
    }
  }
  return true;
}

}  // namespace

int main() {
  Report("WriteEight on every value below 10^8", WriteEightExact());
  Report("a tiny single's leading zeros, at every number of places", LeadingZerosHold());
  return Finish("decimal_text_fixed_bounds");
}

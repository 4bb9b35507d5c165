// SPDX-License-Identifier: BSL-1.0
#include "decimal_text.h"
#include "digits.h"

// Raises base to exponent in unsigned arithmetic, so overflow wraps modulo 2^32.
int32_t IntPow(int32_t base, uint32_t exponent) noexcept {
  return static_cast<int32_t>(decimal_text::Power(static_cast<uint32_t>(base), exponent));
}

#include "decimal_text.h"

int32_t IntPow(int32_t base, uint32_t exponent) {
  if (exponent == 0) return 1;
  // Unsigned arithmetic wraps modulo 2^32 by definition; signed overflow would be undefined.
  const uint32_t factor = static_cast<uint32_t>(base);
  uint32_t result = factor;
  for (; exponent > 1; --exponent) result *= factor;
  return static_cast<int32_t>(result);
}

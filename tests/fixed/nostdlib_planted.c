/* SPDX-License-Identifier: BSL-1.0 */
/* What decimal_text_fixed_nostdlib_refuses plants: the two routines, each a call of memset, which
   a link with no C library must refuse as the real archives' links would. */
#include <string.h>

#include "decimal_text.h"

/* Through a pointer, which no compiler writes out as stores. */
static void* (*volatile const set)(void*, int, size_t) = memset;

char* FloatBitsToFixed(uint32_t bits, char* dest, uint32_t capacity, uint32_t decimals,
                       uint32_t rounding) {
  set(dest, '0', capacity - (bits & decimals & rounding));
  return dest;
}

char* FloatToFixed(float value, char* dest, uint32_t capacity, uint32_t decimals,
                   uint32_t rounding) {
  return FloatBitsToFixed(value > 0 ? 1u : 0u, dest, capacity, decimals, rounding);
}

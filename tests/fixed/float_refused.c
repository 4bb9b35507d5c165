/* SPDX-License-Identifier: BSL-1.0 */
/* What decimal_text_fixed_float_refused_caller compiles with -mgeneral-regs-only on x86-64: a call
   of FloatToFixed, or with TESTFLOAT_DOUBLE of DoubleToFixed, whose argument such code would pass
   on the stack. The header refuses it. */
#include "decimal_text.h"

char* FixedOfHalf(char* text, uint32_t capacity) {
#ifdef TESTFLOAT_DOUBLE
  return DoubleToFixed(0.5, text, capacity, 1, DECIMAL_TEXT_NEAREST_EVEN);
#else
  return FloatToFixed(0.5f, text, capacity, 1, DECIMAL_TEXT_NEAREST_EVEN);
#endif
}

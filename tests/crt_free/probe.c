/* SPDX-License-Identifier: BSL-1.0 */
/* A program with no C run-time at all: its own entry, its own _fltused (which MSVC-style
   compilers refer to from every object that uses floating point), and the library's routines.
   Linked without /NODEFAULTLIB, it links only if no object names a default library. */
#include "decimal_text.h"

int _fltused = 0;

/* The entry: every routine is called, so that every object of the archive is linked. */
int ProbeEntry(void) {
  char number[DECIMAL_TEXT_UINT_MAX_BYTES];
  char product[DECIMAL_TEXT_FLOAT_MAX_BYTES];
  char fixed[DECIMAL_TEXT_FIXED_MAX_BYTES(2)];
  char wide[DECIMAL_TEXT_DOUBLE_MAX_BYTES(2)];
  UIntToText((uint32_t)IntPow(10, 9), number);
  FloatToText(1.11f * 3.33f, product, 2);
  FloatToFixed(-9.996f, fixed, sizeof fixed, 2, DECIMAL_TEXT_NEAREST_EVEN);
  FloatBitsToFixed(0x3F800000u, fixed, sizeof fixed, 2, DECIMAL_TEXT_UPWARD);
  DoubleToFixed(-9.996, wide, sizeof wide, 2, DECIMAL_TEXT_NEAREST_EVEN);
  DoubleBitsToFixed(0x3FF0000000000000u, wide, sizeof wide, 2, DECIMAL_TEXT_UPWARD);
  return number[0] == '1' && product[0] == '3' && fixed[0] == '1' && wide[0] == '1' ? 0 : 1;
}

/* SPDX-License-Identifier: BSL-1.0 */
/* A program with no C run-time at all: its own entry, its own _fltused (which MSVC-style
   compilers refer to from every object that uses floating point), and the library's routines.
   Linked without /NODEFAULTLIB, it links only if no object names a default library. */
#include "decimal_text.h"

int _fltused = 0;

/* The entry: every routine is called, so that every object of the archive is linked. */
int ProbeEntry(void) {
  char text[DECIMAL_TEXT_UINT_MAX_BYTES + DECIMAL_TEXT_FLOAT_MAX_BYTES];
  char* end = UIntToText((uint32_t)IntPow(10, 9), text);
  FloatToText(1.11f * 3.33f, end, 2);
  return text[0] == '1' ? 0 : 1;
}

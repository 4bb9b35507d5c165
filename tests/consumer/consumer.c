// SPDX-License-Identifier: BSL-1.0
/* Prints "1000000000 3.69": 10^9 and the program's product with two decimals, one text written
   behind the other. */
#include <stdio.h>

#include "decimal_text.h"

int main(void) {
  char text[40];
  char* end = UIntToText((uint32_t)IntPow(10, 9), text);
  volatile float factor = 1.11f; /* multiplied at run time, as the program does */
  *end++ = ' ';
  FloatToText(factor * 3.33f, end, 2);
  puts(text);
  return 0;
}

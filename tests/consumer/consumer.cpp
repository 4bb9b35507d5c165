// SPDX-License-Identifier: BSL-1.0
// Prints "1000000000 3.69": 10^9 and the program's product with two decimals, one text written
// behind the other.
#include <cstdio>

#include "decimal_text.h"

int main() {
  char text[40];
  char* end = UIntToText(static_cast<uint32_t>(IntPow(10, 9)), text);
  *end++ = ' ';
  volatile float factor = 1.11f;  // multiplied at run time, as the program does
  FloatToText(factor * 3.33f, end, 2);
  std::puts(text);
  return 0;
}

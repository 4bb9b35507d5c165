/* SPDX-License-Identifier: BSL-1.0 */
/* A program with an IntPow and a UIntToText of its own, nothing like the library's, that calls
   the library's FloatToText. It must link (a static link pulls FloatToText's object alone, which
   defines neither name) and FloatToText must not call these two: its digits come out right, from
   a static library and from a shared one alike (where a call through the library's exported
   names would reach the program's definitions). Prints "1000000000 3.69" when every case holds. */
#include <stdio.h>
#include <string.h>

#include "decimal_text.h"

int32_t IntPow(int32_t base, uint32_t exponent) {
  (void)base;
  (void)exponent;
  return 7;
}

char* UIntToText(uint32_t value, char* dest) {
  (void)value;
  dest[0] = '?';
  dest[1] = '\0';
  return dest + 1;
}

struct Case {
  float value;
  uint32_t decimals;
  const char* text;
};

static const struct Case kCases[] = {
    {3.6963f, 1, "3.6"},
    {3.6963f, 3, "3.696"},
    {0.29f, 2, "0.29"},
    {0.01f, 2, "0.01"},
    {0.5f, 9, "0.500000000"},
    {7.9f, 0, "7"},
    {99.99f, 2, "99.98"},
    {2147483648.0f, 2, "2147483648.00"},
    {4294967040.0f, 9, "4294967040.000000000"},
};

int main(void) {
  char text[2 * DECIMAL_TEXT_FLOAT_MAX_BYTES];
  int failed = 0;
  size_t i;
  volatile float factor = 1.11f; /* multiplied at run time, as the program does */
  for (i = 0; i < sizeof kCases / sizeof kCases[0]; ++i) {
    FloatToText(kCases[i].value, text, kCases[i].decimals);
    if (strcmp(text, kCases[i].text) != 0) {
      fprintf(stderr, "FloatToText(%.9g, %u) gave \"%s\", expected \"%s\"\n", kCases[i].value,
              (unsigned)kCases[i].decimals, text, kCases[i].text);
      failed = 1;
    }
  }
  /* The program's own calls reach its own definitions. */
  if (IntPow(10, 2) != 7 || UIntToText(5u, text) != text + 1 || strcmp(text, "?") != 0) {
    fputs("the program's own IntPow or UIntToText was not called\n", stderr);
    failed = 1;
  }
  if (failed) return 1;
  FloatToText(1000000000.0f, text, 0);
  FloatToText(factor * 3.33f, text + strlen(text) + 1, 2);
  text[strlen(text)] = ' ';
  puts(text);
  return 0;
}

/* SPDX-License-Identifier: BSL-1.0 */
/* The program whose size, built with and without its conversion, gives what a C library's
   snprintf("%.*f") of a double costs in code and constants: ANCHORS_SIZE_DOUBLE makes the call;
   ANCHORS_SIZE_INT makes the same call with "%d" of an int (through ANCHORS_INT_PRINTF where the
   library's snprintf always holds its floating point and another routine does not); neither
   makes none. The value comes from a volatile, so that the compiler knows nothing of it. */
#include <stdio.h>

#ifdef ANCHORS_INT_PRINTF
#define snprintf ANCHORS_INT_PRINTF /* a printf of the library without floating point */
#endif

volatile double value = 123.456;
volatile int number = 42;
char text[400];

int main(void) {
#if defined(ANCHORS_SIZE_DOUBLE)
  snprintf(text, sizeof text, "%.*f", 6, value);
#elif defined(ANCHORS_SIZE_INT)
  snprintf(text, sizeof text, "%d", number);
#endif
  return text[0];
}

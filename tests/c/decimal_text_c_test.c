// SPDX-License-Identifier: BSL-1.0
// The routines called from C99 through the same header: the C declarations must give the
// same calls as the C++ ones (plain names, float passed as float, 32-bit integers as such,
// pointers returned), and the results must be those the C++ tests see.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "decimal_text.h"

// Every call writes into a buffer prefilled with a marker, so that a check sees the exact bytes
// written and that nothing beyond the terminator was touched.
#define MARKER '#'
#define BUFFER_SIZE 32

/* The checks made, counted where each is made, and those planned, worked out from the tables'
 * sizes: a run that made fewer (a loop cut short, a table skipped) fails, whatever it found. */
static int checks = 0;
static int planned = 0;
static int failures = 0;

/* DECIMAL_TEXT_C_TEST_PLANTED: a build whose IntPow loop stops one case short, which must fail
 * (tests/CMakeLists.txt). */
#if defined(DECIMAL_TEXT_C_TEST_PLANTED)
#define CUT_SHORT 1
#else
#define CUT_SHORT 0
#endif
#define COUNT(cases) (sizeof(cases) / sizeof((cases)[0]))

static void Fail(const char* routine, const char* input, const char* what) {
  ++failures;
  fprintf(stderr, "%s(%s): %s\n", routine, input, what);
}

// The bytes up to the terminator are text, and the byte after the terminator is still the marker.
static void ExpectText(const char* routine, const char* input, const char* buffer,
                       const char* text) {
  const size_t length = strlen(text);
  ++checks;
  if (memcmp(buffer, text, length + 1) != 0) {
    fprintf(stderr, "%s(%s): wrote \"%.*s\", expected \"%s\"\n", routine, input, BUFFER_SIZE,
            buffer, text);
    ++failures;
  } else if (buffer[length + 1] != MARKER) {
    Fail(routine, input, "wrote past the terminator");
  }
}

// A fixed-notation call's outcome: with text, those bytes and the terminator's address returned;
// with none (NULL), a null pointer and the zero byte alone written. Two checks either way.
static void ExpectFixed(const char* routine, const char* input, const char* buffer,
                        const char* returned, const char* text) {
  if (text == NULL) {
    ++checks;
    if (returned != NULL) Fail(routine, input, "did not fail");
    ++checks;
    if (buffer[0] != '\0' || buffer[1] != MARKER)
      Fail(routine, input, "wrote more than a zero byte, or no zero byte");
    return;
  }
  ExpectText(routine, input, buffer, text);
  ++checks;
  if (returned != buffer + strlen(text)) Fail(routine, input, "returned pointer");
}

static void CheckUIntToText(void) {
  // One digit, a 32-bit value with its top bit set (a sign-extension would show), and the largest.
  static const struct {
    uint32_t value;
    const char* text;
  } cases[] = {{0u, "0"}, {7u, "7"}, {2147483648u, "2147483648"}, {4294967295u, "4294967295"}};
  char buffer[BUFFER_SIZE];
  size_t i;
  char* end;
  planned += 2 * (int)COUNT(cases) + 2;
  for (i = 0; i < COUNT(cases); ++i) {
    memset(buffer, MARKER, sizeof buffer);
    end = UIntToText(cases[i].value, buffer);
    ExpectText("UIntToText", cases[i].text, buffer, cases[i].text);
    ++checks;
    if (end != buffer + strlen(cases[i].text))
      Fail("UIntToText", cases[i].text, "returned pointer");
  }

  // The returned pointer is where the next text goes.
  memset(buffer, MARKER, sizeof buffer);
  end = UIntToText(345u, UIntToText(12u, buffer));
  ExpectText("UIntToText", "345 after 12", buffer, "12345");
  ++checks;
  if (end != buffer + 5) Fail("UIntToText", "345 after 12", "returned pointer");
}

static void CheckIntPow(void) {
  // Negative results come back as negative int32_t; products wrap modulo 2^32.
  static const struct {
    int32_t base;
    uint32_t exponent;
    int32_t result;
    const char* input;
  } cases[] = {
      {0, 0u, 1, "0, 0"},           {10, 9u, 1000000000, "10, 9"},
      {-2, 3u, -8, "-2, 3"},        {10, 10u, 1410065408, "10, 10"},
      {2, 31u, INT32_MIN, "2, 31"}, {2, 32u, 0, "2, 32"},
  };
  size_t i;
  planned += (int)COUNT(cases);
  for (i = 0; i < COUNT(cases) - CUT_SHORT; ++i) {
    const int32_t result = IntPow(cases[i].base, cases[i].exponent);
    ++checks;
    if (result != cases[i].result) {
      fprintf(stderr, "IntPow(%s): %ld, expected %ld\n", cases[i].input, (long)result,
              (long)cases[i].result);
      ++failures;
    }
  }
}

static void CheckFloatToText(void) {
  // The program's product, computed here at run time in this build's floating point.
  volatile float factor = 1.11f;
  volatile float multiplier = 3.33f;
  const float product = factor * multiplier;
  // Truncation, not rounding (2.05f is 2.0499999...); 0.29f * 100 rounded to single is 29, not
  // 28.99...; no point for 0 decimals; leading fraction zeros; decimals above 9 count as 9;
  // negative values, NaN and infinity saturate.
  const struct {
    float value;
    uint32_t decimals;
    const char* text;
    const char* input;
  } cases[] = {
      {product, 2u, "3.69", "1.11f * 3.33f, 2"},
      {0.29f, 2u, "0.29", "0.29f, 2"},
      {2.05f, 2u, "2.04", "2.05f, 2"},
      {7.9f, 0u, "7", "7.9f, 0"},
      {0.0001f, 9u, "0.000100000", "0.0001f, 9"},
      {1.5f, 10u, "1.500000000", "1.5f, 10"},
      {4294967040.0f, 1u, "4294967040.0", "4294967040.0f, 1"},
      {-1.5f, 2u, "0.00", "-1.5f, 2"},
      {NAN, 2u, "0.00", "NAN, 2"},
      {INFINITY, 0u, "4294967295", "INFINITY, 0"},
  };
  char buffer[BUFFER_SIZE];
  size_t i;
  planned += 2 * (int)COUNT(cases);
  for (i = 0; i < COUNT(cases); ++i) {
    char* returned;
    memset(buffer, MARKER, sizeof buffer);
    returned = FloatToText(cases[i].value, buffer, cases[i].decimals);
    ExpectText("FloatToText", cases[i].input, buffer, cases[i].text);
    ++checks;
    if (returned != buffer) Fail("FloatToText", cases[i].input, "did not return dest");
  }
}

// A table of fixed-notation calls: the value (a float's exactly, for FloatToFixed), the
// arguments, and the text, or NULL where the call fails.
struct FixedCase {
  double value;
  uint32_t capacity, decimals, rounding;
  const char* text;
  const char* input;
};
typedef char* (*FixedRoutine)(double value, char* dest, uint32_t capacity, uint32_t decimals,
                              uint32_t rounding);

// FloatToFixed with the float it takes: the table's double converts back to it exactly.
static char* FloatToFixedOf(double value, char* dest, uint32_t capacity, uint32_t decimals,
                            uint32_t rounding) {
  return FloatToFixed((float)value, dest, capacity, decimals, rounding);
}

static void CheckFixedCases(const char* routine, FixedRoutine call, const struct FixedCase* cases,
                            size_t count) {
  char buffer[BUFFER_SIZE];
  size_t i;
  planned += 2 * (int)count;
  for (i = 0; i < count; ++i) {
    char* returned;
    memset(buffer, MARKER, sizeof buffer);
    returned = call(cases[i].value, buffer, cases[i].capacity, cases[i].decimals,
                    cases[i].rounding);
    ExpectFixed(routine, cases[i].input, buffer, returned, cases[i].text);
  }
}

static void CheckFloatToFixed(void) {
  // A negative value rounded in each direction with the carry into a new digit, -0, a value past
  // 2^32, the zero byte alone when the text does not fit, and an unknown direction.
  static const struct FixedCase cases[] = {
      {-9.996f, 8u, 2u, DECIMAL_TEXT_NEAREST_EVEN, "-10.00", "-9.996f, 8, 2, nearest"},
      {-9.996f, 8u, 2u, DECIMAL_TEXT_UPWARD, "-9.99", "-9.996f, 8, 2, upward"},
      {-0.0f, 8u, 1u, DECIMAL_TEXT_DOWNWARD, "-0.0", "-0.0f, 8, 1, downward"},
      {1e10f, 16u, 1u, DECIMAL_TEXT_TOWARD_ZERO, "10000000000.0", "1e10f, 16, 1, toward zero"},
      {-INFINITY, 5u, 9u, DECIMAL_TEXT_NEAREST_EVEN, "-inf", "-INFINITY, 5, 9, nearest"},
      {-9.996f, 6u, 2u, DECIMAL_TEXT_NEAREST_EVEN, NULL, "-9.996f, 6, 2, nearest"},
      {1.5f, 16u, 2u, 4u, NULL, "1.5f, 16, 2, 4"},
  };
  char buffer[BUFFER_SIZE];
  CheckFixedCases("FloatToFixed", FloatToFixedOf, cases, COUNT(cases));
  // The same conversion from the encoding: 0x3F8CCCCD is 1.1f, 1.10000002384185791015625.
  ++planned;
  memset(buffer, MARKER, sizeof buffer);
  FloatBitsToFixed(0x3F8CCCCDu, buffer, BUFFER_SIZE, 23u, DECIMAL_TEXT_NEAREST_EVEN);
  ExpectText("FloatBitsToFixed", "0x3F8CCCCD, 23", buffer, "1.10000002384185791015625");
}

static void CheckDoubleToFixed(void) {
  // A double passed as a double: the carry into a new digit, a direction away from zero, -0, an
  // integer past 2^64, the zero byte alone when the text does not fit, and an unknown direction.
  static const struct FixedCase cases[] = {
      {-9.996, 8u, 2u, DECIMAL_TEXT_NEAREST_EVEN, "-10.00", "-9.996, 8, 2, nearest"},
      {-9.996, 8u, 2u, DECIMAL_TEXT_UPWARD, "-9.99", "-9.996, 8, 2, upward"},
      {2.5e-7, 8u, 3u, DECIMAL_TEXT_UPWARD, "0.001", "2.5e-7, 8, 3, upward"},
      {-0.0, 8u, 1u, DECIMAL_TEXT_DOWNWARD, "-0.0", "-0.0, 8, 1, downward"},
      {1e22, 24u, 0u, DECIMAL_TEXT_TOWARD_ZERO, "10000000000000000000000",
       "1e22, 24, 0, toward zero"},
      {-INFINITY, 5u, 9u, DECIMAL_TEXT_NEAREST_EVEN, "-inf", "-INFINITY, 5, 9, nearest"},
      {-9.996, 6u, 2u, DECIMAL_TEXT_NEAREST_EVEN, NULL, "-9.996, 6, 2, nearest"},
      {1.5, 16u, 2u, 4u, NULL, "1.5, 16, 2, 4"},
  };
  char buffer[BUFFER_SIZE];
  CheckFixedCases("DoubleToFixed", DoubleToFixed, cases, COUNT(cases));
  // The same conversion from the encoding, a 64-bit argument: 0x3FB999999999999A is 0.1.
  ++planned;
  memset(buffer, MARKER, sizeof buffer);
  DoubleBitsToFixed(0x3FB999999999999Au, buffer, BUFFER_SIZE, 25u, DECIMAL_TEXT_NEAREST_EVEN);
  ExpectText("DoubleBitsToFixed", "0x3FB999999999999A, 25", buffer, "0.1000000000000000055511151");
}

int main(void) {
  CheckUIntToText();
  CheckIntPow();
  CheckFloatToText();
  CheckFloatToFixed();
  CheckDoubleToFixed();
  if (checks != planned) {
    fprintf(stderr, "decimal_text_c_test: made %d checks, planned %d\n", checks, planned);
    ++failures;
  }
  printf("decimal_text_c_test: %d checks, %d failed\n", checks, failures);
  return failures == 0 ? 0 : 1;
}

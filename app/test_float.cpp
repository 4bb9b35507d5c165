// SPDX-License-Identifier: BSL-1.0
#include "test_float.h"

#include "decimal_text.h"
#include "platform.h"

namespace {

const float kFactorA = 1.11f;  // 0x3F8E147B
const float kFactorB = 3.33f;  // 0x40551EB8
const char kCaption[] = "Test Float";

// The program exists to exercise the processor's single-precision arithmetic: a volatile read keeps
// the factors as read-only data and the multiplication at run time, where constant folding would
// skip both. (A volatile object would land in writable data instead.)
inline float ReadAtRunTime(const float& factor) {
  return *static_cast<const volatile float*>(&factor);
}

}  // namespace

int32_t TestFloat() {
  // The exact product of two singles fits a double, so one rounding to single (nearest) is all
  // there is; FloatToText reads its argument as a single, which drops any x87 excess precision.
  const float product = ReadAtRunTime(kFactorA) * ReadAtRunTime(kFactorB);
  char text[8];  // "3.69" and its terminator; any product below 10^4 would fit
  MessageBoxA(nullptr, FloatToText(product, text, 2), kCaption, MB_OK);
  return 1;  // the exit code is 1 whatever the box returned
}

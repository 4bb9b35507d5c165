// SPDX-License-Identifier: BSL-1.0
// The bounds programs' reports (tests/fixed/bounds.cpp, double_fast_bounds.cpp): a line per
// check, and a last line with the count, which their tests expect: "NAME: N checks, 0 failed".
#ifndef TESTFLOAT_BOUNDS_REPORT_H
#define TESTFLOAT_BOUNDS_REPORT_H

#include <stdint.h>
#include <stdio.h>

namespace {

uint32_t failed = 0;
uint32_t checks = 0;

void Report(const char* what, bool ok) {
  ++checks;
  if (!ok) ++failed;
  printf("%s: %s\n", what, ok ? "ok" : "FAILED");
}

// The last line; the program's exit status.
int Finish(const char* program) {
  printf("%s: %u checks, %u failed\n", program, static_cast<unsigned>(checks),
         static_cast<unsigned>(failed));
  return failed == 0 ? 0 : 1;
}

}  // namespace

#endif

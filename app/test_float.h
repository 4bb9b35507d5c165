// SPDX-License-Identifier: BSL-1.0
#ifndef TEST_FLOAT_H
#define TEST_FLOAT_H

#include <stdint.h>

// Shows the single-precision product of 1.11 and 3.33, with two truncated decimals, in a modal box
// captioned "Test Float"; returns 1, the process's exit code, however the box was closed.
int32_t TestFloat();

#endif

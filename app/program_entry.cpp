// SPDX-License-Identifier: BSL-1.0
// The process starts here: there is no C run-time start-up, so nothing is initialised before this
// routine and nothing runs after ExitProcess.
#include "platform.h"
#include "test_float.h"

extern "C" [[noreturn]] void WINAPI ProgramEntry() {
  ExitProcess(static_cast<uint32_t>(TestFloat()));
}

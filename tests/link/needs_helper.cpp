// SPDX-License-Identifier: BSL-1.0
// Linked like the program, this must fail: a 64-bit division on i386 needs a run-time helper
// (__udivdi3 from libgcc, __aulldiv from the MSVC run-time), and the image links none.
#include "platform.h"

extern "C" [[noreturn]] void WINAPI ProgramEntry() {
  volatile uint64_t dividend = 10, divisor = 3;
  ExitProcess(static_cast<uint32_t>(dividend / divisor));
}

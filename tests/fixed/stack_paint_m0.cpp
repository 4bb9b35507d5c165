// SPDX-License-Identifier: BSL-1.0
// stack_paint.h on a Cortex-M0 with no operating system, under qemu-system-arm -M microbit (the
// BBC micro:bit's nRF51, its flash at 0 and 16 KiB of RAM at 0x20000000, microbit.ld): the
// vector table and the reset, the switch of the stack pointer to the painted stack, and
// semihosting (qemu's -semihosting) for the output and the exit code (stack_paint_run.h has the
// rest). No C library. The limit is the program's second argument, given when it is compiled:
// -DTESTFLOAT_STACK_LIMIT="256".
#include <stddef.h>
#include <stdint.h>

#include "stack_paint.h"

int main(int argc, char** argv);  // not extern "C": freestanding, Clang names it as C++ names it

namespace {

// Semihosting: an operation in r0, its argument in r1, the breakpoint 0xAB.
constexpr uint32_t kWrite0 = 0x04, kExit = 0x18;
constexpr uint32_t kApplicationExit = 0x20026, kRunTimeError = 0x20023;  // exit codes 0 and 1
void Semihosting(uint32_t operation, const void* argument) {
  register uint32_t r0 __asm__("r0") = operation;
  register const void* r1 __asm__("r1") = argument;
  __asm__ volatile("bkpt 0xab" : "+r"(r0) : "r"(r1) : "memory");
}
void Write(const char* text) { Semihosting(kWrite0, text); }

constexpr size_t kStackBytes = 4 * 1024;

// entry on the stack below top: the stack pointer to top, and back.
void RunOnStack(void (*entry)(), unsigned char* top) {
  register void (*target)() __asm__("r0") = entry;
  register unsigned char* sp __asm__("r1") = top;
  __asm__ volatile(
      "mov r2, sp\n\t"
      "mov sp, r1\n\t"
      "push {r2, r3}\n\t"  // the caller's stack pointer, at the painted stack's top
      "blx r0\n\t"
      "pop {r2, r3}\n\t"
      "mov sp, r2"
      : "+r"(target), "+r"(sp)
      :
      : "r2", "r3", "r12", "lr", "memory", "cc");
}

}  // namespace

#include "stack_paint_run.h"

// The reset: .data from flash, .bss zeroed, then main with the limit for its argument, and its
// exit code through semihosting.
extern "C" {
extern uint32_t __data_start__[], __data_end__[], __data_load__[], __bss_start__[], __bss_end__[],
    __stack_top__[];
[[noreturn]] void Reset() {
  const uint32_t* from = __data_load__;
  for (volatile uint32_t* to = __data_start__; to != __data_end__;) *to++ = *from++;
  for (volatile uint32_t* to = __bss_start__; to != __bss_end__;) *to++ = 0;
  static char name[] = "float_stack", limit[] = TESTFLOAT_STACK_LIMIT;
  static char* argv[] = {name, limit, nullptr};
  static const uint32_t exit_codes[] = {kApplicationExit, kRunTimeError};
  const int code = main(2, argv);
  for (;;) Semihosting(kExit, reinterpret_cast<const void*>(exit_codes[code == 0 ? 0 : 1]));
}
__attribute__((section(".vectors"), used))
const void* const vectors[] = {__stack_top__, reinterpret_cast<const void*>(Reset)};
}

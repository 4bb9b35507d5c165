// SPDX-License-Identifier: BSL-1.0
// stack_paint.h on a Cortex-M0 with no operating system, under qemu-system-arm -M microbit (the
// BBC micro:bit's nRF51, its flash at 0 and 16 KiB of RAM at 0x20000000, microbit.ld): the
// vector table and the reset, the painted stack, which the calls run on after a switch of the
// stack pointer, and semihosting (qemu's -semihosting) for the output and the exit code. No C
// library: the numbers are written by the library's UIntToText. The limit is the program's
// second argument, given when it is compiled: -DTESTFLOAT_STACK_LIMIT="256".
#include <stddef.h>
#include <stdint.h>

#include "decimal_text.h"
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
void WriteNumber(size_t value) {
  char digits[DECIMAL_TEXT_UINT_MAX_BYTES];
  UIntToText(static_cast<uint32_t>(value), digits);
  Write(digits);
}

constexpr size_t kStackBytes = 4 * 1024;
alignas(8) unsigned char stack[kStackBytes];
unsigned char paint;
size_t untouched;
stack_paint::Calls run;

// As stack_paint.cpp's: the calls, then the bytes left painted counted in this frame.
void Entry() {
  run();
  const volatile unsigned char* const bytes = stack;
  size_t at = 0;
  while (at < kStackBytes && bytes[at] == paint) ++at;
  untouched = at;
}

size_t ReachPainted(stack_paint::Calls calls, unsigned char with) {
  volatile unsigned char* const bytes = stack;  // painted a byte at a time: no call of memset
  for (size_t at = 0; at < kStackBytes; ++at) bytes[at] = with;
  paint = with;
  run = calls;
  // Entry on the painted stack: the stack pointer to its top, and back.
  register void (*entry)() __asm__("r0") = Entry;
  register unsigned char* top __asm__("r1") = stack + kStackBytes;
  __asm__ volatile(
      "mov r2, sp\n\t"
      "mov sp, r1\n\t"
      "push {r2, r3}\n\t"  // the caller's stack pointer, at the painted stack's top
      "blx r0\n\t"
      "pop {r2, r3}\n\t"
      "mov sp, r2"
      : "+r"(entry), "+r"(top)
      :
      : "r2", "r3", "r12", "lr", "memory", "cc");
  return kStackBytes - untouched;
}

}  // namespace

// The idle routine, in Thumb: 0 in r0, and the byte below its caller's stack pointer written.
__asm__(
    ".text\n.syntax unified\n.thumb\n.globl stack_paint_idle\n"
    ".type stack_paint_idle, %function\n.thumb_func\nstack_paint_idle:\n"
    "movs r0, #0\nmov r1, sp\nsubs r1, #1\nstrb r0, [r1]\nbx lr\n");
const size_t stack_paint::kIdleBytes = 1;

size_t stack_paint::Reach(Calls calls) {
  const size_t first = ReachPainted(calls, 0xA5), second = ReachPainted(calls, 0x5A);
  return first > second ? first : second;
}

int stack_paint::Main(int argc, char** argv, const Measure* measures, size_t count) {
  size_t limit = 0;
  for (const char* digit = argc == 2 ? argv[1] : ""; *digit >= '0' && *digit <= '9'; ++digit)
    limit = limit * 10 + static_cast<size_t>(*digit - '0');
  size_t most = 0;
  for (const Measure* measure = measures; measure != measures + count; ++measure) {
    const size_t bytes = measure->bytes();
    Write(measure->name);
    Write(": ");
    WriteNumber(bytes);
    Write(" bytes of stack\n");
    if (bytes > most) most = bytes;
  }
  Write("stack: at most ");
  WriteNumber(most);
  Write(" bytes (limit ");
  WriteNumber(limit);
  Write(")\n");
  return most > limit || limit == 0 ? 1 : 0;
}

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

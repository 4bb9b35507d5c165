// SPDX-License-Identifier: BSL-1.0
// What stack_paint.h's two implementations share, included once by each: the idle routine, the
// painted stack and the count of the bytes a run left painted, the two patterns, and the
// program's main. Each gives what its host does its own way, before it includes this:
//   constexpr size_t kStackBytes;                    the painted stack's size
//   void RunOnStack(void (*entry)(), unsigned char* top);  entry on the stack below top, and back
//   void Write(const char* text);                    the program's output
// stack_paint.cpp with makecontext and stdout, stack_paint_m0.cpp on a bare Cortex-M0.
#ifndef TESTFLOAT_STACK_PAINT_RUN_H
#define TESTFLOAT_STACK_PAINT_RUN_H

#include <stddef.h>

#include "stack_paint.h"

// The idle routine: it returns 0 and touches only what its call does (x86) or the byte just below
// its caller's stack pointer, where a callee's first store would go. In assembly, so that no
// compiler gives it a frame of its own: the directives that make it a routine (MODE, on ARM the
// instruction set's), then its instructions.
#define TESTFLOAT_IDLE(mode, instructions)                               \
  __asm__(".text\n" mode                                                 \
          ".globl stack_paint_idle\n.type stack_paint_idle, %function\n" \
          "stack_paint_idle:\n" instructions)
#if defined(__x86_64__) || defined(__i386__)
TESTFLOAT_IDLE("", "xorl %eax, %eax\nret\n");
const size_t stack_paint::kIdleBytes = sizeof(void*);  // the return address
#elif defined(__aarch64__)
TESTFLOAT_IDLE("", "sturb wzr, [sp, #-1]\nmov x0, #0\nret\n");
const size_t stack_paint::kIdleBytes = 1;
#elif defined(__arm__) && defined(__thumb__) && !defined(__thumb2__)
// Thumb-1 stores at no offset below a register.
TESTFLOAT_IDLE(".syntax unified\n.thumb\n.thumb_func\n",
               "movs r0, #0\nmov r1, sp\nsubs r1, #1\nstrb r0, [r1]\nbx lr\n");
const size_t stack_paint::kIdleBytes = 1;
#elif defined(__arm__) && defined(__thumb__)
TESTFLOAT_IDLE(".syntax unified\n.thumb\n.thumb_func\n",
               "movs r0, #0\nstrb r0, [sp, #-1]\nbx lr\n");
const size_t stack_paint::kIdleBytes = 1;
#elif defined(__arm__)
TESTFLOAT_IDLE(".syntax unified\n.arm\n", "mov r0, #0\nstrb r0, [sp, #-1]\nbx lr\n");
const size_t stack_paint::kIdleBytes = 1;
#elif defined(__riscv)
TESTFLOAT_IDLE("", "sb zero, -1(sp)\nli a0, 0\nret\n");
const size_t stack_paint::kIdleBytes = 1;
#else
// Elsewhere in C: it touches nothing (what the caller's frame leaves unwritten at its bottom then
// counts to the routine's figure), and what it returns is whatever the register holds; the calls
// of it compute what they compute from that, as they would from 0.
extern "C" __attribute__((noinline)) void stack_paint_idle() { __asm__ volatile("" ::: "memory"); }
const size_t stack_paint::kIdleBytes = 0;
#endif

namespace {

alignas(64) unsigned char stack[kStackBytes];
unsigned char paint;
size_t untouched;  // the bytes from the stack's bottom that a run left painted
stack_paint::Calls run;

// Counts the bytes left painted from the bottom in this frame, calling nothing (each byte read as
// a volatile, which no compiler makes a call of a library routine), before anything else runs on
// this stack: the return to the caller's context does, in the C library.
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
  RunOnStack(Entry, stack + kStackBytes);
  return kStackBytes - untouched;
}

void WriteNumber(size_t value) {
  char digits[24];
  char* first = digits + sizeof digits - 1;
  *first = '\0';
  do {
    *--first = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  Write(first);
}

}  // namespace

size_t stack_paint::Reach(Calls calls) {
  const size_t first = ReachPainted(calls, 0xA5), second = ReachPainted(calls, 0x5A);
  return first > second ? first : second;
}

int stack_paint::Main(int argc, char** argv, const Measure* measures, size_t count) {
  size_t limit = 0;
  const char* digit = argc == 2 ? argv[1] : "";
  for (; *digit >= '0' && *digit <= '9'; ++digit)
    limit = limit * 10 + static_cast<size_t>(*digit - '0');
  if (argc != 2 || *digit != '\0' || digit == argv[1]) {
    Write("usage: ");
    Write(argc > 0 ? argv[0] : "stack");
    Write(" LIMIT (bytes)\n");
    return 2;
  }
  size_t most = 0;
  for (const Measure* measure = measures; measure != measures + count; ++measure) {
    const size_t bytes = measure->bytes();
    Write(measure->name);
    Write(": ");
    WriteNumber(bytes);
    Write(" bytes of stack\n");
    if (bytes > most) most = bytes;
  }
  if (most > limit) {
    Write("FAIL: ");
    WriteNumber(most);
    Write(" bytes, above the limit\n");
  }
  Write("stack: at most ");
  WriteNumber(most);
  Write(" bytes (limit ");
  WriteNumber(limit);
  Write(")\n");
  return most > limit ? 1 : 0;
}

#endif

/* SPDX-License-Identifier: BSL-1.0 */
/* A Cortex-M0 program's start for newlib on qemu's micro:bit (microbit.ld): the vector table, the
   copy of .data and the zeroing of .bss, main, and an exit through semihosting; and the system
   calls that newlib's snprintf can reach: the heap (_sbrk, up to ANCHORS_MAIN_STACK bytes below
   the stack's top) and _write, which says the text of a failed assertion. The rest is libnosys'.
   Without ANCHORS_SEMIHOSTING (the size programs) the exit is a loop and _write drops its text. */
#include <errno.h>
#include <stddef.h>
#include <stdint.h>

#ifndef ANCHORS_MAIN_STACK
#define ANCHORS_MAIN_STACK 1536
#endif

extern uint32_t _sidata[], _sdata[], _edata[], _sbss[], _ebss[], _estack[];
extern char end[];
int main(void);
void Reset(void);
void _exit(int status);

#ifdef ANCHORS_SEMIHOSTING
static int Semihost(int op, const void* arg) {
  register int r0 __asm__("r0") = op;
  register const void* r1 __asm__("r1") = arg;
  __asm__ volatile("bkpt 0xab" : "+r"(r0) : "r"(r1) : "memory");
  return r0;
}
#endif

static void Fault(void) {
#ifdef ANCHORS_SEMIHOSTING
  Semihost(0x04, "fault\n"); /* SYS_WRITE0 */
#endif
  _exit(3);
}

__attribute__((section(".vectors"), used)) static void (*const vectors[16])(void) = {
    (void (*)(void))_estack, Reset, Fault, Fault};

void Reset(void) {
  for (uint32_t *from = _sidata, *to = _sdata; to < _edata;) *to++ = *from++;
  for (uint32_t* to = _sbss; to < _ebss;) *to++ = 0;
  _exit(main());
}

void _exit(int status) {
#ifdef ANCHORS_SEMIHOSTING
  /* SYS_EXIT: ADP_Stopped_ApplicationExit for 0, which qemu ends with 0; anything else, 1. */
  Semihost(0x18, (const void*)(uintptr_t)(status == 0 ? 0x20026 : 0x20023));
#endif
  (void)status;
  for (;;) {
  }
}

void* _sbrk(ptrdiff_t increment) {
  static uintptr_t top = (uintptr_t)end;
  const uintptr_t limit = (uintptr_t)_estack - ANCHORS_MAIN_STACK;
  if (increment > (ptrdiff_t)(limit - top) || increment < -(ptrdiff_t)(top - (uintptr_t)end)) {
    errno = ENOMEM;
    return (void*)-1;
  }
  const uintptr_t old = top;
  top += (uintptr_t)increment;
  return (void*)old;
}

int _write(int file, const char* data, int length) {
  (void)file;
#ifdef ANCHORS_SEMIHOSTING
  char piece[65];
  for (int done = 0; done < length;) {
    int n = length - done < 64 ? length - done : 64;
    for (int i = 0; i < n; ++i) piece[i] = data[done + i];
    piece[n] = 0;
    Semihost(0x04, piece);
    done += n;
  }
#else
  (void)data;
#endif
  return length;
}

// SPDX-License-Identifier: BSL-1.0
// Linked like the program, with instructions that a Pentium does not have, one of each kind the
// processor check must refuse, and one it must let pass: tests/image/planted.cmake expects exactly
// the refused ones. Built, never run.
#include "platform.h"

extern "C" [[noreturn]] void WINAPI ProgramEntry() {
  // As bytes: the assembler, told the processor, refuses these instructions by name.
  __asm__ volatile(
      ".byte 0x0f, 0x47, 0xc1\n"  // cmova eax, ecx: Pentium Pro
      ".byte 0xda, 0xc1\n"        // fcmovb st, st(1): Pentium Pro
      ".byte 0xdb, 0xf1\n"        // fcomi st, st(1): Pentium Pro
      ".byte 0xdf, 0xe9\n"        // fucomip st, st(1): Pentium Pro
      ".byte 0x0f, 0x1f, 0x00\n"  // nop dword ptr [eax], the long NOP: Pentium Pro
      ".byte 0x0f, 0x34\n"        // sysenter: Pentium II
      ".byte 0x0f, 0x33\n"        // rdpmc: Pentium Pro (and Pentium MMX)
      ".byte 0x0f, 0x6f, 0xc1\n"  // movq mm0, mm1: MMX
      ".byte 0x0f, 0x77\n"        // emms: MMX
      ".byte 0x0f, 0x57, 0xc0\n"  // xorps xmm0, xmm0: SSE
      ".byte 0xdb, 0x08\n"        // fisttp dword ptr [eax]: SSE3
      ".byte 0x0f, 0x0b\n");      // ud2: allowed, it traps on a Pentium as everywhere
  ExitProcess(0);
}

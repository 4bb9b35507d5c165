/* SPDX-License-Identifier: BSL-1.0 */
/* stack_paint_m0.cpp's program on qemu-system-arm -M microbit: the nRF51's 256 KiB of flash at 0,
   where the vector table comes first, and its 16 KiB of RAM at 0x20000000, with the main stack at
   its top. */
MEMORY {
  flash (rx) : ORIGIN = 0x00000000, LENGTH = 256K
  ram (rwx) : ORIGIN = 0x20000000, LENGTH = 16K
}
ENTRY(Reset)
SECTIONS {
  .text : { KEEP(*(.vectors)) *(.text .text.*) *(.rodata .rodata.*) } > flash
  .ARM.exidx : { *(.ARM.exidx .ARM.exidx.*) } > flash
  .data : { __data_start__ = .; *(.data .data.*) . = ALIGN(4); __data_end__ = .; } > ram AT > flash
  __data_load__ = LOADADDR(.data);
  .bss (NOLOAD) : { __bss_start__ = .; *(.bss .bss.* COMMON) . = ALIGN(4); __bss_end__ = .; } > ram
  __stack_top__ = ORIGIN(ram) + LENGTH(ram);
}

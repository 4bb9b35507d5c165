/* SPDX-License-Identifier: BSL-1.0 */
/* The BBC micro:bit's memory as qemu-system-arm -M microbit models it (an nRF51: 256 KB of flash
   at 0, the vector table first; 16 KB of RAM, or __ram_size bytes where the link defines it and
   qemu is given as much), for the programs of m0_start.c. */
MEMORY
{
  FLASH (rx) : ORIGIN = 0x00000000, LENGTH = 256K
  RAM (rwx) : ORIGIN = 0x20000000, LENGTH = DEFINED(__ram_size) ? __ram_size : 16K
}
_estack = ORIGIN(RAM) + LENGTH(RAM);
ENTRY(Reset)
SECTIONS
{
  .text : { KEEP(*(.vectors)) *(.text .text.*) KEEP(*(.init)) KEEP(*(.fini)) } > FLASH
  .rodata : { *(.rodata .rodata.*) } > FLASH
  .ARM.exidx : { *(.ARM.exidx .ARM.exidx.*) } > FLASH
  .data : { _sdata = .; *(.data .data.*) . = ALIGN(4); _edata = .; } > RAM AT > FLASH
  _sidata = LOADADDR(.data);
  .bss (NOLOAD) : { _sbss = .; *(.bss .bss.* COMMON) . = ALIGN(4); _ebss = .; } > RAM
  end = .;
}

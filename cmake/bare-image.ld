/* SPDX-License-Identifier: BSL-1.0 */
/* The whole program in one read-only, executable section: code, constants and the import tables,
   so that the image is the 0x200 bytes of headers and one section, with the standard file (0x200)
   and section (0x1000) alignments. The import tables are grouped per DLL by sorting on the input
   file names, as the import libraries expect. The loader writes the import address table, found
   through its data directory, whatever the section's protection.

   ld fills the import and import-address-table directories from the symbols ".idata$2" to
   ".idata$6" and takes their values as they stand, so they are given as image-relative
   addresses. */
SECTIONS
{
  . = SIZEOF_HEADERS;
  . = ALIGN(__section_alignment__);
  .text __image_base__ + __section_alignment__ (READONLY) :
  {
    *(.text) *(SORT(.text$*)) *(.text.*)
    *(.rdata) *(SORT(.rdata$*)) *(.rdata.*)
    ".idata$2" = . - __image_base__;
    KEEP (SORT(*)(.idata$2))
    KEEP (SORT(*)(.idata$3))
    LONG (0); LONG (0); LONG (0); LONG (0); LONG (0);  /* ends the import descriptors */
    ".idata$4" = . - __image_base__;
    KEEP (SORT(*)(.idata$4))
    ".idata$5" = . - __image_base__;
    KEEP (SORT(*)(.idata$5))
    ".idata$6" = . - __image_base__;
    KEEP (SORT(*)(.idata$6))
    /* The DLL names, in each import library's tail member (LIBt.o). The other members' .idata$7,
       4 bytes per imported function, hold only a reference to the library's head, which makes ld
       link the head; the loader never reads them, so they go with the rest below. */
    KEEP (SORT(*:*t.o)(.idata$7))
  }
  /* Anything else (writable data, unwind tables, a stray constructor list) has no place here. */
  /DISCARD/ : { *(*) }
}

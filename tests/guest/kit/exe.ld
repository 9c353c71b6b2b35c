/* Console executable: a 2,048-byte header followed by the body, which the
   loader copies to 0x80010000. The header is laid out by the link itself so
   the entry point and sizes always match the body. */
OUTPUT_FORMAT("elf32-tradlittlemips")
OUTPUT_ARCH(mips)
ENTRY(_start)

ZEL_LOAD = 0x80010000;
ZEL_STACK = 0x801FFF00;

SECTIONS
{
  . = ZEL_LOAD - 0x800;
  .zelhdr : {
    BYTE(0x5A) BYTE(0x45) BYTE(0x4C) BYTE(0x2D) BYTE(0x45) BYTE(0x58) BYTE(0x45) BYTE(0x00) /* "ZEL-EXE" */
    . = 0x10;
    LONG(_start)
    LONG(_gp)
    LONG(ZEL_LOAD)
    LONG(__body_end - ZEL_LOAD)
    . = 0x30;
    LONG(ZEL_STACK)
    LONG(0)
    . = 0x800;
  }
  . = ZEL_LOAD;
  .text : {
    KEEP(*(.text.start))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : {
    *(.data .data.*)
    *(.sdata .sdata.*)
    /* The body is a whole number of 2,048-byte sectors; the word makes the
       padding real bytes in the flat image even when .data is empty. */
    LONG(0)
    . = ALIGN(0x800);
    __body_end = .;
  }
  _gp = __body_end;
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.sbss .sbss.*) *(.bss .bss.*) *(COMMON)
    . = ALIGN(4);
    __bss_end = .;
  }
  /DISCARD/ : { *(.MIPS.abiflags) *(.reginfo) *(.pdr) *(.comment) *(.gnu.attributes) *(.note*) *(.mdebug*) *(.eh_frame*) }
}

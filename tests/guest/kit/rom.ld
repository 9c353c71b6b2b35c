/* 512 KiB boot ROM at 0xBFC00000. The reset code comes first, the exception
   vector sits at +0x180 as the processor expects with BEV set. The ROM is
   read-only for the guest: zero-initialised variables live in RAM at
   0x80000400 (below the kit's mailbox); initialised writable data is not
   supported. */
OUTPUT_FORMAT("elf32-tradlittlemips")
OUTPUT_ARCH(mips)
ENTRY(_reset)

SECTIONS
{
  . = 0xBFC00000;
  .rom : {
    KEEP(*(.reset))
    . = 0x180;
    KEEP(*(.vector))
    *(.text .text.*)
    *(.rodata .rodata.*)
    *(.data .data.*) *(.sdata .sdata.*)
    . = 0x80000;
  }
  _gp = 0;
  .bss 0x80000400 (NOLOAD) : {
    __bss_start = .;
    *(.sbss .sbss.*) *(.bss .bss.*) *(COMMON)
    __bss_end = .;
  }
  /DISCARD/ : { *(.MIPS.abiflags) *(.reginfo) *(.pdr) *(.comment) *(.gnu.attributes) *(.note*) *(.mdebug*) *(.eh_frame*) }
}

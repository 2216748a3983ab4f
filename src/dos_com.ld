/* The layout of a .COM: one flat image that DOS loads at 100h of a
   segment it shares with the PSP below and the stack above. */
OUTPUT_FORMAT(binary)
ENTRY(_start)
/* The command tail in the PSP: its length, then its text, ended by a CR. */
dos_command_tail = 0x80;
SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.startup))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  /* Nothing runs constructors before main: there must be none. */
  .init_array : { KEEP(*(.init_array .init_array.* .ctors .ctors.*)) }
  ASSERT(SIZEOF(.init_array) == 0, "a static object needs a constructor run before main")
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*) *(COMMON)
    __bss_end = .;
  }
  /* The stack grows down from the top of the segment towards the BSS: the
     program wants 8 KB of it. Saying that it has too little memory and
     showing the prompt takes about 1 KB (-fstack-usage: the console with
     its output block, the host's piece of standard error, and what DOS
     puts on the stack), and is given 1.5 KB. cmake/dos-com-size.cmake
     checks from the link map that the stack fits in the segment. */
  __stack_floor = __bss_end + 0x2000;
  __prompt_floor = __bss_end + 0x600;
  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.fini_array*) *(.dtors*) }
}

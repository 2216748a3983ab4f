// The start of a .COM: the stack checked, the BSS cleared, main called and
// its value the exit status; with too little memory, "Not enough memory".
// Nothing is written outside the block of memory DOS gave.
        .code16gcc
        .section .startup, "ax"
        .globl _start
_start:
        // SP is near the top of the segment DOS gave; the code addresses the
        // stack through ESP, whose high half DOS leaves as it was.
        movzwl %sp, %esp
        cld
        // DOS puts the stack at the top of the block it gave, the block's
        // last word, which may be below the segment's top. A loader that
        // leaves it at the segment's top whatever the block has it moved
        // down to there. The PSP's word at 2 is the segment past the block.
        // Nothing is on the stack yet but the word DOS put at its top.
        movw 2, %ax
        movw %cs, %dx
        subw %dx, %ax
        cmpw $0x1000, %ax
        jae 1f
        movzwl %ax, %eax
        shll $4, %eax
        subl $2, %eax
        cmpl %eax, %esp
        jbe 1f
        movl %eax, %esp
1:
        // Below the floor, the BSS may reach past the block: it is cleared
        // only when the stack above it has room.
        cmpl $__stack_floor, %esp
        jb no_memory
        calll clear_bss
        // main takes its arguments from the command tail itself.
        pushl $0                // argv
        pushl $0                // argc
        calll main
        movb $0x4c, %ah
        int $0x21

        // A failure like any other: the message on standard error, then,
        // where the stack has room for it, the prompt, and status 1. The
        // message wants nothing of the BSS, and only what DOS puts on the
        // stack.
no_memory:
        movw $2, %bx
        movw $no_memory_size, %cx
        movw $no_memory_text, %dx
        movb $0x40, %ah
        int $0x21
        cmpl $__prompt_floor, %esp
        jb 1f
        // Only a program with the DOS host has the prompt.
        movl $dos_prompt_after_failure, %eax
        testl %eax, %eax
        jz 1f
        calll clear_bss
        movl $dos_prompt_after_failure, %eax
        calll *%eax
1:
        movw $0x4c01, %ax
        int $0x21

        // DOS does not clear the memory a .COM gets.
clear_bss:
        movl $__bss_start, %edi
        movl $__bss_end, %ecx
        subl %edi, %ecx
        xorl %eax, %eax
        rep stosb
        retl

        .weak dos_prompt_after_failure
no_memory_text:
        .ascii "Not enough memory\r\n"
        .set no_memory_size, . - no_memory_text

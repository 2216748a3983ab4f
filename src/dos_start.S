// The start of a .COM: the BSS cleared, the stack checked, main called and
// its value the exit status; with too little stack, "Not enough memory".
        .code16gcc
        .section .startup, "ax"
        .globl _start
_start:
        // SP is near the top of the segment DOS gave; the code addresses the
        // stack through ESP, whose high half DOS leaves as it was.
        movzwl %sp, %esp
        cld
        // DOS does not clear the memory a .COM gets. Nothing is on the stack
        // yet but the word DOS put at its top, which is zero.
        movl $__bss_start, %edi
        movl $__bss_end, %ecx
        subl %edi, %ecx
        xorl %eax, %eax
        rep stosb
        // DOS puts the stack at the top of the memory it gave, which may
        // be less than the whole segment.
        cmpl $__stack_floor, %esp
        jb no_memory
        // main takes its arguments from the command tail itself.
        pushl $0                // argv
        pushl $0                // argc
        calll main
        movb $0x4c, %ah
        int $0x21

        // A failure like any other: the message on standard error, then,
        // where the stack has room for it, the prompt, and status 1.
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
        calll *%eax
1:
        movw $0x4c01, %ax
        int $0x21

        .weak dos_prompt_after_failure
no_memory_text:
        .ascii "Not enough memory\r\n"
        .set no_memory_size, . - no_memory_text

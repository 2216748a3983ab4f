// The start of a .COM: the stack checked, the BSS cleared, main called and
// its value the exit status.
        .code16gcc
        .section .startup, "ax"
        .globl _start
_start:
        // SP is near the top of the segment DOS gave; the code addresses the
        // stack through ESP, whose high half DOS leaves as it was.
        movzwl %sp, %esp
        cld
        // DOS puts the stack at the top of the memory it gave, which may
        // be less than the whole segment.
        cmpl $__stack_floor, %esp
        jae 1f
        movw $no_memory, %dx
        movb $0x09, %ah
        int $0x21
        movw $0x4c01, %ax
        int $0x21
1:
        // DOS does not clear the memory a .COM gets.
        movl $__bss_start, %edi
        movl $__bss_end, %ecx
        subl %edi, %ecx
        xorl %eax, %eax
        rep stosb
        // main takes its arguments from the command tail itself.
        pushl $0                // argv
        pushl $0                // argc
        calll main
        movb $0x4c, %ah
        int $0x21

no_memory:
        .ascii "Not enough memory\r\n$"

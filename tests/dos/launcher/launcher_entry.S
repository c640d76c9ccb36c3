/* The test launcher's assembly: COM entry, EXEC with the stack saved, and the INT 21h watch. */

/*
 * The watch sits in front of DOS while the program under test runs. It counts the
 * program's key reads (functions 07h and 08h); when the count reaches snapshotAt it copies
 * the visible screen of both text memories and the cursor into the launcher's memory, so
 * that the test sees the screen as it was when the program asked for that key. At function
 * 4Ch it measures how deep the program's stack went: the launcher filled free memory with
 * STACK_FILL before starting it, so the lowest byte below SP's start that no longer holds
 * it is as deep as the stack reached. At each of the first KEY_TIMES key reads it keeps
 * the time stamp counter, which DOSBox advances by the emulated cycles, so a benchmark can
 * tell what the program spent between two keys. Everything here addresses the launcher's
 * variables through CS, because DS and SS belong to the program under test.
 */
	.code16

	.set STACK_FILL, 0xA5
	.set SNAPSHOT_BYTES, 4000	/* 80 x 25 cells */
	.set KEY_TIMES, 128		/* capture_layout.h */

	.section .text.entry, "ax"
	.globl launcherEntry
launcherEntry:
	movzwl	%sp, %esp		/* compiled code addresses locals through ESP */
	cld
	/* DOS does not clear what lies behind a COM file: clear the launcher's .bss. */
	movw	$__bss_start, %di
	movw	$__bss_end, %cx
	subw	%di, %cx
	xorb	%al, %al
	rep stosb
	calll	launcherMain
	movb	$0x4C, %ah		/* 4Ch end process, AL = 0 */
	movb	$0, %al
	int	$0x21

	.text

/*
 * uint16_t execProgram(const char* path, void* parameterBlock): 4B00h load and execute.
 * Returns 0, or the DOS error code. DOS 2 keeps no register but CS:IP across EXEC, so
 * SS:SP and every register compiled code relies on are saved here.
 */
	.globl execProgram
execProgram:
	pushal
	pushw	%ds
	pushw	%es
	movw	%ss, %cs:savedSs
	movw	%sp, %cs:savedSp
	movw	%dx, %bx		/* ES:BX = parameter block (ES = DS) */
	movw	%ax, %dx		/* DS:DX = path */
	movw	$0x4B00, %ax
	int	$0x21
	cli
	movw	%cs:savedSs, %ss
	movw	%cs:savedSp, %sp
	sti
	jc	1f
	xorw	%ax, %ax
1:	movw	%ax, %cs:execResult
	popw	%es
	popw	%ds
	popal
	movzwl	%cs:execResult, %eax
	retl

/* void installWatch(void): 35h get the INT 21h vector, 25h set it to the watch. */
	.globl installWatch
installWatch:
	pushal
	pushw	%es
	movw	$0x3521, %ax
	int	$0x21
	movw	%bx, %cs:previousInt21
	movw	%es, %cs:previousInt21 + 2
	movw	$0x2521, %ax
	movw	$int21Watch, %dx	/* DS:DX, DS = CS */
	int	$0x21
	popw	%es
	popal
	retl

/* void removeWatch(void): 25h put the previous INT 21h vector back. */
	.globl removeWatch
removeWatch:
	pushal
	pushw	%ds
	movw	%cs:previousInt21, %dx
	movw	%cs:previousInt21 + 2, %ax
	movw	%ax, %ds
	movw	$0x2521, %ax
	int	$0x21
	popw	%ds
	popal
	retl

int21Watch:
	cmpb	$0x07, %ah
	je	2f
	cmpb	$0x08, %ah
	je	2f
	cmpb	$0x4C, %ah
	jne	3f
	call	measureStack
	jmp	3f
2:	call	stampKeyRead
	incw	%cs:keyReads
	pushw	%ax
	movw	%cs:keyReads, %ax
	cmpw	%cs:snapshotAt, %ax
	popw	%ax
	jne	3f
	call	takeSnapshot
3:	ljmp	*%cs:previousInt21

/* keyReadCycles[keyReads] = the low half of the time stamp counter, for the first KEY_TIMES. */
stampKeyRead:
	pushf
	pushal
	movw	%cs:keyReads, %bx
	cmpw	$KEY_TIMES, %bx
	jae	8f
	shlw	$2, %bx
	rdtsc
	movl	%eax, %cs:keyReadCycles(%bx)
8:	popal
	popf
	ret

/* Copies both text memories' first screen and reads the cursor (INT 10h 03h). */
takeSnapshot:
	pushf
	pusha
	pushw	%ds
	pushw	%es
	cld
	movw	%cs, %ax
	movw	%ax, %es
	movw	$0xB800, %ax
	movw	%ax, %ds
	xorw	%si, %si
	movw	$snapshotColour, %di
	movw	$SNAPSHOT_BYTES / 2, %cx
	rep movsw
	movw	$0xB000, %ax
	movw	%ax, %ds
	xorw	%si, %si
	movw	$snapshotMono, %di
	movw	$SNAPSHOT_BYTES / 2, %cx
	rep movsw
	movb	$0x03, %ah		/* 10h 03h cursor position and shape, BH page 0 */
	movb	$0, %bh
	int	$0x10
	movw	%cx, %cs:snapshotCursorShape
	movw	%dx, %cs:snapshotCursorPosition
	movw	%cs:keyReads, %ax
	movw	%ax, %cs:snapshotTakenAt
	/* The VGA overscan register (attribute controller index 11h), the border colour:
	 * reading 3DAh makes the controller take an index; bit 5 keeps the display on. */
	movw	$0x3DA, %dx
	inb	%dx, %al
	movw	$0x3C0, %dx
	movb	$0x31, %al
	outb	%al, %dx
	incw	%dx
	inb	%dx, %al
	movb	%al, %cs:snapshotBorder
	movw	$0x3DA, %dx
	inb	%dx, %al
	movw	$0x3C0, %dx
	movb	$0x20, %al
	outb	%al, %dx
	popw	%es
	popw	%ds
	popa
	popf
	ret

/* Finds the deepest byte of the program's stack; SS is the program's segment here. */
measureStack:
	pushf
	pusha
	pushw	%ds
	movw	%ss, %ax
	movw	%ax, %ds
	movw	$0xFFFE, %bx		/* lowest byte found changed so far: none */
	movw	$0xFFFD, %si
	xorw	%cx, %cx		/* unchanged bytes in a row below it */
4:	cmpb	$STACK_FILL, (%si)
	je	5f
	movw	%si, %bx
	xorw	%cx, %cx
	jmp	6f
5:	incw	%cx
	cmpw	$256, %cx		/* a quarter kilobyte untouched: below the stack */
	je	7f
6:	decw	%si
	cmpw	$0x0100, %si
	jne	4b
7:	movw	$0xFFFE, %ax
	subw	%bx, %ax
	movw	%ax, %cs:stackDepth
	popw	%ds
	popa
	popf
	ret

	.section .note.GNU-stack, "", @progbits

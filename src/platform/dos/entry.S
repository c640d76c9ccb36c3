/* The first bytes of the image: the entry jump, the header fields, and the entry code. */

/*
 * DOS loads the image at offset 100h of the PSP's segment, and the MZ header sets CS and
 * SS to that segment too. The header fields are filled in by the builder; the values here
 * are what a bare viewer image holds.
 */
	.code16
	.section .header, "a"
	.globl dosImageStart
dosImageStart:
	.byte 0xE9			/* near jump over the fixed area to the code */
	.word dosEntry - (dosImageStart + 3)
	.word 0				/* lineCount */
	.byte 0x07			/* colourAttribute */
	.byte 0xF1, 0x00		/* never read */
	.fill 13, 1, 0			/* exportFileName, NUL-terminated */

/*
 * g++ -m16 addresses locals through the whole of ESP, but DOS only set SP: clear the upper
 * half before any compiled code runs. Compiled code also expects ES = DS (its string
 * instructions store through ES) and the direction flag clear. Compiled functions return
 * with a 32-bit RET, so they are called with a 32-bit CALL.
 */
	.section .text.entry, "ax"
	.globl dosEntry
dosEntry:
	movzwl	%sp, %esp
	pushw	%ds
	popw	%es
	cld
	jmp	dosViewerMain

	.section .note.GNU-stack, "", @progbits	/* the stack holds no code */

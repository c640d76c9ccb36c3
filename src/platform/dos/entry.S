/* The first bytes of the image: entry jump, header fields, processor check, start-up. */
#include "format/layout.h"

#undef i386	/* gcc predefines it as 1; here it names the processor for .arch */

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
.LlineCount:
	.word 0
.LcolourAttribute:
	.byte 0x07
.Lunused:
	.byte 0xF1, 0x00		/* never read */
.LexportFileName:
	.fill PAGEPAK_EXPORT_NAME_SIZE, 1, 0	/* NUL-terminated */
.LheaderEnd:

/*
 * The builder writes the fields and the viewer reads them at the offsets of the document
 * format: a layout change that this area does not follow stops the build here.
 */
	.macro at_offset label, offset, field
	.if \label - dosImageStart - (\offset)
	.error "\field lies elsewhere in the entry code than in format/layout.h"
	.endif
	.endm
	at_offset .LlineCount, PAGEPAK_LINE_COUNT_OFFSET, lineCount
	at_offset .LcolourAttribute, PAGEPAK_COLOUR_ATTRIBUTE_OFFSET, colourAttribute
	at_offset .Lunused, PAGEPAK_UNUSED_OFFSET, unusedBytes
	at_offset .LexportFileName, PAGEPAK_EXPORT_NAME_OFFSET, exportFileName
	at_offset .LheaderEnd, PAGEPAK_HEADER_SIZE, headerEnd

/* For the linker script's checks, which cannot include the layout. */
	.globl dosHeaderSize
	.set dosHeaderSize, PAGEPAK_HEADER_SIZE

/*
 * The first code the processor runs: everything else needs a 386, so this part is 8086 code
 * (gas refuses anything else between the two .arch lines) and refuses an older processor
 * with one line on standard output and return code 1.
 *
 * FLAGS bits 12 to 15 tell the processors apart: on an 8086, 8088 or 80186 they always
 * read 1; on a 286 in real mode they always read 0; a 386 or later lets IOPL and NT (bits
 * 12 to 14) be set, and bit 15 always reads 0. So one probe is enough: try to set all four
 * and go on only where the top nibble reads back as neither 0 nor Fh. The probe leaves
 * interrupts off and NT set, so the flags DOS gave us are put back at once.
 */
	.section .rodata.processor_check, "a"
.LneedsA386:
	.ascii "This document needs an 80386 or later.\r\n$"

	.section .text.entry, "ax"
	.arch i8086
	.globl dosEntry
dosEntry:
	pushf
	movb	$0xF0, %ah		/* bits 12 to 15 set; TF, IF, DF and OF clear */
	pushw	%ax
	popf
	pushf
	popw	%ax
	popf				/* the flags as DOS left them */
	andb	$0xF0, %ah
	jz	.LtooOld		/* a 286 */
	jns	.LstartUp		/* a 386 or later; bits 12 to 15 all set: an 8086 or 186 */
.LtooOld:
	movw	$.LneedsA386, %dx
	movb	$0x09, %ah		/* INT 21h 09h: write a "$"-terminated text to standard output */
	int	$0x21
	movw	$0x4C01, %ax		/* INT 21h 4Ch: end the process, return code 1 */
	int	$0x21
	.arch i386

/*
 * g++ -m16 addresses locals through the whole of ESP, but DOS only set SP: clear the upper
 * half before any compiled code runs. Compiled code also expects ES = DS (its string
 * instructions store through ES) and the direction flag clear. The viewer's main function
 * never returns, so it is jumped to.
 */
.LstartUp:
	movzwl	%sp, %esp
	pushw	%ds
	popw	%es
	cld
	jmp	dosViewerMain

	.section .note.GNU-stack, "", @progbits	/* the stack holds no code */

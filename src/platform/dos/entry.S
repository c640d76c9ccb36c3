/* The first bytes of the image: the entry jump, the header fields, and the entry code. */
#include "format/layout.h"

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
 * g++ -m16 addresses locals through the whole of ESP, but DOS only set SP: clear the upper
 * half before any compiled code runs. Compiled code also expects ES = DS (its string
 * instructions store through ES) and the direction flag clear. The viewer's main function
 * never returns, so it is jumped to.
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

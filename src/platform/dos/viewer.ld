/* Lays the viewer out as the document image: entry jump and header, all data, code, records. */

OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(dosEntry)

SECTIONS
{
	/* DOS loads the image behind the 256-byte PSP. */
	. = 0x100;

	/* The entry jump, then the fields the builder fills in (format/layout.h). */
	.header : { KEEP(*(.header)) }

	/*
	 * Everything the viewer keeps, zero-initialised variables included: the records follow
	 * the code, so nothing may lie behind it, and DOS clears no memory for us. Putting the
	 * .bss input sections here stores their zeros in the image. The 386 takes unaligned
	 * accesses, so input sections are packed without padding, which would only cost bytes.
	 */
	.data ADDR(.header) + SIZEOF(.header) : SUBALIGN(1) {
		*(.rodata .rodata.*)
		*(.data .data.*)
		*(.bss .bss.*)
		*(COMMON)
	}

	/* The code, starting with the entry code that the jump leads to. */
	.text ADDR(.data) + SIZEOF(.data) : SUBALIGN(1) {
		dosCodeStart = .;
		KEEP(*(.text.entry))
		*(.text .text.*)
	}

	/* The first line record lies on the byte right behind the last instruction. */
	dosFirstRecord = .;

	/* Static constructors would never run: nothing calls them. */
	.init_array : { *(.init_array .init_array.* .ctors .ctors.*) }

	/DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame) }
}

ASSERT(dosImageStart == 0x100, "the image must start at offset 100h, behind the PSP")
/* dosHeaderSize is the layout's header size, set by the entry code from format/layout.h. */
ASSERT(SIZEOF(.header) == dosHeaderSize, "the header section must be as long as the layout's header")
ASSERT(ADDR(.data) == dosImageStart + dosHeaderSize, "the data must follow the header fields directly")
ASSERT(dosEntry == dosCodeStart, "the entry jump must lead to the first byte of code")
ASSERT(ADDR(.text) == ADDR(.data) + SIZEOF(.data), "the code must follow the data directly")
ASSERT(dosFirstRecord == ADDR(.text) + SIZEOF(.text), "the records must follow the code directly")
ASSERT(SIZEOF(.init_array) == 0, "a global needs a constructor, which nothing would run")
ASSERT(dosFirstRecord < 0xF000, "the viewer leaves no room for a document")

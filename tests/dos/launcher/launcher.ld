/* Lays the test launcher out as a COM file: code from offset 100h, then data; .bss behind. */

OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(launcherEntry)

SECTIONS
{
	. = 0x100;
	.text : { KEEP(*(.text.entry)) *(.text .text.*) }
	.data : { *(.rodata .rodata.*) *(.data .data.*) }
	/* Not stored in the file: the entry code clears it. */
	.bss (NOLOAD) : { __bss_start = .; *(.bss .bss.*) *(COMMON) __bss_end = .; }
	.init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
	/DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame) }
}

ASSERT(launcherEntry == 0x100, "a COM file starts at offset 100h")
ASSERT(SIZEOF(.init_array) == 0, "nothing would run static constructors")
ASSERT(__bss_end < 0xF000, "the launcher must leave room for its stack")

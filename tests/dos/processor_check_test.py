#!/usr/bin/env python3
"""The DOS viewer's first instructions on an 8086, a 286 and a 386, emulated with Unicorn.

Unicorn emulates a modern processor, so this harness makes it an 8086: a code hook stops
at the first opcode or prefix that an 8086 does not have, and patches what PUSHF stores
so that FLAGS bits 12 to 15 read as the chosen processor gives them (always 1 on an 8086,
always 0 on a 286 in real mode, as set on a 386). INT 21h is a stub that records what
functions 09h and 40h write and the return code of 4Ch. The image is loaded as DOS loads
the MZ file pagepak writes: CS = DS = ES = SS = the PSP's segment, IP = 100h, SP = FFFEh.

usage: processor_check_test.py VIEWER_IMAGE      (the flat image the builder carries)
Exits 77 when Unicorn is not installed (Debian: python3-unicorn, for /usr/bin/python3).
"""

import sys
import unittest

SKIPPED = 77
try:
    import unicorn
    from unicorn import x86_const as x86
except ImportError:
    unicorn = None

IMAGE = None

MESSAGE = b"This document needs an 80386 or later.\r\n"
RETURN_CODE = 1

PSP_SEGMENT = 0x1000
ENTRY_FLAGS = 0x0202          # interrupts on, as DOS starts a program
SYSTEM_FLAGS = 0xF700         # TF, IF, DF, IOPL, NT and bit 15: what no arithmetic changes
INSTRUCTION_LIMIT = 10_000

# Prefixes an 8086 has (segment overrides ES, CS, SS, DS; LOCK, REPNE, REP), which may stand
# before any opcode; and what it has not: 0Fh (two-byte opcodes, POP CS on an 8086 itself),
# 60h-6Fh (PUSHA, POPA, BOUND, ARPL, the FS and GS overrides, the operand- and address-size
# prefixes, PUSH and IMUL with an immediate, INS, OUTS), C0h and C1h (shifts by an
# immediate count), C8h and C9h (ENTER, LEAVE).
PREFIXES_8086 = {0x26, 0x2E, 0x36, 0x3E, 0xF0, 0xF2, 0xF3}
NOT_8086 = {0x0F, 0xC0, 0xC1, 0xC8, 0xC9} | set(range(0x60, 0x70))
PUSHF = 0x9C

# What PUSHF stores in FLAGS bits 12 to 15 on each processor: (bits always set, bits kept).
FLAGS_TOP = {
    "8086": (0xF000, 0x0FFF),
    "286": (0x0000, 0x0FFF),
    "386": (0x0000, 0xFFFF),  # Unicorn's own: IOPL and NT settable, bit 15 always 0
}


class Run:
    """One run of a real-mode program from offset 100h of its PSP's segment."""

    def __init__(self, image, processor):
        self.output = b""
        self.return_code = None
        self.refused = None          # (offset, bytes) of the instruction an 8086 lacks
        self.unexpected = []         # interrupts and DOS functions the stub does not serve
        self.interrupts_off_in_dos = False
        self.instructions = 0
        self.flags_at_stop = None
        self._set, self._keep = FLAGS_TOP[processor]
        self._patch_stack = False

        uc = unicorn.Uc(unicorn.UC_ARCH_X86, unicorn.UC_MODE_16)
        self.uc = uc
        base = PSP_SEGMENT * 16
        uc.mem_map(0, 0x100000)
        psp = bytearray(0x100)
        psp[0:2] = b"\xCD\x20"      # INT 20h, where a RET to offset 0 would lead
        psp[0x80:0x82] = b"\x00\x0D"  # an empty command tail
        uc.mem_write(base, bytes(psp))
        uc.mem_write(base + 0x100, image)
        for register in (x86.UC_X86_REG_CS, x86.UC_X86_REG_DS, x86.UC_X86_REG_ES, x86.UC_X86_REG_SS):
            uc.reg_write(register, PSP_SEGMENT)
        uc.reg_write(x86.UC_X86_REG_SP, 0xFFFE)
        uc.reg_write(x86.UC_X86_REG_EFLAGS, ENTRY_FLAGS)
        uc.hook_add(unicorn.UC_HOOK_CODE, self._instruction)
        uc.hook_add(unicorn.UC_HOOK_INTR, self._interrupt)
        uc.emu_start(base + 0x100, 0, count=INSTRUCTION_LIMIT)
        self._fix_pushed_flags()
        if self.flags_at_stop is None:
            self.flags_at_stop = uc.reg_read(x86.UC_X86_REG_EFLAGS) & 0xFFFF

    def _fix_pushed_flags(self):
        """Makes the word the last PUSHF stored read as this processor's FLAGS."""
        if not self._patch_stack:
            return
        self._patch_stack = False
        at = self.uc.reg_read(x86.UC_X86_REG_SS) * 16 + self.uc.reg_read(x86.UC_X86_REG_SP)
        word = int.from_bytes(self.uc.mem_read(at, 2), "little")
        word = (word & self._keep) | self._set
        self.uc.mem_write(at, word.to_bytes(2, "little"))

    def _instruction(self, uc, address, size, _):
        self._fix_pushed_flags()
        self.instructions += 1
        code = bytes(uc.mem_read(address, size))
        opcode = next((b for b in code if b not in PREFIXES_8086), None)
        if opcode in NOT_8086:
            self.refused = (address - PSP_SEGMENT * 16, code)
            self.flags_at_stop = uc.reg_read(x86.UC_X86_REG_EFLAGS) & 0xFFFF
            uc.emu_stop()
        elif opcode == PUSHF:
            self._patch_stack = True

    def _read(self, segment, offset, count):
        return bytes(self.uc.mem_read(segment * 16 + offset, count))

    def _interrupt(self, uc, number, _):
        ax = uc.reg_read(x86.UC_X86_REG_AX)
        function = ax >> 8
        if number != 0x21 or function not in (0x09, 0x40, 0x4C):
            self.unexpected.append("INT %02Xh AX=%04Xh" % (number, ax))
            uc.emu_stop()
            return
        if not uc.reg_read(x86.UC_X86_REG_EFLAGS) & 0x0200:
            self.interrupts_off_in_dos = True
        ds, dx = uc.reg_read(x86.UC_X86_REG_DS), uc.reg_read(x86.UC_X86_REG_DX)
        if function == 0x09:
            text = self._read(ds, dx, 0x10000 - dx)
            if b"$" not in text:
                self.unexpected.append("INT 21h 09h with no $ behind DS:DX")
                uc.emu_stop()
                return
            self.output += text[:text.index(b"$")]
        elif function == 0x40:
            if uc.reg_read(x86.UC_X86_REG_BX) != 1:
                self.unexpected.append("INT 21h 40h to handle %d" % uc.reg_read(x86.UC_X86_REG_BX))
            self.output += self._read(ds, dx, uc.reg_read(x86.UC_X86_REG_CX))
        else:
            self.return_code = ax & 0xFF
            uc.emu_stop()

    def describe(self):
        refused = "none" if self.refused is None else "%s at image offset %03Xh" % (
            self.refused[1].hex(" "), self.refused[0] - 0x100)
        return ("%d instructions; refused: %s; output %r; return code %s; unexpected %s"
                % (self.instructions, refused, self.output, self.return_code, self.unexpected))


class Harness(unittest.TestCase):
    """The emulated 8086 itself, on small programs: a pass below must mean something."""

    EXIT = bytes([0xB8, 0x00, 0x4C, 0xCD, 0x21])   # mov ax,4C00h; int 21h

    def test_refuses_what_an_8086_lacks(self):
        cases = [
            ("operand-size prefix", "66 89 e0"),      # mov %esp,%eax
            ("address-size prefix", "67 8a 00"),      # mov (%eax),%al
            ("two-byte opcode", "0f b7 e4"),          # movzww %sp,%sp
            ("FS override", "64 a0 00 00"),
            ("GS override behind REP", "f3 65 a4"),
            ("PUSH imm8", "6a 00"),
            ("PUSH imm16", "68 00 10"),
            ("PUSHA", "60"),
            ("IMUL imm8", "6b c0 03"),
            ("INSB", "6c"),
            ("shift by an immediate", "c1 e0 02"),
            ("ENTER", "c8 02 00 00"),
            ("LEAVE", "c9"),
        ]
        for name, code in cases:
            with self.subTest(name):
                run = Run(bytes.fromhex(code) + self.EXIT, "8086")
                self.assertEqual(run.refused, (0x100, bytes.fromhex(code)), run.describe())
                self.assertIsNone(run.return_code, run.describe())

    def test_runs_8086_code_to_its_end(self):
        code = bytes.fromhex("2e 8b 1e 00 01"    # mov %cs:0x100,%bx (segment override)
                             "d1 e0"             # shl $1,%ax (a shift by one is 8086)
                             "f3 a4")            # rep movsb, CX = 0
        run = Run(code + self.EXIT, "8086")
        self.assertIsNone(run.refused, run.describe())
        self.assertEqual(run.return_code, 0, run.describe())

    def test_pushf_reads_each_processors_top_nibble(self):
        # mov ax,F202h; push ax; popf; pushf; pop ax; mov al,ah; mov ah,4Ch; int 21h: the
        # return code is the top byte of FLAGS as read back.
        code = bytes.fromhex("b8 02 f2 50 9d 9c 58 88 e0 b4 4c cd 21")
        for processor, nibble in (("8086", 0xF0), ("286", 0x00), ("386", 0x70)):
            with self.subTest(processor):
                run = Run(code, processor)
                self.assertEqual(run.return_code & 0xF0, nibble, run.describe())


class ProcessorCheck(unittest.TestCase):
    """The viewer image on each processor."""

    def test_each_processor(self):
        for processor, refused in (("8086", True), ("286", True), ("386", False)):
            with self.subTest(processor):
                run = Run(IMAGE, processor)
                if refused:
                    # Everything it ran was 8086 code, and it ended with one line.
                    self.assertIsNone(run.refused, run.describe())
                    self.assertEqual(run.output, MESSAGE, run.describe())
                    self.assertEqual(run.return_code, RETURN_CODE, run.describe())
                    self.assertEqual(run.unexpected, [], run.describe())
                    self.assertFalse(run.interrupts_off_in_dos,
                                     "DOS was called with interrupts off: " + run.describe())
                else:
                    # It went on, silently, into the 32-bit start-up, with the flags
                    # it was started with (the probe sets NT and clears IF).
                    self.assertIsNotNone(run.refused, run.describe())
                    self.assertIn(run.refused[1][0], (0x66, 0x67, 0x0F), run.describe())
                    self.assertEqual(run.output, b"", run.describe())
                    self.assertIsNone(run.return_code, run.describe())
                    self.assertEqual(run.unexpected, [], run.describe())
                    self.assertEqual(run.flags_at_stop & SYSTEM_FLAGS, ENTRY_FLAGS & SYSTEM_FLAGS,
                                     "flags %04Xh: %s" % (run.flags_at_stop, run.describe()))


def main():
    global IMAGE
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    if unicorn is None:
        print("Unicorn is not installed for %s (Debian: python3-unicorn): skipped" % sys.executable)
        sys.exit(SKIPPED)
    with open(sys.argv[1], "rb") as image:
        IMAGE = image.read()
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)


if __name__ == "__main__":
    main()

// The DOSBox test launcher: runs one program and writes what it left behind to a file.
//
//   RUN.COM CAPTURE PRINTER SNAPSHOT PROGRAM [ARGUMENTS]
//
// CAPTURE is the file to write; PRINTER a file to create and make handle 4 (the printer)
// before the program starts, or "-" to leave handle 4 alone; SNAPSHOT the number of the
// key read (DOS functions 07h and 08h, counted from 1) at which to copy the screen, the
// cursor and the VGA border colour, or 0; PROGRAM the executable, started with the
// ARGUMENTS as its command tail. The program inherits standard input and output, so key
// scripts and redirected output come from the DOSBox shell's < and >. Before the run the
// launcher paints both text memories with a known cell and fills free memory with the
// stack fill (launcher_entry.S measures the stack with it, and takes the cycle count at
// each key read). capture_layout.h gives the
// capture file's layout.
#include <stddef.h>
#include <stdint.h>

#include "capture_layout.h"

// Shared with launcher_entry.S, which reaches them through CS.
extern "C" {
uint16_t keyReads, snapshotAt, snapshotTakenAt, snapshotCursorShape, snapshotCursorPosition;
uint16_t stackDepth, savedSs, savedSp, execResult;
uint8_t snapshotBorder;
uint16_t previousInt21[2];
uint8_t snapshotColour[capture::SNAPSHOT_BYTES], snapshotMono[capture::SNAPSHOT_BYTES];
uint32_t keyReadCycles[capture::KEY_TIMES];

uint16_t execProgram(const char* path, void* parameterBlock);
void installWatch();
void removeWatch();
}

namespace {

constexpr uint8_t STACK_FILL = 0xA5;  // the same as in launcher_entry.S
constexpr uint16_t PRINTER_HANDLE = 4;
constexpr uint16_t KEPT_PARAGRAPHS = 0x1000;  // the launcher keeps its 64 KB segment

// ---- DOS and BIOS calls, one each --------------------------------------------------------

uint16_t ownSegment() {
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

bool createFile(const char* name, uint16_t& handle) {
    uint16_t ax = 0x3C00;  // 3Ch create file, CX = 0 normal attributes
    bool failed;
    asm volatile("int $0x21" : "=@ccc"(failed), "+a"(ax) : "c"(0), "d"(name) : "memory");
    handle = ax;
    return failed;
}

// 40h write to handle, from any segment: DS is switched for the call only.
bool writeFar(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t count) {
    uint16_t ax = 0x4000;
    bool failed;
    asm volatile("pushw %%ds\n\tmovw %w[segment], %%ds\n\tint $0x21\n\tpopw %%ds"
                 : "=@ccc"(failed), "+a"(ax)
                 : "b"(handle), "c"(count), "d"(offset), [segment] "r"(segment)
                 : "memory");
    return failed || ax != count;
}

bool writeNear(uint16_t handle, const void* bytes, uint16_t count) {
    return writeFar(handle, ownSegment(), static_cast<uint16_t>(reinterpret_cast<uintptr_t>(bytes)), count);
}

void closeHandle(uint16_t handle) {
    uint16_t ax = 0x3E00;  // 3Eh close handle
    asm volatile("int $0x21" : "+a"(ax) : "b"(handle));
}

void forceDuplicate(uint16_t handle, uint16_t target) {
    uint16_t ax = 0x4600;  // 46h force duplicate: target refers to what handle does
    asm volatile("int $0x21" : "+a"(ax) : "b"(handle), "c"(target));
}

void resizeOwnBlock(uint16_t paragraphs) {
    uint16_t ax = 0x4A00;  // 4Ah resize memory block, ES = the launcher's PSP
    asm volatile("int $0x21" : "+a"(ax), "+b"(paragraphs) : : "memory");
}

uint16_t childReturnCode() {
    uint16_t ax = 0x4D00;  // 4Dh: AL the return code, AH how the child ended
    asm volatile("int $0x21" : "+a"(ax));
    return ax;
}

void cursor(uint16_t& shape, uint16_t& position) {
    uint16_t ax = 0x0300;  // 10h 03h cursor position and shape, BH page 0
    asm volatile("int $0x10" : "+a"(ax), "=c"(shape), "=d"(position) : "b"(0));
}

void setCursorShape(uint16_t shape) {
    uint16_t ax = 0x0100;  // 10h 01h set cursor shape
    asm volatile("int $0x10" : "+a"(ax) : "c"(shape));
}

uint8_t videoMode() {
    uint8_t mode;
    asm volatile("movw $0x40, %%ax\n\tmovw %%ax, %%fs\n\tmovb %%fs:0x49, %0" : "=q"(mode) : : "ax");
    return mode;
}

// The VGA attribute controller's overscan register (index 11h), the border colour. Reading
// 3DAh first sets the controller's flip-flop to take an index; bit 5 of the index keeps
// the display on, and is written again at the end for the same reason.
uint8_t vgaBorder() {
    uint16_t ax;
    asm volatile("movw $0x3DA, %%dx\n\tinb %%dx, %%al\n\tmovw $0x3C0, %%dx\n\tmovb $0x31, %%al\n\t"
                 "outb %%al, %%dx\n\tincw %%dx\n\tinb %%dx, %%al\n\tmovb %%al, %%ah\n\t"
                 "movw $0x3DA, %%dx\n\tinb %%dx, %%al\n\tmovw $0x3C0, %%dx\n\tmovb $0x20, %%al\n\t"
                 "outb %%al, %%dx"
                 : "=a"(ax)
                 :
                 : "dx");
    return static_cast<uint8_t>(ax >> 8);
}

// Fills count 16-bit words from segment:0 with value.
void fillFar(uint16_t segment, uint16_t words, uint16_t value) {
    asm volatile("pushw %%es\n\tmovw %w[segment], %%es\n\txorw %%di, %%di\n\trep stosw\n\tpopw %%es"
                 : "+c"(words)
                 : [segment] "r"(segment), "a"(value)
                 : "di", "memory");
}

uint8_t pspByte(uint16_t offset) { return *reinterpret_cast<const uint8_t*>(uintptr_t{offset}); }
uint16_t pspWord(uint16_t offset) { return static_cast<uint16_t>(pspByte(offset) | pspByte(offset + 1) << 8); }

// ---- the run ----------------------------------------------------------------------------

// The command tail split into words, NUL-terminated in place; the rest kept whole.
struct Arguments {
    char tail[128];
    const char* word[4];
    const char* rest;  // after the fourth word, without the blank before it
    bool complete;
};

void splitTail(Arguments& arguments) {
    uint8_t length = pspByte(0x80);
    for (uint8_t i = 0; i < length && i < 127; ++i) arguments.tail[i] = static_cast<char>(pspByte(0x81 + i));
    arguments.tail[length < 127 ? length : 127] = '\0';
    char* at = arguments.tail;
    arguments.complete = false;
    for (int w = 0; w < 4; ++w) {
        while (*at == ' ') ++at;
        if (*at == '\0') return;
        arguments.word[w] = at;
        while (*at != ' ' && *at != '\0') ++at;
        if (*at == ' ') *at++ = '\0';
    }
    arguments.rest = at;
    arguments.complete = true;
}

uint16_t parseNumber(const char* text) {
    uint16_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) value = static_cast<uint16_t>(value * 10 + (*text - '0'));
    return value;
}

struct ParameterBlock {
    uint16_t environment;  // 0: a copy of the launcher's
    uint16_t tailOffset, tailSegment;
    uint16_t fcb1Offset, fcb1Segment;
    uint16_t fcb2Offset, fcb2Segment;
} __attribute__((packed));

uint8_t childTail[128];
capture::Header header;

}  // namespace

extern "C" __attribute__((used, externally_visible)) void launcherMain() {
    Arguments arguments;
    splitTail(arguments);
    if (!arguments.complete) return;  // nothing to write a capture to
    const char* capturePath = arguments.word[0];
    const char* printerPath = arguments.word[1];
    snapshotAt = parseNumber(arguments.word[2]);
    const char* program = arguments.word[3];

    // The child's tail as COMMAND.COM makes it: a blank before the arguments, then CR.
    uint8_t length = 0;
    if (*arguments.rest != '\0') {
        childTail[1] = ' ';
        length = 1;
        for (const char* c = arguments.rest; *c != '\0' && length < 126; ++c) childTail[1 + length++] = static_cast<uint8_t>(*c);
    }
    childTail[0] = length;
    childTail[1 + length] = 0x0D;

    const uint16_t segment = ownSegment();
    resizeOwnBlock(KEPT_PARAGRAPHS);
    // Free memory above the launcher gets the stack fill; the paragraph right behind the
    // launcher is the free block's arena header and stays as DOS wrote it.
    const uint16_t memoryTop = pspWord(0x02);
    for (uint16_t fill = static_cast<uint16_t>(segment + KEPT_PARAGRAPHS + 1); fill < memoryTop;) {
        uint16_t paragraphs = memoryTop - fill < 0x0800 ? static_cast<uint16_t>(memoryTop - fill) : uint16_t{0x0800};
        fillFar(fill, static_cast<uint16_t>(paragraphs * 8), STACK_FILL << 8 | STACK_FILL);
        fill = static_cast<uint16_t>(fill + paragraphs);
    }
    // A screen the program must paint over, and a cursor shape it must put right.
    fillFar(0xB800, capture::TEXT_BYTES / 2, capture::BEFORE_CELL);
    fillFar(0xB000, capture::TEXT_BYTES / 2, capture::BEFORE_CELL);
    setCursorShape(capture::BEFORE_CURSOR_SHAPE);

    uint16_t printer = 0;
    const bool capturePrinter = !(printerPath[0] == '-' && printerPath[1] == '\0');
    if (capturePrinter) {
        if (createFile(printerPath, printer)) return;
        forceDuplicate(printer, PRINTER_HANDLE);
        closeHandle(printer);
    }

    ParameterBlock block = {0, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(childTail)), segment,
                            0x5C, segment, 0x6C, segment};
    installWatch();
    header.execError = execProgram(program, &block);
    removeWatch();
    header.childReturn = header.execError == 0 ? childReturnCode() : 0xFFFF;
    uint16_t shape, position;
    cursor(shape, position);
    header.cursorShape = shape;
    header.cursorPosition = position;
    header.videoMode = videoMode();
    header.vgaBorder = vgaBorder();
    if (capturePrinter) closeHandle(PRINTER_HANDLE);

    header.keyReads = keyReads;
    header.snapshotTakenAt = snapshotTakenAt;
    header.snapshotCursorShape = snapshotCursorShape;
    header.snapshotCursorPosition = snapshotCursorPosition;
    header.stackDepth = stackDepth;
    header.snapshotBorder = snapshotBorder;
    for (size_t i = 0; i < sizeof capture::MAGIC; ++i) header.magic[i] = capture::MAGIC[i];

    uint16_t file;
    if (createFile(capturePath, file)) return;
    writeNear(file, &header, sizeof header);
    writeFar(file, 0xB800, 0, capture::TEXT_BYTES);
    writeFar(file, 0xB000, 0, capture::TEXT_BYTES);
    writeNear(file, snapshotColour, capture::SNAPSHOT_BYTES);
    writeNear(file, snapshotMono, capture::SNAPSHOT_BYTES);
    writeNear(file, keyReadCycles, sizeof keyReadCycles);
    closeHandle(file);
}

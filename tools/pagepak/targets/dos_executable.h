// The DOS container: an MZ executable whose load image is the document image (the DOS
// viewer with its header fields filled in and the line records behind its code).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "format/block.h"
#include "format/container.h"

namespace dos_executable {

constexpr size_t MZ_HEADER_SIZE = 64;  // 4 paragraphs, no relocation entries
constexpr size_t PSP_SIZE = 256;
constexpr size_t SEGMENT_SIZE = 65536;

// Bytes kept free at the top of the segment for the stack (SP starts at FFFEh), sized from
// the viewer's measured use. By g++'s own frame sizes (-fstack-usage and its call graph,
// printed by bench/dos_image_size.sh) the deepest call chain takes 24 bytes, and an
// interrupt's return frame 6 more; under DOSBox no run of tests/dos went deeper than 44
// bytes, interrupt handlers included (the test launcher fills the stack area before a run
// and finds the deepest byte changed; the test prints the figure). VIEWER_STACK allows
// several times that, and tests/dos fails any run that goes beyond it. The rest is for the
// BIOS video services and the hardware interrupt handlers, which run on the program's
// stack: a real BIOS is not as frugal as DOSBox's, and resident programs chain onto the
// timer tick.
constexpr size_t VIEWER_STACK = 256;
constexpr size_t INTERRUPT_STACK = 768;
constexpr size_t STACK_RESERVE = VIEWER_STACK + INTERRUPT_STACK;

// The largest image that fits: PSP, image and stack reserve in one 64 KB segment.
constexpr size_t MAX_IMAGE_SIZE = SEGMENT_SIZE - PSP_SIZE - STACK_RESERVE;

// The 64-byte MZ header for an image of this size: no relocations, CS:IP FFF0h:0100h and
// SS:SP FFF0h:FFFEh relative to the load segment (both wrap round to the PSP's segment),
// pages and last-page bytes from the file size, and a minimum allocation that gives the
// program the whole 64 KB segment.
std::array<uint8_t, MZ_HEADER_SIZE> mzHeader(size_t imageSize);

struct Built {
    std::vector<uint8_t> bytes;  // the MZ file
    std::string error;           // set when the document does not fit, or the viewer is damaged
    bool tooLarge = false;       // the document does not fit
};

// The MZ file for a document: viewer is the flat DOS viewer image up to its first record,
// header the 21-byte header block (its bytes 3 to 20 replace the viewer's placeholders),
// records the line records.
Built makeExecutable(std::span<const uint8_t> viewer, std::span<const uint8_t> header,
                     std::span<const uint8_t> records);

// True when the bytes start like an MZ executable; readExecutable says whether pagepak
// wrote it.
bool looksLikeMz(std::span<const uint8_t> file);

struct ReadResult {
    bool ok() const { return error.empty(); }
    std::string error;  // one line saying why the file is not a sound DOS executable of pagepak's
    format::DocumentBlock document;
};

// Reads back an MZ file that makeExecutable wrote with this viewer: checks the MZ header,
// that the viewer part is this viewer, the header fields and every record.
ReadResult readExecutable(std::span<const uint8_t> file, std::span<const uint8_t> viewer);

// The same on a file, which is refused unread when it is larger than any DOS executable
// pagepak writes.
ReadResult readExecutableFile(const format::FileBytes& file, std::span<const uint8_t> viewer);

}  // namespace dos_executable

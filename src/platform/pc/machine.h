// The PC that every host but DOS stands in for: text memory, the BIOS cursor, teletype and
// adapter answers, the CGA ports, the program segment prefix and DOS's handles.
//
// The services of core/services.h act on the one Machine that is running. What a host
// really does differently (how standard output, the printer, files and keys reach it, how
// the screen is taken over, how the process ends) it says through a Host.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace pc {

// The four kinds of display the viewer tells apart.
enum class Adapter {
    VgaColour,  // EGA/VGA BIOS, colour addressing: text at B800h, mode 3
    VgaMono,    // EGA/VGA BIOS, monochrome addressing: text at B000h, mode 7
    Cga,        // no EGA/VGA BIOS, equipment bits 2: B800h, mode 3
    Mda,        // no EGA/VGA BIOS, equipment bits 3: B000h, mode 7
};

// How an adapter's BIOS answers and where the display reads its text.
struct AdapterAnswers {
    uint16_t egaInfo;      // INT 10h 12h with BL 10h: BX (0010h where no EGA/VGA BIOS answers)
    uint16_t equipment;    // INT 11h: the equipment word (bits 4 and 5: the initial video mode)
    uint8_t videoMode;     // the byte at 0040:0049
    uint16_t textSegment;  // the text memory the display shows
};
const AdapterAnswers& answersOf(Adapter adapter);

constexpr unsigned TEXT_CELLS = 8192;  // per text memory segment
constexpr unsigned COLUMNS = 80;
constexpr unsigned ROWS = 25;
// Handles 5 to 19: DOS's twenty handles of a process, less the five standard ones.
constexpr unsigned FILE_HANDLES = 15;

// How the process ended.
enum class Ending {
    Running,    // not ended (yet)
    Exited,     // DOS function 4Ch
    CtrlBreak,  // Ctrl-C read by function 08h: DOS's default handler ended the process
};

// A host's file, as its newFile gave it; NO_FILE for none.
using FileId = intptr_t;
constexpr FileId NO_FILE = -1;

// The host's side of the machine. The machine calls these and nothing else of the host.
class Host {
public:
    // The first write to text memory: from here the host shows the machine's screen.
    virtual void takeScreen() = 0;
    // Handle 1 where it is not the console (redirected, or before the screen is taken
    // over). False when the device fails.
    virtual bool writeStandardOutput(const uint8_t* bytes, size_t count) = 0;
    // Handle 4, the standard printer. False when the device fails.
    virtual bool writePrinter(const uint8_t* bytes, size_t count) = 0;
    // DOS function 3Ch: a new file that takes the place of the name once it is whole,
    // written beside it until then; NO_FILE when it cannot be.
    virtual FileId newFile(const char* name) = 0;
    // The bytes the file took: count, fewer when the disk is full, -1 on an error.
    virtual long writeFile(FileId file, const uint8_t* bytes, size_t count) = 0;
    // keep: every byte went out and the program closed the file, which now replaces what
    // the name held; false when it cannot (the close or the replacing failed), the old
    // file then intact. Not keep: the file goes, and what the name held stays.
    virtual bool closeFile(FileId file, bool keep) = 0;
    // DOS functions 07h (checkBreak false) and 08h: the next byte, waiting for it. The
    // machine ends the process on a Ctrl-C that 08h reads; a host with a break key of its
    // own (Ctrl-Break) acts on it where checkBreak is true.
    virtual uint8_t nextKey(bool checkBreak) = 0;
    // The process ends; the machine has closed its files.
    [[noreturn]] virtual void exitProcess(Ending how, uint8_t returnCode) = 0;
    // A use of the machine that cannot be (a write outside text memory, the cursor off the
    // screen). Where it returns, the machine leaves the access out.
    virtual void badAccess(const char* what) = 0;

protected:
    ~Host() = default;  // never deleted through this interface
};

class Machine {
public:
    explicit Machine(Host& host);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // ---- set-up ----
    void setAdapter(Adapter adapter) { adapter_ = adapter; }
    Adapter adapter() const { return adapter_; }
    const AdapterAnswers& answers() const { return answersOf(adapter_); }
    // The document where it lies: the 21-byte header block and the records behind it.
    void setDocumentAt(const uint8_t* header, const uint8_t* records, size_t recordBytes);

    // ---- state (hosts show it; tests read and set it directly) ----
    uint16_t textMemory[2][TEXT_CELLS];  // [0] B800h, [1] B000h
    uint16_t* memoryAt(uint16_t segment);  // nullptr for any other segment
    const uint16_t* memoryAt(uint16_t segment) const;
    uint16_t* activeMemory() { return memoryAt(answers().textSegment); }  // what the adapter shows
    const uint16_t* activeMemory() const { return memoryAt(answers().textSegment); }
    uint16_t cell(unsigned row, unsigned column) const { return activeMemory()[row * COLUMNS + column]; }

    unsigned videoWrites = 0;  // 16-bit writes to text memory, for telling redraws apart

    uint16_t cursorShape = 0x0607;
    uint8_t cursorRow = 0, cursorColumn = 0;
    int border = -1;       // -1 until the border colour is set
    int modeControl = -1;  // last byte written to port 3D8h; -1 until one is written
    uint8_t psp[256] = {};

    // Port 3DAh: the retrace bit is on for one read in every retracePeriod.
    unsigned retracePeriod = 4;
    bool retraceNeverComes = false;
    unsigned statusReads = 0;  // reads of port 3DAh
    unsigned retraceSeen = 0;  // reads that showed the retrace bit: one per completed wait

    // Handle 1 writes like the DOS console (the teletype at the BIOS cursor) when true;
    // otherwise it goes to the host's standard output. The host sets it when it takes the
    // screen and standard output is that screen.
    bool stdoutIsConsole = false;

    // What the services give the viewer as its document.
    const uint8_t* documentHeader = nullptr;
    const uint8_t* documentRecords = nullptr;
    size_t documentRecordBytes = 0;

    // ---- the devices, as the services use them ----
    void touchScreen();
    void consoleWrite(uint8_t character);  // the BIOS teletype
    void writeCharAttr(uint8_t character, uint8_t attribute);  // at the cursor, which stays
    // The count cells from byte offset on, checked to lie inside the text memory at segment
    // and counted as written; nullptr (after the host's badAccess) when they do not.
    uint16_t* textCells(uint16_t segment, uint16_t offset, unsigned count);
    uint8_t readCgaStatus();
    uint8_t readKey(bool checkBreak);
    bool writeHandle(uint16_t handle, const uint8_t* bytes, uint16_t count, uint16_t& written);
    bool createFile(const char* name, uint16_t& handle);
    // True (the carry) when a file written whole could not take its name's place.
    bool closeHandle(uint16_t handle);
    // DOS closes every handle still open, each file left as it was before (the program
    // never closed it: it is not known to be whole); then the host ends the process.
    [[noreturn]] void endProcess(Ending how, uint8_t returnCode);

private:
    FileId* fileOf(uint16_t handle);  // nullptr for no open file

    Host& host_;
    Adapter adapter_ = Adapter::VgaColour;
    bool screenTouched_ = false;
    FileId files_[FILE_HANDLES];  // handle 5 is files_[0]
    // Whether every write to the file took all its bytes: an export is whole or not at all.
    bool whole_[FILE_HANDLES];
};

// The machine the services act on, and making another one that: the one it replaces.
Machine& running();
Machine* setRunning(Machine* machine);

}  // namespace pc

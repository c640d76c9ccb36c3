// The model PC that stands in for DOS, the BIOS and the text-mode hardware on Linux.
//
// The services of core/services.h act on the one ModelPc that is running. Tests set a
// model up, run the viewer on it and read its state; the native program puts a terminal
// front end on it (a KeySource that reads the terminal, a screen-takeover hook, sinks
// for standard output and the printer).
#pragma once

#include <setjmp.h>
#include <stdint.h>

#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace model {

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

// Where DOS functions 07h and 08h get their bytes.
class KeySource {
public:
    virtual ~KeySource() = default;
    // The next byte, waiting for it if need be.
    virtual uint8_t nextByte() = 0;
};

// A fixed script of bytes, as DOS reads redirected input (00h then the scan code for an
// extended key). Past its end it gives Esc, so a scripted run always ends.
class ScriptedKeys : public KeySource {
public:
    explicit ScriptedKeys(std::string bytes = {}) : bytes_(std::move(bytes)) {}
    uint8_t nextByte() override;
    size_t consumed() const { return pos_; }

private:
    std::string bytes_;
    size_t pos_ = 0;
    unsigned readsPastEnd_ = 0;
};

// A device that takes bytes: redirected standard output, the printer.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Returns false when the device fails.
    virtual bool write(const uint8_t* bytes, size_t count) = 0;
    // Why the last write failed, in a few words for a message; empty when not known.
    virtual std::string failure() const { return {}; }
};

// Collects what it is given; can be made to fail after a number of bytes.
class StringSink : public ByteSink {
public:
    bool write(const uint8_t* bytes, size_t count) override;
    std::string bytes;
    long failAfter = -1;  // fail any write that would take the total past this; -1: never
};

// Where DOS function 3Ch creates files and handles 5 and up write. The native program
// uses the current directory; tests put a store of their own in its place.
class FileStore {
public:
    virtual ~FileStore() = default;
    // Creates or truncates the file; an id, or -1 when the create fails.
    virtual int create(const char* name) = 0;
    // The bytes the file took: count, fewer when the disk is full, -1 on an error.
    virtual long write(int id, const uint8_t* bytes, size_t count) = 0;
    virtual void close(int id) = 0;
    // Why the last create or write that failed or fell short did so; empty when not known.
    virtual std::string failure() const { return {}; }
};

// Files in a directory of the host's; a symbolic link at a name fails its create.
class DirectoryFiles : public FileStore {
public:
    explicit DirectoryFiles(std::string directory = ".") : directory_(std::move(directory)) {}
    int create(const char* name) override;
    long write(int id, const uint8_t* bytes, size_t count) override;
    void close(int id) override;
    std::string failure() const override { return failure_; }

private:
    std::string directory_;
    // The names of the files open, by id: a few at most (a list, not a tree, which would
    // need the C++ library at run time).
    std::vector<std::pair<int, std::string>> names_;
    const std::string& nameOf(int id) const;
    std::string failure_;
};

// How the run on the model ended.
enum class Ending {
    Running,    // not ended (yet)
    Exited,     // DOS function 4Ch
    CtrlBreak,  // Ctrl-C read by function 08h: DOS's default handler ended the process
};

// A use of the model that cannot be (a write outside text memory, no machine running, a
// viewer that never ends): an exception where the model is built with them, for tests to
// report; else the message on standard error and an abort.
[[noreturn]] void fault(const char* what);

class ModelPc {
public:
    ModelPc();

    // ---- set-up ----
    void setAdapter(Adapter adapter);
    Adapter adapter() const { return adapter_; }
    const AdapterAnswers& answers() const { return answersOf(adapter_); }
    // The command tail as COMMAND.COM builds it: count byte, a blank and the arguments
    // joined by blanks (at most 126 characters), CR. No arguments gives count 0 and CR.
    void setArguments(const std::vector<std::string>& arguments);
    // The tail bytes from 81h on exactly as given (count byte = size, CR appended).
    void setRawTail(const std::string& tail);
    // The document: the 21-byte header block and the records behind it, kept as copies.
    void setDocument(std::vector<uint8_t> header, std::vector<uint8_t> records);
    // The document where it lies (the native loader's mapping of its own file), not copied.
    void setDocumentAt(const uint8_t* header, const uint8_t* records, size_t recordBytes);

    // ---- running ----
    // Makes this the running machine, runs program until the process ends, and records
    // how it ended. A program that returns without ending the process is a fault. The
    // services that end the process come back here with a long jump: the viewer core keeps
    // nothing that needs destroying on the way (no unwinding, no exception at exit).
    void run(const std::function<void()>& program);

    // ---- state (tests read and set these directly) ----
    uint16_t textMemory[2][TEXT_CELLS];  // [0] B800h, [1] B000h
    uint16_t* memoryAt(uint16_t segment);  // nullptr for any other segment
    uint16_t* activeMemory();              // what the adapter shows
    uint16_t cell(unsigned row, unsigned column) { return activeMemory()[row * COLUMNS + column]; }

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

    // Handle 1: the DOS console (teletype at the BIOS cursor into the shown text memory)
    // or, when redirected, a byte sink.
    bool stdoutIsConsole = false;
    ByteSink* stdoutSink = &capturedStdout;
    StringSink capturedStdout;

    // Handle 4, the standard printer.
    ByteSink* printer = &capturedPrinter;
    StringSink capturedPrinter;

    // Files that DOS function 3Ch creates.
    FileStore* files = &currentDirectory;
    DirectoryFiles currentDirectory;

    KeySource* keys = &scriptedKeys;
    ScriptedKeys scriptedKeys;

    // Called once, at the first write to text memory: the viewer takes the screen over.
    std::function<void()> onScreenTakeover;

    Ending ending = Ending::Running;
    uint8_t returnCode = 0;
    // Why the last create or write of a file or the printer failed, as the device says;
    // the program reports the failure on the screen only, the native host says why.
    std::string writeFailure;

    // What the services give the viewer as its document.
    const uint8_t* documentHeader = nullptr;
    const uint8_t* documentRecords = nullptr;
    size_t documentRecordBytes = 0;
    std::vector<uint8_t> header, records;  // the copies that setDocument keeps

    // ---- used by the services ----
    void touchScreen();
    void consoleWrite(uint8_t character);  // the BIOS teletype
    bool writeHandle(uint16_t handle, const uint8_t* bytes, uint16_t count, uint16_t& written);
    bool createFile(const char* name, uint16_t& handle);
    void closeHandle(uint16_t handle);
    [[noreturn]] void endProcess(Ending how, uint8_t code);

private:
    Adapter adapter_ = Adapter::VgaColour;
    jmp_buf processEnd_;
    bool screenTouched_ = false;
    std::vector<int> openFiles_;  // handle 5 is openFiles_[0]: the store's id, -1 once closed
};

// The machine the services act on; set by ModelPc::run.
ModelPc& runningPc();

}  // namespace model

// The model PC that stands in for DOS, the BIOS and the text-mode hardware on Linux: the
// one PC (platform/pc) with the devices of a Linux process.
//
// Tests set a model up, run the viewer on it and read its state; the native program puts
// a terminal front end on it (a KeySource that reads the terminal, a screen-takeover hook,
// sinks for standard output and the printer).
#pragma once

#include <limits.h>
#include <setjmp.h>
#include <stdint.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "format/message.h"
#include "platform/pc/machine.h"

namespace model {

using pc::Adapter;
using pc::AdapterAnswers;
using pc::answersOf;
using pc::COLUMNS;
using pc::Ending;
using pc::ROWS;
using pc::TEXT_CELLS;

// Where DOS functions 07h and 08h get their bytes.
class KeySource {
public:
    // The next byte, waiting for it if need be.
    virtual uint8_t nextByte() = 0;

protected:
    ~KeySource() = default;  // never deleted through this interface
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
    // Returns false when the device fails.
    virtual bool write(const uint8_t* bytes, size_t count) = 0;
    // Why the last write failed, in a few words for a message; empty when not known.
    virtual const char* failure() const { return ""; }

protected:
    ~ByteSink() = default;  // never deleted through this interface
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
    // A new file for the name, which takes its place when closed with keep; an id, or -1
    // when the create fails.
    virtual int create(const char* name) = 0;
    // The bytes the file took: count, fewer when the disk is full, -1 on an error.
    virtual long write(int id, const uint8_t* bytes, size_t count) = 0;
    // keep: the file replaces what the name held, false when it cannot; otherwise it goes
    // and the name keeps what it held (true).
    virtual bool close(int id, bool keep) = 0;
    // Why the last create or write that failed or fell short did so; empty when not known.
    virtual const char* failure() const { return ""; }

protected:
    ~FileStore() = default;  // never deleted through this interface
};

// Files in a directory of the host's, each written under a hidden name beside its own and
// renamed over it when kept, so that a failed write leaves the old file as it was; a
// symbolic link or anything else but a regular file at a name fails its create (a link
// is not followed, a FIFO would wait for a reader). A file replaced keeps its permissions,
// as far as the umask allows.
// Kept with no heap: the native viewer's /f goes through it.
class DirectoryFiles : public FileStore {
public:
    explicit DirectoryFiles(std::string_view directory = ".");
    int create(const char* name) override;
    long write(int id, const uint8_t* bytes, size_t count) override;
    bool close(int id, bool keep) override;
    const char* failure() const override { return failure_; }

private:
    const char* nameOf(int id) const;
    void fail(const char* what, const char* name, const char* cause);

    char directory_[PATH_MAX] = {};
    // The files open, by descriptor, with their names for the messages: as many as DOS
    // has handles for them.
    struct OpenFile {
        int id = -1;
        char name[16] = {};                  // a bare 8.3 name
        char path[PATH_MAX + 16] = {};       // the name's path
        char temporary[PATH_MAX + 40] = {};  // the hidden name's, which it is written under
    };
    OpenFile open_[pc::FILE_HANDLES];
    char failure_[256] = {};
};

// A use of the model that cannot be (a write outside text memory, the cursor off the
// screen, a viewer that never ends): an exception where the model is built with them, for
// tests to report; else the message on standard error and an abort.
[[noreturn]] void fault(const char* what);

// The one PC with the devices of a Linux process or of a test: keys from a KeySource,
// standard output and the printer into ByteSinks, files in a FileStore; a run ends with a
// long jump back to run().
class ModelPc : private pc::Host, public pc::Machine {
public:
    ModelPc();

    // ---- set-up ----
    // The command tail as COMMAND.COM builds it: count byte, a blank and the arguments
    // joined by blanks (at most 126 characters), CR. No arguments gives count 0 and CR.
    void setArguments(const std::vector<std::string>& arguments);
    void setArguments(int count, char* const* arguments);  // argv's, without the heap
    // The tail bytes from 81h on exactly as given (count byte = size, CR appended).
    void setRawTail(std::string_view tail);

    // ---- running ----
    // Makes this the running machine, runs program until the process ends, and records
    // how it ended. A program that returns without ending the process is a fault. The
    // services that end the process come back here with a long jump: the viewer core keeps
    // nothing that needs destroying on the way (no unwinding, no exception at exit).
    template <class Program>
    void run(Program&& program) {
        std::decay_t<Program> callable(std::forward<Program>(program));
        runWith([](void* context) { (*static_cast<std::decay_t<Program>*>(context))(); }, &callable);
    }

    // ---- the devices (tests read and set these directly) ----
    // Each is set before a run: the native host connects its own, ScriptedPc the tests'.
    // Handle 1 when it is not the console (stdoutIsConsole false).
    ByteSink* stdoutSink = nullptr;
    // Handle 4, the standard printer.
    ByteSink* printer = nullptr;

    // Files that DOS function 3Ch creates.
    FileStore* files = &currentDirectory;
    DirectoryFiles currentDirectory;

    KeySource* keys = nullptr;

    // Told once, at the first write to text memory: the viewer takes the screen over.
    class ScreenTakeover {
    public:
        virtual void screenTakenOver() = 0;

    protected:
        ~ScreenTakeover() = default;
    };
    ScreenTakeover* onScreenTakeover = nullptr;

    Ending ending = Ending::Running;
    uint8_t returnCode = 0;
    // Why the last create or write of a file or the printer failed, as the device says;
    // the program reports the failure on the screen only, the native host says why.
    format::Message writeFailure;

private:
    void runWith(void (*program)(void* context), void* context);

    // The host's side of the machine.
    void takeScreen() override;
    bool writeStandardOutput(const uint8_t* bytes, size_t count) override;
    bool writePrinter(const uint8_t* bytes, size_t count) override;
    pc::FileId newFile(const char* name) override;
    long writeFile(pc::FileId file, const uint8_t* bytes, size_t count) override;
    bool closeFile(pc::FileId file, bool keep) override;
    void noteFailure(const char* why);  // in writeFailure
    uint8_t nextKey(bool checkBreak) override;
    [[noreturn]] void exitProcess(Ending how, uint8_t code) override;
    void badAccess(const char* what) override;

    jmp_buf processEnd_;
};

// The model PC as the tests run it: keys from a script, standard output and the printer
// collected. (The native viewer connects devices of its own and carries none of these.)
class ScriptedPc : public ModelPc {
public:
    ScriptedPc() {
        stdoutSink = &capturedStdout;
        printer = &capturedPrinter;
        keys = &scriptedKeys;
    }
    ScriptedPc(const ScriptedPc&) = delete;
    ScriptedPc& operator=(const ScriptedPc&) = delete;

    // The document: the 21-byte header block and the records behind it, kept as copies.
    void setDocument(std::vector<uint8_t> header, std::vector<uint8_t> records);

    StringSink capturedStdout;
    StringSink capturedPrinter;
    ScriptedKeys scriptedKeys;
    std::vector<uint8_t> header, records;  // the copies that setDocument keeps
};

}  // namespace model

// The model PC's devices: text memory, the BIOS teletype, DOS handles and the key script.
#include "platform/native/model_pc.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace model {

namespace {
ModelPc* running = nullptr;

constexpr uint16_t FIRST_FILE_HANDLE = 5;  // 0 to 4 are DOS's standard handles
constexpr uint16_t PRINTER_HANDLE = 4;
constexpr uint16_t STDOUT_HANDLE = 1;
constexpr uint8_t CR = 0x0D, LF = 0x0A, BS = 0x08, BEL = 0x07;
}  // namespace

const AdapterAnswers& answersOf(Adapter adapter) {
    // Equipment bits 4 and 5: 2 = 80x25 colour, 3 = 80x25 monochrome; bit 0: a floppy drive.
    constexpr uint16_t COLOUR_EQUIPMENT = 2 << 4 | 1, MONO_EQUIPMENT = 3 << 4 | 1;
    static constexpr AdapterAnswers ANSWERS[] = {
        /* VgaColour */ {0x0003, COLOUR_EQUIPMENT, 3, 0xB800},  // BH 0 colour addressing, BL 3: 256 KB
        /* VgaMono   */ {0x0103, MONO_EQUIPMENT, 7, 0xB000},    // BH 1 monochrome addressing
        /* Cga       */ {0x0010, COLOUR_EQUIPMENT, 3, 0xB800},  // no EGA/VGA BIOS: BX unchanged
        /* Mda       */ {0x0010, MONO_EQUIPMENT, 7, 0xB000},
    };
    return ANSWERS[static_cast<unsigned>(adapter)];
}

void fault(const char* what) {
#if defined(__cpp_exceptions)
    throw std::logic_error(what);
#else
    std::fprintf(stderr, "model PC: %s\n", what);
    std::abort();
#endif
}

ModelPc& runningPc() {
    if (!running) fault("no model PC is running");
    return *running;
}

uint8_t ScriptedKeys::nextByte() {
    if (pos_ < bytes_.size()) return static_cast<uint8_t>(bytes_[pos_++]);
    // A viewer that keeps reading Esc without ending is stuck; stop the test instead.
    if (++readsPastEnd_ > 1000) fault("viewer does not end on Esc");
    return 0x1B;
}

bool StringSink::write(const uint8_t* data, size_t count) {
    if (failAfter >= 0 && bytes.size() + count > static_cast<size_t>(failAfter)) return false;
    bytes.append(reinterpret_cast<const char*>(data), count);
    return true;
}

int DirectoryFiles::create(const char* name) {
    std::string path = directory_ + "/" + name;
    // A symbolic link at the name is not followed: it could lead anywhere the user may
    // write, and DOS, which has none, creates the file itself.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        failure_ = std::string("cannot create ") + name + ": " +
                   (errno == ELOOP ? "it is a symbolic link" : std::strerror(errno));
        return -1;
    }
    names_.emplace_back(fd, name);
    return fd;
}

const std::string& DirectoryFiles::nameOf(int id) const {
    static const std::string unknown = "a file";
    for (const auto& [open, name] : names_)
        if (open == id) return name;
    return unknown;
}

long DirectoryFiles::write(int id, const uint8_t* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(id, bytes + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A full disk takes what it can, and says why it took no more.
            failure_ = "cannot write " + nameOf(id) + ": " + std::strerror(n == 0 ? ENOSPC : errno);
            break;
        }
        done += static_cast<size_t>(n);
    }
    return done == 0 && count != 0 ? -1 : static_cast<long>(done);
}

void DirectoryFiles::close(int id) {
    ::close(id);
    for (auto at = names_.begin(); at != names_.end(); ++at)
        if (at->first == id) {
            names_.erase(at);
            break;
        }
}

ModelPc::ModelPc() {
    // Power-on text memory: blanks in 07h.
    std::fill(&textMemory[0][0], &textMemory[0][0] + 2 * TEXT_CELLS, uint16_t{0x0720});
    setArguments({});
}

void ModelPc::setAdapter(Adapter adapter) { adapter_ = adapter; }

void ModelPc::setArguments(const std::vector<std::string>& arguments) {
    std::string tail;
    for (const auto& argument : arguments) tail += ' ' + argument;
    setRawTail(tail.substr(0, 126));
}

void ModelPc::setRawTail(const std::string& tail) {
    if (tail.size() > 126) fault("command tail longer than 126 bytes");
    std::fill(psp + 0x80, psp + 0x100, uint8_t{0});
    psp[0x80] = static_cast<uint8_t>(tail.size());
    std::copy(tail.begin(), tail.end(), psp + 0x81);
    psp[0x81 + tail.size()] = CR;
}

void ModelPc::setDocument(std::vector<uint8_t> headerBlock, std::vector<uint8_t> recordBytes) {
    header = std::move(headerBlock);
    records = std::move(recordBytes);
    setDocumentAt(header.data(), records.data(), records.size());
}

void ModelPc::setDocumentAt(const uint8_t* headerBlock, const uint8_t* recordBytes, size_t size) {
    documentHeader = headerBlock;
    documentRecords = recordBytes;
    documentRecordBytes = size;
}

void ModelPc::run(const std::function<void()>& program) {
    // The previous machine comes back however this run is left (a test's exception too).
    struct Restore {
        ModelPc* previous;
        ~Restore() { running = previous; }
    } restore{running};
    running = this;
    ending = Ending::Running;
    if (setjmp(processEnd_) == 0) program();
    if (ending == Ending::Running) fault("the program returned without ending");
}

uint16_t* ModelPc::memoryAt(uint16_t segment) {
    if (segment == 0xB800) return textMemory[0];
    if (segment == 0xB000) return textMemory[1];
    return nullptr;
}

uint16_t* ModelPc::activeMemory() { return memoryAt(answers().textSegment); }

void ModelPc::touchScreen() {
    if (screenTouched_) return;
    screenTouched_ = true;
    if (onScreenTakeover) onScreenTakeover();
}

// The BIOS teletype as DOS console output uses it: characters keep the attribute of the
// cell they land on; CR, LF, BS and BEL act; the screen scrolls up from the bottom row.
void ModelPc::consoleWrite(uint8_t character) {
    uint16_t* screen = activeMemory();
    auto lineFeed = [&] {
        if (cursorRow + 1u < ROWS) {
            ++cursorRow;
            return;
        }
        uint16_t blank = static_cast<uint16_t>((screen[cursorRow * COLUMNS + cursorColumn] & 0xFF00) | ' ');
        std::copy(screen + COLUMNS, screen + ROWS * COLUMNS, screen);
        std::fill(screen + (ROWS - 1) * COLUMNS, screen + ROWS * COLUMNS, blank);
    };
    touchScreen();
    switch (character) {
    case CR: cursorColumn = 0; return;
    case LF: lineFeed(); return;
    case BS: if (cursorColumn > 0) --cursorColumn; return;
    case BEL: return;
    default: break;
    }
    uint16_t& target = screen[cursorRow * COLUMNS + cursorColumn];
    target = static_cast<uint16_t>((target & 0xFF00) | character);
    if (++cursorColumn == COLUMNS) {
        cursorColumn = 0;
        lineFeed();
    }
}

bool ModelPc::writeHandle(uint16_t handle, const uint8_t* bytes, uint16_t count, uint16_t& written) {
    written = 0;
    if (handle == STDOUT_HANDLE) {
        if (stdoutIsConsole) {
            for (uint16_t i = 0; i < count; ++i) consoleWrite(bytes[i]);
        } else if (!stdoutSink->write(bytes, count)) {
            return true;
        }
        written = count;
        return false;
    }
    if (handle == PRINTER_HANDLE) {
        if (!printer->write(bytes, count)) {
            writeFailure = printer->failure();
            return true;
        }
        written = count;
        return false;
    }
    size_t index = handle - FIRST_FILE_HANDLE;
    if (handle < FIRST_FILE_HANDLE || index >= openFiles_.size() || openFiles_[index] < 0) return true;
    long taken = files->write(openFiles_[index], bytes, count);
    if (taken < static_cast<long>(count)) writeFailure = files->failure();
    if (taken < 0) return true;  // DOS reports an error only when nothing went out
    written = static_cast<uint16_t>(taken);
    return false;
}

bool ModelPc::createFile(const char* name, uint16_t& handle) {
    int id = files->create(name);
    if (id < 0) {
        writeFailure = files->failure();
        return true;
    }
    openFiles_.push_back(id);
    handle = static_cast<uint16_t>(FIRST_FILE_HANDLE + openFiles_.size() - 1);
    return false;
}

void ModelPc::closeHandle(uint16_t handle) {
    size_t index = handle - FIRST_FILE_HANDLE;
    if (handle < FIRST_FILE_HANDLE || index >= openFiles_.size() || openFiles_[index] < 0) return;
    files->close(openFiles_[index]);
    openFiles_[index] = -1;
}

void ModelPc::endProcess(Ending how, uint8_t code) {
    // DOS closes every handle still open.
    for (int& id : openFiles_)
        if (id >= 0) files->close(id), id = -1;
    ending = how;
    returnCode = code;
    longjmp(processEnd_, 1);
}

}  // namespace model
